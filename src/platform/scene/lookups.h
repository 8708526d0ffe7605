#pragma once
// Look-ups by component class over the active objects of all loaded scenes.

#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace engine {

template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  World::Get().VisitObjects(includeInactive, [&](GameObject& go) {
    for (T* t : go.GetComponents<T>()) out.push_back(t);
    return true;
  });
  return out;
}

template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  World::Get().VisitObjects(includeInactive, [&](GameObject& go) {
    found = go.GetComponent<T>();
    return found == nullptr;
  });
  return found;
}

}  // namespace engine
