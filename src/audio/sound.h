#pragma once
// One named sound of the sound player, configured in the scene.

#include <string>

#include "platform/audio.h"

class Sound {
 public:
  std::string name;
  engine::AudioClipRef clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  /// Created for it when the player starts; not configured.
  engine::Ref<engine::AudioSource> source;
};
