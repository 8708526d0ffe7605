#pragma once
// The viewer's controls while a recorded run plays in a window: the "REPLAY" banner, the
// 1x / 2x / 4x speed buttons (keys 1, 2 and 4), a camera button (key C) that switches between
// the chase camera and a free orbit camera turned by dragging, and BACK (or Escape) to leave.

#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

class ReplayViewer : public engine::Component {
 public:
  ReplayViewer();

  /// The speed buttons' plates, for 1x, 2x and 4x.
  std::vector<engine::Ref<engine::Image>> speedPlates;
  engine::Ref<engine::Text> cameraText;
  /// "REPLAY", or "PAUSED" while the recorded run stood paused.
  engine::Ref<engine::Text> bannerText;

  void Speed1() { SetSpeed(1); }
  void Speed2() { SetSpeed(2); }
  void Speed4() { SetSpeed(4); }
  void SwitchCamera();
  void Back();
  bool orbiting() const { return orbit_; }

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  static constexpr float kOrbitDistance = 9.0f;
  static constexpr float kDragDegreesPerPixel = 0.3f;

 private:
  void SetSpeed(int speed);
  void ShowSpeed();
  bool orbit_ = false;
  float yaw_ = 0.0f, pitch_ = 20.0f;
  bool dragging_ = false;
  engine::Vector3 lastPointer_;
};
