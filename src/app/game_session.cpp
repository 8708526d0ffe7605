#include "app/game_session.h"

#include "driving/replay_player.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/save_store.h"
#include "progress/data_centre.h"
#include "scenes/classic/classic_scene_table.h"
#include "scenes/scene_table.h"
#include "shell/game_state.h"
#include "shell/player_settings.h"

namespace app {

GameSession::GameSession(const Options& options) : options_(options) {
  engine::Device::SetDataDirectory(options.dataDir.empty() ? engine::Device::DefaultDataDirectory()
                                                           : options.dataDir);
  world_ = std::make_unique<engine::World>();
  // After the World: a new one starts with a seed of its own.
  if (options.seed) engine::Random::Seed(*options.seed);
  engine::Display::SetCommandLineChoice(options.windowNamed);
  ResetGameState();
  if (options.autoplay) {
    // The demo plays with the player's progress but must not change it.
    engine::SaveStore::SetReadOnly(true);
    engine::Log::Info("autoplay: progress is read but not saved in this run");
  }
  InstallSystems(*world_, options_);
  if (options.sceneSet == "classic") {
    scenes::classic::RegisterClassicScenes();
  } else {
    scenes::RegisterScenes();
  }
  engine::SceneManager::SetAsyncLoadDuration(options.slowLoads);
}

GameSession::~GameSession() { world_.reset(); }

void GameSession::Frame(float realDelta) {
  replay::ReplayPlayer* player = world_->GetSystem<replay::ReplayPlayer>();
  int frames = player && player->armed() && player->started() ? player->speed() : 1;
  for (int i = 0; i < frames; ++i)
    world_->Frame(player ? player->NextFrameDelta(realDelta) : realDelta);
}

bool GameSession::Start() {
  if (!options_.scene.empty() && engine::SceneManager::BuildIndexOf(options_.scene) < 0) {
    engine::Log::Error("there is no scene named '", options_.scene, "'");
    return false;
  }
  // Whichever scene comes first, the saved record is read before any screen saves it; the
  // start-up scene reads it once more, which changes nothing.
  DataCentre::Load();
  player_settings::ApplySaved();
  world_->LoadFirstScene(options_.scene);
  return true;
}

}  // namespace app
