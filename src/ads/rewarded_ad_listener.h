#pragma once
// Who hears that a rewarded video was watched to its end. Reward dispatch sits above the ad
// layer and registers itself while it lives; the reference empties with its object, so the
// ad layer never calls a listener that is gone and never needs to know who pays.

#include "platform/scene.h"

class RewardedAdListener {
 public:
  virtual ~RewardedAdListener() = default;
  /// A rewarded video ran to its end.
  virtual void OnRewardedAdCompleted() = 0;

  /// Makes `listener` the one told from now on (a component that is also a listener).
  template <typename T>
  static void Register(T* listener) {
    registered_ = static_cast<engine::Component*>(listener);
  }
  /// The registered listener while it lives, else the first one in the loaded scenes.
  static RewardedAdListener* Live() {
    if (engine::Component* c = registered_.Get())
      if (auto* listener = dynamic_cast<RewardedAdListener*>(c)) return listener;
    return engine::FindObjectOfType<RewardedAdListener>();
  }

 private:
  static inline engine::Ref<engine::Component> registered_;
};
