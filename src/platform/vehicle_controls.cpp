/*
 * Keeps the state of on-screen driving controls so that it can be polled: pointer events set a
 * button's pressed flag or the wheel's steer value. Each constructor adds its object to a static
 * list for that type, and All() returns the entries that still exist, inactive ones included.
 * Disabling a control clears its input, so nothing stays held while it is hidden.
 */
#include "platform/vehicle_controls.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/input.h"

namespace engine {

namespace {

// Controls are created inactive inside the HUD and shown later: keep them all, alive or not.
template <typename T>
std::vector<Ref<T>>& Registry() {
  static std::vector<Ref<T>> all;
  return all;
}

template <typename T>
std::vector<T*> Live() {
  auto& all = Registry<T>();
  // The destructors leave the list alone, so entries whose object is gone are dropped here, on the
  // next read.
  std::erase_if(all, [](const Ref<T>& r) { return !r; });
  std::vector<T*> out;
  for (auto& r : all)
    if (!r->IsBeingDestroyed()) out.push_back(r.Get());
  return out;
}

}  // namespace

VehicleTouchButton::VehicleTouchButton(VehicleControl r) : role(r) {
  Registry<VehicleTouchButton>().emplace_back(this);
}
VehicleTouchButton::~VehicleTouchButton() = default;
void VehicleTouchButton::OnPointerDown(PointerEventData&) { pressing = true; }
void VehicleTouchButton::OnPointerUp(PointerEventData&) { pressing = false; }
void VehicleTouchButton::OnDisable() { pressing = false; }
std::vector<VehicleTouchButton*> VehicleTouchButton::All() { return Live<VehicleTouchButton>(); }

VehicleSteeringWheel::VehicleSteeringWheel() {
  Registry<VehicleSteeringWheel>().emplace_back(this);
}
VehicleSteeringWheel::~VehicleSteeringWheel() = default;

// pressX_ is the pointer x that would mean zero steer. With maxDrag 160 and steer 0.5, a press at
// x = 400 stores 320, so a drag event still at 400 gives 0.5 again.
void VehicleSteeringWheel::OnPointerDown(PointerEventData& event) {
  held_ = true;
  // Grabbing a wheel that is still turned keeps its angle.
  pressX_ = event.position.x - steer_ * maxDrag;
}
void VehicleSteeringWheel::OnDrag(PointerEventData& event) {
  if (!held_ || maxDrag <= 0) return;
  steer_ = std::clamp((event.position.x - pressX_) / maxDrag, -1.0f, 1.0f);
}
void VehicleSteeringWheel::OnPointerUp(PointerEventData&) { held_ = false; }
void VehicleSteeringWheel::OnDisable() {
  held_ = false;
  steer_ = 0.0f;
}
void VehicleSteeringWheel::Update() {
  // Unscaled time lets the wheel spring back even while the game clock is stopped; at 4 per
  // second, full lock takes 0.25 s.
  if (!held_) steer_ = mathf::MoveTowards(steer_, 0.0f, returnSpeed * Time::unscaledDeltaTime);
  transform().SetLocalEulerAngles({0, 0, -steer_ * maxAngle});
}
std::vector<VehicleSteeringWheel*> VehicleSteeringWheel::All() {
  return Live<VehicleSteeringWheel>();
}

}  // namespace engine
