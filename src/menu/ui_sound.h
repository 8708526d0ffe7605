#pragma once
// Button sounds go through the persistent sound player, reached by its object's name.

#include <string>

#include "platform/scene.h"

namespace ui_sound {
/// Sends "play" with `name` to the object named "AudioManager"; nothing when it is missing.
inline void Play(const std::string& name) {
  if (engine::GameObject* audio = engine::GameObject::Find("AudioManager"))
    audio->SendMessage("play", name);
}
inline void Click() { Play("Click"); }
}  // namespace ui_sound
