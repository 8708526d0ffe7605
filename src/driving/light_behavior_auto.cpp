/*
 * Plays a keyframe curve over and over into a light's intensity. Start finds the light, OnEnable
 * begins a new period, and Update maps the elapsed time onto the curve.
 */
#include "driving/light_behavior_auto.h"

#include "platform/clock.h"

float LightBehaviorAuto::Curve::Evaluate(float t) const {
  if (keys.empty()) return 0.0f;
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    if (t <= b.time) {
      float span = b.time - a.time;
      return span > 0 ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
    }
  }
  return keys.back().value;
}

void LightBehaviorAuto::Start() { lightSource = gameObject().GetComponent<engine::Light>(); }

void LightBehaviorAuto::OnEnable() { startTime = engine::Time::time; }

void LightBehaviorAuto::Update() {
  float now = engine::Time::time;
  float e = now - startTime;
  // This frame still uses the old e, just past the end; the next one starts over.
  if (e > GraphScaleX) startTime = now;
  // A zero scale would divide by zero; the light is then left as it is.
  if (!lightSource || GraphScaleX == 0.0f || GraphScaleY == 0.0f) return;
  // With scales 2 and 4, one second in reads the curve at 0.5, and a value of 2 there gives
  // intensity 0.5.
  lightSource->intensity = LightCurve.Evaluate(e / GraphScaleX) / GraphScaleY;
}
