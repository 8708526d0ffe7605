#pragma once
// Components: the hooks the frame calls, calls by name, delayed calls and routines.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "platform/log.h"
#include "platform/scene/named_calls.h"
#include "platform/scene/ref.h"
#include "platform/scene/routines.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct PointerEventData;

class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy: the hooks run.
  bool isActiveAndEnabled() const;
  std::string ClassName() const { return ClassNameOf(typeid(*this)); }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(Collision& /*collision*/) {}
  virtual void OnPointerDown(PointerEventData& /*event*/) {}
  virtual void OnPointerUp(PointerEventData& /*event*/) {}
  virtual void OnPointerClick(PointerEventData& /*event*/) {}
  virtual void OnDrag(PointerEventData& /*event*/) {}

  /// What the tree dump and the automation conditions read off a widget.
  virtual std::optional<std::string> InspectText() const { return std::nullopt; }
  virtual std::optional<float> InspectFill() const { return std::nullopt; }
  virtual std::optional<bool> InspectInteractable() const { return std::nullopt; }

  /// Calls the method that this component offers by name; unknown names and arguments of
  /// the wrong kind log an error and do nothing. Returns whether it was called.
  bool CallMethod(std::string_view name, const MethodArg& arg = {});
  bool HasMethod(std::string_view name) const;

  /// Calls the named method after `seconds` of game time (repeating every `rate` seconds).
  void Invoke(std::string_view name, float seconds);
  void InvokeRepeating(std::string_view name, float seconds, float rate);
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  bool IsInvoking(std::string_view name) const;

  /// Runs the routine up to its first wait now; it then resumes at frame boundaries until it
  /// ends, is stopped, this component is destroyed or its object is deactivated.
  RoutineHandle StartCoroutine(Routine routine);
  void StopAllCoroutines();

 protected:
  /// Lists a method as callable by name (SendMessage, Invoke, scripts).
  template <typename C>
  void Expose(std::string name, void (C::*method)()) {
    AddMethod(
        std::move(name),
        [this, method](const MethodArg&) {
          (static_cast<C*>(this)->*method)();
          return true;
        },
        true);
  }
  template <typename C, typename A>
  void Expose(std::string name, void (C::*method)(A)) {
    using Arg = std::remove_cvref_t<A>;
    std::string label = name;
    AddMethod(
        std::move(name),
        [this, method, label](const MethodArg& arg) {
          std::optional<Arg> value = ConvertArg<Arg>(arg);
          if (!value) {
            Log::Error("method ", label, " of ", ClassName(), " cannot take the argument ",
                       DescribeArg(arg));
            return false;
          }
          (static_cast<C*>(this)->*method)(*value);
          return true;
        },
        false);
  }

 private:
  friend class World;
  friend class GameObject;

  template <typename Arg>
  static std::optional<Arg> ConvertArg(const MethodArg& arg) {
    if constexpr (std::is_same_v<Arg, std::string>) {
      if (auto* s = std::get_if<std::string>(&arg)) return *s;
    } else if constexpr (std::is_same_v<Arg, bool>) {
      if (auto* b = std::get_if<bool>(&arg)) return *b;
      if (auto* i = std::get_if<int>(&arg)) return *i != 0;
    } else if constexpr (std::is_integral_v<Arg>) {
      if (auto* i = std::get_if<int>(&arg)) return static_cast<Arg>(*i);
    } else if constexpr (std::is_floating_point_v<Arg>) {
      if (auto* f = std::get_if<float>(&arg)) return static_cast<Arg>(*f);
      if (auto* i = std::get_if<int>(&arg)) return static_cast<Arg>(*i);
    }
    return std::nullopt;
  }

  struct NamedMethod {
    std::string name;
    std::function<bool(const MethodArg&)> call;
    bool noArgument;
  };
  void AddMethod(std::string name, std::function<bool(const MethodArg&)> call, bool noArgument);

  GameObject* gameObject_ = nullptr;
  unsigned hooks_ = 0;  // which per-frame hooks the class overrides (kHook* bits)
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  std::vector<NamedMethod> methods_;
};

namespace detail {
enum : unsigned { kHookFixedUpdate = 1, kHookUpdate = 2, kHookLateUpdate = 4 };
}  // namespace detail

/// The per-frame hooks that T overrides, so that the frame calls only those. A hook that T
/// does not override names Component's own member, whose type says so.
template <typename T>
constexpr unsigned HookMaskOf() {
  unsigned mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
    mask |= detail::kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
    mask |= detail::kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
    mask |= detail::kHookLateUpdate;
  return mask;
}

}  // namespace engine
