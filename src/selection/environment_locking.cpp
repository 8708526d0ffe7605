/*
 * Polls one flag of DataCentre::UnlockEnvironment through Update and switches three optional
 * objects from it, so an unlock shows on the button by the next frame without any event.
 */
#include "selection/environment_locking.h"

#include "platform/log.h"
#include "progress/data_centre.h"

void EnvironmentLocking::LockChecking() {
  if (buttonID < 0 || buttonID >= static_cast<int>(DataCentre::kEnvironments)) {
    // warned_ is not reset, so a bad buttonID is logged once per component instead of every frame.
    if (!warned_) {
      engine::Log::Warning("EnvironmentLocking on ", gameObject().name, ": buttonID ", buttonID,
                           " is not an environment (0 to 2); its faces are left as they are");
      warned_ = true;
    }
    return;
  }
  bool open = DataCentre::UnlockEnvironment[static_cast<size_t>(buttonID)];
  if (TaptoPlay) TaptoPlay->SetActive(open);
  if (Locked) Locked->SetActive(!open);
  if (Info) Info->SetActive(!open);
}
