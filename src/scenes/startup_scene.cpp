#include "scenes/startup_scene.h"

#include <memory>

#include "audio/audio_manager.h"
#include "audio/bgmusic_script.h"
#include "platform/audio.h"
#include "platform/scene.h"
#include "shell/splash_script.h"

namespace scenes {
namespace {

engine::AudioClipRef Clip(const char* name, float seconds) {
  return std::make_shared<engine::AudioClip>(engine::AudioClip{name, seconds});
}

Sound Effect(const char* name, float seconds, float volume) {
  Sound s;
  s.name = name;
  s.clip = Clip(name, seconds);
  s.volume = volume;
  return s;
}

}  // namespace

void BuildStartupScene() {
  engine::CreateGameObject("SplashScript").AddComponent<SplashScript>();

  // The sound and music players live from here to the end of the run.
  auto* sounds = engine::CreateGameObject(AudioManager::kObjectName).AddComponent<AudioManager>();
  sounds->sounds = {Effect("Click", 0.12f, 1.0f), Effect("Click2", 0.15f, 1.0f),
                    Effect("Stars", 0.6f, 1.0f)};

  engine::GameObject& music = engine::CreateGameObject("BGMUSICScript");
  auto* source = music.AddComponent<engine::AudioSource>();
  source->loop = false;  // the player starts a source that stopped, so tracks repeat
  auto* player = music.AddComponent<BGMUSICScript>();
  player->MainMenuSound = {Clip("MenuTrack01", 96.0f), Clip("MenuTrack02", 112.0f)};
}

}  // namespace scenes
