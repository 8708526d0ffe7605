#pragma once
// A top-down pan-and-zoom camera: one-finger drag pans, two-finger pinch zooms (mouse drag
// and the scroll wheel where there is no touch screen).

#include <array>

#include "platform/math.h"
#include "platform/render.h"
#include "platform/scene.h"

class PinchTouch : public engine::Component {
 public:
  static constexpr float PanSpeed = 20.0f;
  static constexpr float ZoomSpeedTouch = 0.1f;
  static constexpr float ZoomSpeedMouse = 0.5f;
  static constexpr std::array<float, 2> BoundsX{-10.0f, 5.0f};
  static constexpr std::array<float, 2> BoundsZ{-18.0f, -4.0f};
  static constexpr std::array<float, 2> ZoomBounds{10.0f, 85.0f};

  engine::Ref<engine::Camera> cam;

  void Awake() override;
  void Update() override;

  /// Moves the camera so that the ground follows the pointer to `newPanPosition`.
  void PanCamera(engine::Vector2 newPanPosition);
  /// Narrows the field of view by offset × speed degrees (a negative offset widens it).
  void ZoomCamera(float offset, float speed);

 private:
  engine::Vector2 lastPanPosition;
  int panFingerId = 0;
  bool wasZoomingLastFrame = false;
  std::array<engine::Vector2, 2> lastZoomPositions;

  void HandleMouse();
  void HandleTouches();
};
