#include "scenes/startup_scene.h"

#include <memory>

#include "ads/ad_manager.h"
#include "audio/audio_manager.h"
#include "audio/bgmusic_script.h"
#include "platform/audio.h"
#include "platform/config.h"
#include "platform/scene.h"
#include "rewards/reward_manager.h"
#include "scenes/ads_config.h"
#include "services/gpg_manager.h"
#include "shell/splash_script.h"

namespace scenes {
namespace {

Sound Effect(const char* name, float volume) {
  Sound s;
  s.name = name;
  s.clip = engine::clips::Get(name);
  s.volume = volume;
  return s;
}

}  // namespace

void BuildPersistentServices(bool withMusicPlayer) {
  // The sound and music players live from here to the end of the run.
  auto* sounds = engine::CreateGameObject(AudioManager::kObjectName).AddComponent<AudioManager>();
  sounds->sounds = {Effect("Click", 1.0f), Effect("Click2", 1.0f), Effect("Stars", 1.0f)};

  if (withMusicPlayer) {
    engine::GameObject& music = engine::CreateGameObject("BGMUSICScript");
    auto* source = music.AddComponent<engine::AudioSource>();
    source->group = engine::AudioGroup::Music;
    source->loop = false;  // the player starts a source that stopped, so tracks repeat
    auto* player = music.AddComponent<BGMUSICScript>();
    player->MainMenuSound = engine::clips::Music();
  }

  // The ad and reward managers live from here to the end of the run, before any screen asks.
  ConfigureAdManager(*engine::CreateGameObject("AdManager").AddComponent<AdManager>());
  engine::CreateGameObject("RewardManager").AddComponent<RewardManager>();
  // The play-games manager lives for the whole run; the main menu's enabler signs in with it.
  auto* gpg = engine::CreateGameObject("GPGManager").AddComponent<GPGManager>();
  gpg->LeaderboardID = engine::Config::String("playgames.leaderboard_id", "");
  gpg->AchievementIDs =
      engine::Config::StringArray("playgames.achievement_ids").value_or(std::vector<std::string>{});
}

void BuildStartupScene() {
  engine::CreateGameObject("SplashScript").AddComponent<SplashScript>();
  BuildPersistentServices(true);
}

}  // namespace scenes
