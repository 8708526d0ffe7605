#pragma once
// The on-screen driving controls that VehiclePhysics reads: pedal and arrow buttons, and the
// steering wheel. The HUD puts them on its UI objects; VehiclePhysics::SetMobileInputMode
// shows the arrow buttons in the buttons mode (0) and the wheel in the wheel mode (2); the
// pedals show in both.

#include <vector>

#include "platform/scene.h"

namespace engine {

enum class VehicleControl { Gas, Brake, Left, Right, Handbrake };

/// A button held down by a finger or the mouse (pointer down to pointer up).
class VehicleTouchButton final : public Component {
 public:
  explicit VehicleTouchButton(VehicleControl role = VehicleControl::Gas);
  ~VehicleTouchButton() override;
  VehicleControl role;
  /// Held now. Setting it false releases the pedal until the player presses it again.
  bool pressing = false;
  void Release() { pressing = false; }

  void OnPointerDown(PointerEventData& event) override;
  void OnPointerUp(PointerEventData& event) override;
  void OnDisable() override;

  /// Every button that exists, shown or hidden.
  static std::vector<VehicleTouchButton*> All();
};

/// Turned by dragging sideways: `maxDrag` pixels to full lock; springs back when let go.
class VehicleSteeringWheel final : public Component {
 public:
  VehicleSteeringWheel();
  ~VehicleSteeringWheel() override;
  float maxDrag = 160.0f;    ///< pixels of sideways drag for full lock
  float maxAngle = 120.0f;   ///< degrees the wheel's picture turns at full lock
  float returnSpeed = 4.0f;  ///< lock per second while released
  /// -1 (left) to 1 (right).
  float steer() const { return steer_; }
  bool held() const { return held_; }

  void OnPointerDown(PointerEventData& event) override;
  void OnDrag(PointerEventData& event) override;
  void OnPointerUp(PointerEventData& event) override;
  void OnDisable() override;
  void Update() override;

  static std::vector<VehicleSteeringWheel*> All();

 private:
  float steer_ = 0.0f;
  float pressX_ = 0.0f;
  bool held_ = false;
};

}  // namespace engine
