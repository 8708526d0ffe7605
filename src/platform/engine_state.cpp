/*
 * Returns the engine's process-wide services to their starting values through one plain sequence
 * of calls, keeping no state of its own. Audio is put back value by value: play log, pause, volume
 * and group volumes. A new service that holds state between worlds needs its own call here, or
 * that state leaks into the next run.
 */
#include "platform/engine_state.h"

#include "platform/ads_sdk.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/native_dialog.h"
#include "platform/play_games.h"
#include "platform/prefs_store.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/render_types.h"
#include "platform/save_store.h"
#include "platform/toast.h"
#include "platform/ui_navigation.h"
#include "platform/vehicle_physics.h"

namespace engine {

void ResetEngineState() {
  Time::Reset();
  Device::Reset();
  Input::Reset();
  SaveStore::Reset();
  PrefsStore::Reset();
  Config::Forget();
  Random::Reseed();
  Audio::ClearPlayLog();
  Audio::SetPause(false);
  Audio::SetVolume(1.0f);
  Audio::ResetGroupVolumes();
  Display::Reset();
  SceneEnvironment() = Environment{};
  UINavigation::Reset();
  NativeDialogPlugin::Reset();
  PlayGamesService::Reset();
  Toast::Reset();
  ads::Simulator::Reset();
  VehiclePhysics::SetMobileInputMode(static_cast<int>(MobileInputMode::TouchScreenButtons));
  QualitySettings::SetQualityLevel(QualitySettings::kDefaultLevel);
}

}  // namespace engine
