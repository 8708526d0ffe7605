#include "driving/ghost.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "driving/game_master.h"
#include "platform/prefs_store.h"
#include "platform/render.h"
#include "progress/data_centre.h"
#include "progress/prefs_keys.h"

namespace {

// The pale blue every part of the ghost leans to, so that it reads as no real car.
constexpr engine::Color kGhostBlue{0.4f, 0.72f, 1.0f};
constexpr float kPaleness = 0.8f;
// How much of that blue it gives off, so that it glows a little in any light.
constexpr float kGlow = 0.7f;

}  // namespace

bool Ghost::Shown() { return engine::PrefsStore::GetInt(PrefsKeys::Ghost, 1) != 0; }

void Ghost::SetShown(bool shown) { engine::PrefsStore::SetInt(PrefsKeys::Ghost, shown ? 1 : 0); }

engine::Color Ghost::Tint(engine::Color part) {
  engine::Color c = engine::Color::Lerp(part, kGhostBlue, kPaleness);
  c.a = kOpacity;
  return c;
}

void Ghost::Start() {
  if (mode > 0 && Model && Shown()) trail_ = ghost_trail::Load(mode, DataCentre::CurrentLevel + 1);
  if (!trail_) {
    // Nothing to drive: the object leaves the scene's active set.
    gameObject().SetActive(false);
    return;
  }
  BuildModel();
  Place(0);
}

void Ghost::BuildModel() {
  engine::GameObject& model = Model(trail_->vehicle, &transform());
  model_ = &model;
  for (engine::MeshRenderer* r : model.GetComponentsInChildren<engine::MeshRenderer>(true)) {
    engine::Material* m = r->material();  // its own copy: the real vehicles keep theirs
    m->color = Tint(m->color);
    m->emission = engine::Color(kGhostBlue.r, kGhostBlue.g, kGhostBlue.b, kGlow);
    m->texture = engine::ProceduralTexture::None;
    m->transparent = true;
  }
  for (engine::Transform* t : model.GetComponentsInChildren<engine::Transform>(true)) {
    const std::string& name = t->gameObject().name;
    if (name.rfind("Wheel_", 0) != 0) continue;
    // A wheel's pivot stands at the height of its axle: the wheel's radius.
    wheels_.push_back(
        {t, name == "Wheel_FL" || name == "Wheel_FR", std::max(0.05f, t->localPosition().y)});
  }
}

bool Ghost::driving() const {
  const GameMaster* run = GameMaster::instance.Get();
  return trail_ && model_ && run && run->timer.ticks() < trail_->finishTicks;
}

void Ghost::LateUpdate() {
  if (!trail_ || !model_) return;
  const GameMaster* run = GameMaster::instance.Get();
  Place(run ? run->timer.ticks() : 0);
}

void Ghost::Place(std::int64_t ticks) {
  ghost_trail::Sample pose = ghost_trail::At(*trail_, std::min(ticks, trail_->finishTicks));
  engine::Transform& t = transform();
  if (placed_) {
    // The wheels roll by the distance driven along the chassis, backwards when reversing.
    float along = engine::Vector3::Dot(pose.position - lastPosition_,
                                       pose.rotation * engine::Vector3::Forward());
    rolled_ += along;
  }
  placed_ = true;
  lastPosition_ = pose.position;
  t.SetPositionAndRotation(pose.position, pose.rotation);
  for (const Wheel& w : wheels_) {
    engine::Transform* pivot = w.pivot.Get();
    if (!pivot) continue;
    engine::Quaternion steer =
        engine::Quaternion::AngleAxis(w.steers ? pose.steer : 0.0f, engine::Vector3::Up());
    engine::Quaternion spin = engine::Quaternion::AngleAxis(
        std::fmod(rolled_ / w.radius, 2.0f * engine::kPi) * engine::kRad2Deg,
        engine::Vector3::Right());
    pivot->SetLocalRotation(steer * spin);
  }
}
