/*
 * Creates three child audio sources, two loops and a one-shot, and drives them from the vehicle's
 * physics. Update smooths revs and throttle into pitch and volume, and fades the loops out once
 * the vehicle is not the current one or its engine is off. OnCollisionEnter plays the knock and
 * shares with Update the timer that spaces knocks. The static functions hold the mappings from
 * physical values to sound and keep no state.
 */
#include "driving/vehicle_sound.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/vehicle_physics.h"
#include "progress/data_centre.h"

namespace {

// The loop's firing frequency at pitch 1.
constexpr float kLoopHz =
    static_cast<float>(engine::clips::kClipRate) / engine::clips::kEnginePeriod;

// Loops fade out (by 40 dB over kFadeSeconds) rather than stop mid-wave, which would click.
void FadeOut(engine::AudioSource* s, float dt) {
  if (!s || !s->isPlaying()) return;
  // exp(-4.6) is about 0.01, so the volume drops to 1% over kFadeSeconds whatever the frame rate.
  // A negative dt counts as 0 and cannot raise it.
  s->volume *= std::exp(-4.6f * std::max(dt, 0.0f) / VehicleSound::kFadeSeconds);
  // The decay alone would never reach zero; this cut-off ends the loop.
  if (s->volume < 0.003f) s->Stop();
}

}  // namespace

float VehicleSound::EnginePitch(float rpm) {
  // Within the idle and redline limits, 3000 rpm gives 100 Hz.
  float hz = std::clamp(rpm, engine::kEngineIdleRpm, engine::kEngineRedlineRpm) / 30.0f;
  return std::min(hz / kLoopHz, engine::clips::kEngineMaxPitch);
}

float VehicleSound::engineHz() const {
  const engine::AudioSource* s = engine_.Get();
  return s && s->isPlaying() ? s->pitch * kLoopHz : 0.0f;
}

float VehicleSound::ImpactVolume(float impulse, float mass) {
  // Written as !(mass > 0) so that a NaN mass is refused along with zero and negative ones.
  if (!std::isfinite(impulse) || !(mass > 0)) return 0.0f;
  float speed = impulse / mass;  // the change of speed the hit gave
  if (speed < kMinImpactSpeed) return 0.0f;
  // Starts at 0.25 at the threshold and is full at 7.2 m/s; a change of 4.2 m/s gives 0.625.
  return std::clamp(0.25f + 0.75f * (speed - kMinImpactSpeed) / 6.0f, 0.25f, 1.0f);
}

float VehicleSound::SkidAmount(float slip, float speedKmh) {
  if (!std::isfinite(slip) || !(std::fabs(speedKmh) > 8.0f)) return 0.0f;  // tyres at rest
  // A slip of 0.375 gives 0.5, and 0.6 or more gives 1.
  return std::clamp((slip - kSlipThreshold) / 0.45f, 0.0f, 1.0f);
}

engine::AudioSource* VehicleSound::Source(const char* name, const char* clip, bool loop) {
  engine::GameObject& go = engine::CreateGameObject(name, &transform());
  auto* s = go.AddComponent<engine::AudioSource>(engine::clips::Get(clip), 0.0f, loop);
  return s;
}

void VehicleSound::Awake() {
  engine_ = Source("EngineSound", "Engine", true);
  skid_ = Source("SkidSound", "Skid", true);
  impact_ = Source("ImpactSound", "Impact", false);
}

void VehicleSound::OnDisable() {
  for (engine::AudioSource* s : {engine_.Get(), skid_.Get()})
    if (s && s->isPlaying()) s->Stop();
  // Zero marks the revs as unset: the next running Update takes the engine's value at once instead
  // of gliding up to it.
  rpm_ = 0.0f;
}

void VehicleSound::Silence(float dt) {
  FadeOut(engine_.Get(), dt);
  FadeOut(skid_.Get(), dt);
  rpm_ = 0.0f;
}

void VehicleSound::Update() {
  auto* vehicle = gameObject().GetComponent<engine::VehiclePhysics>();
  float dt = engine::Time::deltaTime;
  sinceImpact_ += engine::Time::unscaledDeltaTime;
  bool running = vehicle && vehicle->isActiveAndEnabled() && vehicle->engineRunning() &&
                 engine::VehiclePhysics::current() == vehicle;
  if (!running) {
    Silence(engine::Time::unscaledDeltaTime);
    return;
  }
  float effects = std::clamp(DataCentre::SOUND, 0.0f, 1.0f);

  // The revs follow the gearbox quickly: a shift up is heard as a drop, not a glide.
  float target = vehicle->engineRpm();
  // At 60 frames a second a third of the gap closes each frame, so 3000 heading for 6000 reads
  // 4000 next. The min stops a long frame from overshooting.
  rpm_ = rpm_ <= 0 ? target : rpm_ + (target - rpm_) * std::min(1.0f, dt * 20.0f);
  float throttle = std::clamp(vehicle->lastInput().throttle, 0.0f, 1.0f);
  throttle_ += (throttle - throttle_) * std::min(1.0f, dt * 8.0f);
  if (engine::AudioSource* s = engine_.Get()) {
    s->pitch = EnginePitch(rpm_);
    s->volume = effects * kEngineLevel * (0.45f + 0.55f * throttle_);
    if (!s->isPlaying()) s->Play();
  }

  if (engine::AudioSource* s = skid_.Get()) {
    float amount = SkidAmount(vehicle->wheelSlip(), vehicle->speed());
    if (amount > 0) {
      s->volume = effects * kSkidLevel * (0.3f + 0.7f * amount);
      if (!s->isPlaying()) s->Play();
    } else {
      FadeOut(s, engine::Time::unscaledDeltaTime);
    }
  }
}

void VehicleSound::OnCollisionEnter(engine::Collision& collision) {
  auto* vehicle = gameObject().GetComponent<engine::VehiclePhysics>();
  auto* body = gameObject().GetComponent<engine::Rigidbody>();
  engine::AudioSource* s = impact_.Get();
  if (!vehicle || !body || !s || engine::VehiclePhysics::current() != vehicle) return;
  float volume = ImpactVolume(collision.impulse, body->mass());
  if (volume <= 0 || sinceImpact_ < kImpactRest) return;
  sinceImpact_ = 0.0f;
  s->volume = std::clamp(DataCentre::SOUND, 0.0f, 1.0f) * volume;
  s->Play();
}
