#pragma once
// One instance of T for the whole run: the first one created registers itself and survives
// scene loads; a later copy destroys its own scene object as it is created.

#include "platform/scene.h"

template <typename T>
class Singleton : public engine::Component {
 public:
  /// The registered instance, or null before the first one exists. It never searches.
  static T* Instance() { return _instance.Get(); }

  void Awake() override {
    if (_instance) {
      engine::Destroy(&gameObject());
      return;
    }
    _instance = static_cast<T*>(this);
    engine::DontDestroyOnLoad(&gameObject());
  }

 protected:
  // A weak handle, so an instance gone with its engine reads as empty rather than dangling.
  static inline engine::Ref<T> _instance;
};
