/*
 * Writes the player's music, sound, steering and quality choices into the shared DataCentre record
 * and saves it straight away. OnEnable goes the other way: it reads the record, shows the matching
 * object of each pair and applies the stored quality again. The handlers change the record but do
 * not switch the panel's objects themselves.
 */
#include "shell/settings_menu_controller.h"

#include "audio/bgmusic_script.h"
#include "platform/device.h"
#include "platform/prefs_store.h"
#include "platform/render.h"
#include "progress/data_centre.h"
#include "services/store_links.h"

namespace {
// Shows one object of a pair and hides the other. Either reference may be unset, and the remaining
// one is still switched.
void ShowOne(const engine::Ref<engine::GameObject>& shown,
             const engine::Ref<engine::GameObject>& hidden, bool first) {
  if (shown) shown->SetActive(first);
  if (hidden) hidden->SetActive(!first);
}
}  // namespace

SettingsMenuController::SettingsMenuController() {
  Expose("MusicON_Method", &SettingsMenuController::MusicON_Method);
  Expose("MusicOFF_Method", &SettingsMenuController::MusicOFF_Method);
  Expose("SoundON_Method", &SettingsMenuController::SoundON_Method);
  Expose("SoundOOF_Method", &SettingsMenuController::SoundOOF_Method);
  Expose("Steering_Method", &SettingsMenuController::Steering_Method);
  Expose("ControllButton_Method", &SettingsMenuController::ControllButton_Method);
  Expose("QualitySetter_Method", &SettingsMenuController::QualitySetter_Method);
  Expose("MusicValueChanged", &SettingsMenuController::MusicValueChanged);
  Expose("SoundValueChanged", &SettingsMenuController::SoundValueChanged);
  Expose("busControll", &SettingsMenuController::busControll);
  Expose("MoreGames", &SettingsMenuController::MoreGames);
}

void SettingsMenuController::OnEnable() {
  // The object shown offers the opposite of the present state: with music on, MusicOFF is visible
  // and MusicON is hidden.
  ShowOne(MusicOFF, MusicON, DataCentre::isMusic);
  ShowOne(SoundOFF, SoundON, DataCentre::isSound);
  // A negative level means the stored index has no engine level; the quality and its three buttons
  // then stay as they are.
  int level = BGMUSICScript::QualityLevelFor(DataCentre::Quality_Level);
  if (level >= 0) {
    engine::QualitySettings::SetQualityLevel(level);
    // Each button names the level it shows: the saved indices 0, 1, 2 are the engine levels
    // 1, 3, 5 in increasing cost, so low, normal and high.
    if (QLow) QLow->SetActive(DataCentre::Quality_Level == 0);
    if (QBormal) QBormal->SetActive(DataCentre::Quality_Level == 1);
    if (Qhigh) Qhigh->SetActive(DataCentre::Quality_Level == 2);
  }
  ShowOne(Steering, ArrowButtons, DataCentre::isControl_Arrow);
}

void SettingsMenuController::MusicON_Method() {
  DataCentre::isMusic = true;
  // The flag and the volume are kept in step. Switching off writes 0, so switching on has to
  // supply a level again, and it is the fixed 0.6, not an earlier volume.
  DataCentre::MUSIC = kOnVolume;
  DataCentre::Save();
}

void SettingsMenuController::MusicOFF_Method() {
  DataCentre::isMusic = false;
  DataCentre::MUSIC = 0.0f;
  DataCentre::Save();
}

void SettingsMenuController::SoundON_Method() {
  DataCentre::isSound = true;
  DataCentre::SOUND = kOnVolume;
  DataCentre::Save();
}

void SettingsMenuController::SoundOOF_Method() {
  DataCentre::isSound = false;
  DataCentre::SOUND = 0.0f;
  DataCentre::Save();
}

void SettingsMenuController::Steering_Method() {
  DataCentre::isControl_Arrow = false;
  DataCentre::Save();
}

void SettingsMenuController::ControllButton_Method() {
  DataCentre::isControl_Arrow = true;
  DataCentre::Save();
}

void SettingsMenuController::QualitySetter_Method(int index) {
  int level = BGMUSICScript::QualityLevelFor(index);
  // An index without an engine level leaves the current quality alone but is still stored below,
  // which is why OnEnable repeats this check.
  if (level >= 0) engine::QualitySettings::SetQualityLevel(level);
  DataCentre::Quality_Level = index;
  DataCentre::Save();
}

void SettingsMenuController::MusicValueChanged() { DataCentre::Save(); }

void SettingsMenuController::SoundValueChanged() { DataCentre::Save(); }

void SettingsMenuController::busControll(int index) {
  // Goes straight to the preference store, so no save of the DataCentre record is needed.
  engine::PrefsStore::SetInt("CarControl", index);
}

void SettingsMenuController::MoreGames() {
  // A link that is not configured says so, as one the system cannot open does.
  engine::Device::OpenURL(StoreLinks::MoreGames());
}
