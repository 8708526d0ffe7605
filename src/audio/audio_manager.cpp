/*
 * Gives every configured sound its own audio source on the first player's object, then starts
 * sounds by name and logs each start.
 */
#include "audio/audio_manager.h"

#include "progress/data_centre.h"

namespace {

std::vector<std::string>& Played() {
  static std::vector<std::string> played;
  return played;
}

}  // namespace

AudioManager::AudioManager() { Expose("play", &AudioManager::play); }

void AudioManager::Awake() {
  // Read before the base Awake(), which can change `instance`.
  const bool first = !instance;
  Singleton::Awake();
  if (!first) return;  // a later copy, on its way out
  for (Sound& s : sounds) {
    auto* source = gameObject().AddComponent<engine::AudioSource>();
    source->clip = s.clip;
    source->volume = s.volume;
    source->pitch = s.pitch;
    source->loop = s.loop;
    s.source = source;
  }
}

void AudioManager::play(std::string name) {
  for (Sound& s : sounds) {
    if (s.name != name) continue;
    if (s.source) {
      // Replaces the configured volume from Awake(), so a changed setting applies from the next
      // start.
      s.source->volume = DataCentre::SOUND;
      s.source->Play();
      Played().push_back(name);
    }
    return;
  }
}

const std::vector<std::string>& AudioManager::PlayLog() { return Played(); }
void AudioManager::ClearPlayLog() { Played().clear(); }
