/*
 * Samples the player's vehicle during physics steps while the run is live, and closes the trail in
 * the first late update that sees the level complete. The first sample also fixes the trail's
 * start time, interval and vehicle. On closing, the trail gets its level and finish time and goes
 * to ghost_trail::KeepIfFaster, which decides whether it is stored.
 */
#include "driving/ghost_recorder.h"

#include <cmath>
#include <cstddef>

#include "driving/game_master.h"
#include "driving/playercontroller.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/save_store.h"
#include "platform/vehicle_physics.h"
#include "progress/data_centre.h"

namespace {

// The index of the run's vehicle that is on the road.
int VehicleOf(const GameMaster& run, const engine::GameObject& car) {
  // Matched by identity; a car that is not in the list falls back to the current selection.
  for (std::size_t i = 0; i < run.Cars.size(); ++i)
    if (run.Cars[i].Get() == &car) return static_cast<int>(i);
  return DataCentre::CurrentVehicleinSelection;
}

}  // namespace

float GhostRecorder::SteerOf(engine::Quaternion local) {
  // The spin about the axle leaves the axle's direction alone; the steering turns it.
  engine::Vector3 axle = local * engine::Vector3::Right();
  // Turning right by the angle a about up gives (cos a, 0, -sin a), hence the negated z: at 30
  // degrees x is 0.87 and z is -0.5, and the result is 30.
  return std::atan2(-axle.z, axle.x) * engine::kRad2Deg;
}

void GhostRecorder::FixedUpdate() {
  GameMaster* run = GameMaster::instance.Get();
  if (mode <= 0 || finished_ || !run || run->isLevelComplete) return;
  playercontroller* driver = playercontroller::instance.Get();
  if (!driver) return;
  // Steps 0, 3, 6 and so on are sampled; steps without a driver are not counted.
  if (steps_ % kStepsPerSample == 0) {
    if (trail_.samples.empty()) {
      trail_.startTicks = run->timer.ticks();
      trail_.intervalTicks =
          kStepsPerSample * engine::Time::SecondsToTicks(engine::Time::fixedDeltaTime);
      trail_.vehicle = VehicleOf(*run, driver->gameObject());
    }
    Sample(driver->gameObject());
  }
  ++steps_;
}

void GhostRecorder::Sample(engine::GameObject& car) {
  // A full trail no longer reaches the finish, so the flag makes Finish discard it.
  if (trail_.samples.size() >= ghost_trail::kMaxSamples) {
    overflowed_ = true;
    return;
  }
  ghost_trail::Sample s;
  engine::Transform& t = car.transform();
  s.position = t.position();
  s.rotation = t.rotation();
  if (auto* vp = car.GetComponent<engine::VehiclePhysics>(); vp && !vp->wheelVisuals.empty()) {
    if (engine::Transform* wheel = vp->wheelVisuals.front().Get())
      s.steer = SteerOf(t.rotation().Inverse() * wheel->rotation());
  }
  trail_.samples.push_back(s);
}

void GhostRecorder::LateUpdate() {
  GameMaster* run = GameMaster::instance.Get();
  if (finished_ || !run || !run->isLevelComplete) return;
  Finish(run->timer.ticks());
}

void GhostRecorder::Finish(std::int64_t finishTicks) {
  finished_ = true;
  // The demo plays with the player's files but leaves them as they were.
  if (mode <= 0 || trail_.samples.empty() || overflowed_ || engine::SaveStore::ReadOnly()) return;
  trail_.mode = mode;
  // The level index counts from 0 and trails count from 1: index 4 is stored as level 5.
  trail_.level = DataCentre::CurrentLevel + 1;
  trail_.finishTicks = finishTicks;
  kept_ = ghost_trail::KeepIfFaster(trail_);
  if (kept_)
    engine::Log::Info("ghost: kept the run of ", engine::Time::TicksToSeconds(finishTicks),
                      " s as level ", trail_.level, "'s ghost");
}
