// The platform systems every session runs, in the order they take part in the frame.

#include "app/game_session.h"
#include "driving/autoplay_driver.h"
#include "driving/replay_player.h"
#include "driving/replay_recorder.h"
#include "platform/ads_sdk.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/native_dialog.h"
#include "platform/physics.h"
#include "platform/play_games.h"
#include "platform/render.h"
#include "platform/toast.h"
#include "platform/ui.h"
#include "scenes/replay_viewer_screen.h"

namespace app {

void InstallSystems(engine::World& world, const Options& options) {
  world.AddSystem<engine::InputSystem>(options.touch);
  world.AddSystem<engine::PhysicsSystem>();
  world.AddSystem<engine::UISystem>();
  // The dialog is drawn above the play-games screens, so it answers the back key first.
  world.AddSystem<engine::NativeDialogSystem>();
  world.AddSystem<engine::PlayGamesSystem>();
  world.AddSystem<engine::ToastSystem>();
  world.AddSystem<engine::AudioSystem>();
  world.AddSystem<engine::RenderSystem>();
  // After the UI: an ad on screen takes the pointer first, then blocks the game's input.
  world.AddSystem<engine::ads::AdsSystem>();
  if (options.autoplay) world.AddSystem<AutoplayDriver>();
  // Every level run is recorded, except the re-simulation of one.
  if (options.replay.empty()) world.AddSystem<replay::ReplayRecorder>(GameVersion());
  // Idle until a run is given to it: `--replay`, or WATCH REPLAY on the level-complete screen.
  world.AddSystem<replay::ReplayPlayer>().buildViewer = scenes::BuildReplayViewer;
}

}  // namespace app
