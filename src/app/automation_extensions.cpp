// Where each subsystem adds its script commands and conditions to the runner. One line per
// subsystem, each defined in that subsystem's own automation_*.cpp beside this file.

#include "app/automation/runner.h"

namespace automation {

void RegisterProgress(Runner& runner);         // automation_progress.cpp
void RegisterDesktopCommands(Runner& runner);  // automation_input.cpp
void RegisterDrive(Runner& runner);            // automation_drive.cpp
void RegisterAds(Runner& runner);              // automation_ads.cpp
void RegisterUICommands(Runner& runner);       // automation_ui.cpp
void RegisterServices(Runner& runner);         // automation_services.cpp
void RegisterSettings(Runner& runner);         // automation_settings.cpp
void RegisterReplay(Runner& runner);           // automation_replay.cpp

void RegisterExtensions(Runner& runner) {
  RegisterProgress(runner);
  RegisterDesktopCommands(runner);
  RegisterDrive(runner);
  RegisterAds(runner);
  RegisterUICommands(runner);
  RegisterServices(runner);
  RegisterSettings(runner);
  RegisterReplay(runner);
}

}  // namespace automation
