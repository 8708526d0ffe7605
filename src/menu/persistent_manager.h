#pragma once
// The managers that live for the whole run and can also be found after the fact: the first
// one created registers itself and survives scene loads, a later copy destroys its own scene
// object, and while none is registered (or the registered one was destroyed) the accessor
// adopts the first one in the loaded scenes.

#include "menu/singleton.h"

template <typename T>
class PersistentManager : public Singleton<T> {
 public:
  /// The registered manager; when there is none, the first one found in the loaded scenes,
  /// registered and kept across loads from then on. Null when there is none at all.
  static T* Instance() {
    if (!Singleton<T>::_instance) {
      if (T* found = engine::FindObjectOfType<T>()) Singleton<T>::Adopt(found);
    }
    return Singleton<T>::_instance.Get();
  }

  void Awake() override { Claim(); }

 protected:
  /// Registers this manager when none is; a copy beside the registered one destroys its own
  /// scene object. True when this call registered it.
  bool Claim() {
    if (!Singleton<T>::_instance) {
      Singleton<T>::Adopt(static_cast<T*>(this));
      return true;
    }
    if (Singleton<T>::_instance.Get() != this) engine::Destroy(&this->gameObject());
    return false;
  }
};
