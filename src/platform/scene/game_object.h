#pragma once
// Game objects: name, tag, activation, components, and the calls that create and destroy them.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/named_calls.h"
#include "platform/scene/transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
 public:
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() const { return *transform_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }
  /// The scene that holds the object (the persistent set for objects that survive loads).
  Scene& scene() const { return *scene_; }
  bool SurvivesLoads() const;

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component), HookMaskOf<T>());
    return raw;
  }
  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsBeingDestroyed()) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsBeingDestroyed()) out.push_back(t);
    return out;
  }
  /// Depth first from this object; inactive objects only when asked.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitTree(includeInactive, [&](GameObject& go) {
      if (!found) found = go.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitTree(includeInactive, [&](GameObject& go) {
      for (T* t : go.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  /// Calls the named method on every component of this object that offers it; logs an
  /// error when none does.
  void SendMessage(std::string_view method, const MethodArg& arg = {});

  /// The first active object with that name in the loaded scenes, or null.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  /// Walks this object and its descendants depth first; `visit` returns false to stop.
  void VisitTree(bool includeInactive, const std::function<bool(GameObject&)>& visit) const;

 private:
  friend class World;
  friend class Transform;
  friend class Scene;
  GameObject(std::string name, Scene& scene);
  void Attach(std::unique_ptr<Component> component, unsigned hooks);

  Scene* scene_;
  Transform* transform_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  std::vector<std::unique_ptr<Component>> components_;
};

/// Creates an object in the scene being built (or the active scene), under `parent` if given.
GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
/// Destroys the object (and its children) or component at the end of the frame. The tree
/// goes parents first, each component's OnDisable then OnDestroy; objects that join it
/// before then (also from those hooks) go with it, and one moved out of it goes anyway.
void Destroy(GameObject* object);
void Destroy(Component* component);
/// Keeps the object's whole tree alive across scene loads.
void DontDestroyOnLoad(GameObject* object);
/// Shows or hides an object a screen refers to; nothing when the reference is empty (the
/// scene left it unset, or it has been destroyed).
void SetActive(const Ref<GameObject>& object, bool active);

}  // namespace engine
