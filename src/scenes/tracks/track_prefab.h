#pragma once
// Turns a track layout into scene objects: the road slabs and rails, hazards, checkpoints,
// moving obstacles, the finish with its effects and the spawn point, each with its collider.

#include <string>

#include "platform/scene.h"
#include "scenes/tracks/track_layout.h"

namespace scenes::tracks {

/// Builds the layout's objects under a new root named `rootName`; returns the root.
engine::GameObject& BuildLayout(const TrackLayout& layout, const std::string& rootName,
                                engine::Transform* parent = nullptr);

/// A template that generates and builds the track of a mode and level index when copied; its
/// root is named "LevelTracks[level]".
engine::Prefab TrackPrefab(int mode, int level);

}  // namespace scenes::tracks
