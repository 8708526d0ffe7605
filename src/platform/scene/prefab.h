#pragma once
// Templates: a function that builds an object tree, and Instantiate that builds a copy.

#include <functional>

#include "platform/math.h"
#include "platform/scene/game_object.h"

namespace engine {

/// A template: a function that builds an object tree under the given parent and returns its
/// root. Instantiate builds a fresh copy into the active scene.
using Prefab = std::function<GameObject&(Transform* parent)>;
GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject& Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

}  // namespace engine
