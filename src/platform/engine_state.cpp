#include "platform/engine_state.h"

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/prefs_store.h"
#include "platform/render_types.h"
#include "platform/save_store.h"
#include "platform/vehicle_physics.h"

namespace engine {

void ResetEngineState() {
  Time::Reset();
  Device::Reset();
  Input::Reset();
  SaveStore::Reset();
  PrefsStore::Reset();
  Audio::ClearPlayLog();
  Audio::SetPause(false);
  VehiclePhysics::SetMobileInputMode(static_cast<int>(MobileInputMode::TouchScreenButtons));
  QualitySettings::SetQualityLevel(QualitySettings::kDefaultLevel);
}

}  // namespace engine
