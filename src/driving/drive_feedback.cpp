#include "driving/drive_feedback.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/vehicle_physics.h"
#include "progress/data_centre.h"

namespace {

void Show(engine::CanvasGroup* banner, bool shown) {
  if (banner) banner->gameObject().SetActive(shown);
}

}  // namespace

DriveFeedback* DriveFeedback::Find() { return engine::FindObjectOfType<DriveFeedback>(); }

void DriveFeedback::ShowGo() {
  goAge_ = 0.0f;
  Show(GoBanner.Get(), true);
  Step(GoBanner.Get(), goAge_, kGoHold, kGoSeconds, 0.0f);
}

void DriveFeedback::ShowWrecked() {
  // The start is over: the wreck speaks alone.
  goAge_ = -1.0f;
  Show(GoBanner.Get(), false);
  wreckedAge_ = 0.0f;
  Show(WreckedBanner.Get(), true);
  Step(WreckedBanner.Get(), wreckedAge_, kWreckedHold, kWreckedSeconds, 0.0f);
  if (engine::AudioSource* sound = CrashSound.Get()) {
    sound->volume = DataCentre::SOUND;
    sound->Play();
  }
  engine::Audio::Duck(engine::AudioGroup::Music, kMusicDuck, kWreckedSeconds);
  if (auto* camera = engine::FindObjectOfType<engine::VehicleChaseCamera>())
    camera->Shake(kShakeMetres, kShakeSeconds);
}

void DriveFeedback::ShowResetHint(bool shown) {
  if (ResetHint && ResetHint->activeSelf() != shown) ResetHint->SetActive(shown);
}

float DriveFeedback::Fade(float age, float hold, float seconds) {
  if (age <= hold) return 1.0f;
  return std::clamp(1.0f - (age - hold) / (seconds - hold), 0.0f, 1.0f);
}

void DriveFeedback::Step(engine::CanvasGroup* banner, float& age, float hold, float seconds,
                         float dt) {
  if (age < 0) return;
  age += dt;
  if (age >= seconds) {
    age = -1.0f;
    Show(banner, false);
    return;
  }
  if (!banner) return;
  banner->alpha = Fade(age, hold, seconds);
  // Pops in a little larger and settles within the first tenth of a second and a half.
  float pop = 1.0f + 0.35f * std::max(0.0f, 1.0f - age / 0.15f);
  banner->transform().SetLocalScale({pop, pop, 1.0f});
}

void DriveFeedback::Update() {
  // Real time: the revive offer holds the game clock while the wreck's banner fades.
  float dt = engine::Time::unscaledDeltaTime;
  Step(GoBanner.Get(), goAge_, kGoHold, kGoSeconds, dt);
  Step(WreckedBanner.Get(), wreckedAge_, kWreckedHold, kWreckedSeconds, dt);
}
