#pragma once
// Links to the constant-rotation component of the camera named "Camera-4-Orbit".

#include "driving/camera_move.h"
#include "platform/scene.h"

class DragCamera : public engine::Component {
 public:
  DragCamera();

  engine::Ref<CameraMove> cm;

  void Start() override;
  /// Kept for the buttons bound to it; does nothing.
  void EnableDrag(bool state);

 private:
  engine::Routine FindCamera();
};
