/*
 * Lets the player pick a play mode and records it in DataCentre::EnvID, which
 * LevelSelectionController reads when its grid is enabled. Enabling the screen first updates the
 * unlock table from the star total, then draws locks, star labels and back button from the shared
 * DataCentre record. The totals are rewritten every frame.
 */
#include "selection/evirement_selection.h"

#include <string>

#include "ads/ad_manager.h"
#include "menu/ui_sound.h"
#include "platform/scene.h"
#include "progress/data_centre.h"
#include "progress/totals_text.h"

namespace {
using engine::SetActive;
// Overload for text labels: it switches the whole object that carries the label, beside the engine
// version brought in above.
void SetActive(const engine::Ref<engine::Text>& text, bool on) {
  if (text) text->gameObject().SetActive(on);
}
}  // namespace

EvirementSelection::EvirementSelection() {
  Expose("LevelLocking", &EvirementSelection::LevelLocking);
  Expose("StarCount_Env01", &EvirementSelection::StarCount_Env01);
  Expose("Environment01", &EvirementSelection::Environment01);
  Expose("Environment02", &EvirementSelection::Environment02);
  Expose("Environment03", &EvirementSelection::Environment03);
}

void EvirementSelection::OnEnable() {
  if (AdManager* ads = AdManager::Instance()) {
    ads->ShowSequence(1);
    ads->ShowBanner();
    ads->HideBanner02();
  }
  // Must come before LevelLocking below, or a mode opened just now would still be drawn locked. A
  // total of 50 sets flag 1; a total of 49 leaves the flag as it was, so an earlier unlock is
  // kept.
  if (DataCentre::TotalStars >= kEnv02Stars) {
    DataCentre::UnlockEnvironment[1] = true;
    DataCentre::Save();
  }
  if (DataCentre::TutorialState == 0) SetActive(Tutorial_ModeSelection, true);
  LevelLocking();
  StarCount_Env01();
  SetActive(BackButtonDisabled, DataCentre::backButtonDisable);
  SetActive(BackButtonEnabled, !DataCentre::backButtonDisable);
}

void EvirementSelection::OnDisable() { stars_Env01 = 0; }

void EvirementSelection::Start() { LevelLocking(); }

void EvirementSelection::Update() {
  totals::WriteAll(TotalCoinsText.Get(), TotalScoreText.Get(), TotalStarText.Get());
}

void EvirementSelection::LevelLocking() {
  bool open1 = DataCentre::UnlockEnvironment[0];
  SetActive(Env01, open1);
  SetActive(Env01Lock, !open1);
  if (DataCentre::UnlockEnvironment[1]) {
    SetActive(Env02, true);
    SetActive(Env02Lock, false);
    SetActive(GetStar_for_Env02, false);
    // Both labels speak of the stars needed for mode 2, so they go once it is open.
    SetActive(GetStar_Env01, false);
  } else {
    SetActive(Env02, false);
    SetActive(Env02Lock, true);
  }
}

void EvirementSelection::StarCount_Env01() {
  stars_Env01 = DataCentre::TotalStars;
  if (GetStar_Env01) GetStar_Env01->text = "Achieved stars = " + std::to_string(stars_Env01);
  if (GetStar_for_Env02) GetStar_for_Env02->text = std::to_string(stars_Env01);
}

void EvirementSelection::Environment01() {
  ui_sound::Click();
  DataCentre::EnvID = 1;
  DataCentre::backButtonDisable = false;
  SetActive(Tutorial_ModeSelection, false);
}

void EvirementSelection::Environment02() {
  ui_sound::Click();
  DataCentre::EnvID = 2;
  DataCentre::backButtonDisable = false;
}

// Unlike the two level modes, which just record the choice, free roam starts loading its scene
// from here.
void EvirementSelection::Environment03() {
  ui_sound::Click();
  DataCentre::EnvID = 3;
  engine::SceneManager::LoadSceneAsync("FreeRoam");
  DataCentre::backButtonDisable = false;
}
