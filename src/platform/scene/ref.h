#pragma once
// Weak handles to scene objects: a Ref empties when its target is destroyed.

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace engine {

namespace detail {
/// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct LifeToken {
  bool alive = true;
};
[[noreturn]] void EmptyRefDereferenced(const std::type_info* type);
}  // namespace detail

/// The class name of a component or object type as written in code, without namespaces.
std::string ClassNameOf(const std::type_info& type);

/// Base of everything a Ref can point at.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<detail::LifeToken>& LifeToken() const { return life_; }
  /// True once Destroy() was called, until the object is gone at the end of the frame.
  bool IsBeingDestroyed() const { return destroying_; }

 private:
  friend class World;
  friend class GameObject;
  std::shared_ptr<detail::LifeToken> life_;
  bool destroying_ = false;
};

/// A weak handle to an object or component. Empty once the target is destroyed; it still
/// remembers the target's class, so code that only compares classes keeps working.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Assign(target); }
  Ref(T& target) { Assign(&target); }
  template <typename U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : life_(other.life_), target_(other.target_), type_(other.type_) {}

  T* Get() const { return life_ && life_->alive ? target_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }

  /// The class of the target, also after it was destroyed; null when never set.
  const std::type_info* Type() const { return type_; }
  template <typename U>
  bool SameClassAs(const Ref<U>& other) const {
    return type_ && other.Type() && *type_ == *other.Type();
  }
  /// The target as another class, or empty when it is not one.
  template <typename U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }
  void Reset() { *this = Ref(); }

  template <typename U>
  bool operator==(const Ref<U>& other) const {
    return Get() == other.Get();
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* other) const { return Get() == other; }

 private:
  template <typename U>
  friend class Ref;
  void Assign(T* target) {
    if (!target) return;
    life_ = target->LifeToken();
    target_ = target;
    type_ = &typeid(*target);
  }
  T* Checked() const {
    T* p = Get();
    if (!p) detail::EmptyRefDereferenced(type_);
    return p;
  }
  std::shared_ptr<detail::LifeToken> life_;
  T* target_ = nullptr;
  const std::type_info* type_ = nullptr;
};

}  // namespace engine
