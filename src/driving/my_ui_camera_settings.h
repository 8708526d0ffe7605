#pragma once
// Keeps the vehicle display group alive across scene loads and draws this object's canvas
// through the camera in the free-roam scene (build index 4), as an overlay elsewhere.

#include "platform/render.h"
#include "platform/scene.h"

class MyUICameraSettings : public engine::Component {
 public:
  engine::Ref<engine::Camera> cam;
  int ab = 1;
  engine::Ref<engine::GameObject> allVehicals;
  engine::Ref<engine::GameObject> mainMenu;

  static constexpr int kCameraCanvasScene = 4;

  void Awake() override;
  void Start() override;
  void Update() override;
};
