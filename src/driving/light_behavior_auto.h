#pragma once
// Drives a light's intensity from a looping curve.

#include <vector>

#include "platform/render.h"
#include "platform/scene.h"

class LightBehaviorAuto : public engine::Component {
 public:
  /// A curve through keys (time, value), straight between keys, flat beyond the ends.
  struct Curve {
    struct Key {
      float time = 0, value = 0;
    };
    std::vector<Key> keys;  ///< in increasing time
    float Evaluate(float t) const;
  };

  Curve LightCurve;
  float GraphScaleX = 1.0f;
  float GraphScaleY = 1.0f;
  float startTime = 0.0f;
  engine::Ref<engine::Light> lightSource;

  void Start() override;
  void OnEnable() override;
  void Update() override;
};
