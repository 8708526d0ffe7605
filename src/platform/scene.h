#pragma once
// The scene runtime: game objects with a transform and components, weak references that
// empty when their target is destroyed, named calls, delayed calls, waiting routines, the
// scene manager and the world that runs the frame.

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/lookups.h"
#include "platform/scene/named_calls.h"
#include "platform/scene/prefab.h"
#include "platform/scene/ref.h"
#include "platform/scene/routines.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/system.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
