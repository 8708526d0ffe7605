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
    Adopt(static_cast<T*>(this));
  }

 protected:
  /// Runs once on the instance as it is registered, before its object is kept across loads.
  virtual void OnAdopted() {}

  /// Registers `instance` and keeps its scene object across scene loads.
  static void Adopt(T* instance) {
    _instance = instance;
    static_cast<Singleton*>(instance)->OnAdopted();
    engine::DontDestroyOnLoad(&instance->gameObject());
  }

  // A weak handle, so an instance gone with its engine reads as empty rather than dangling.
  static inline engine::Ref<T> _instance;
};
