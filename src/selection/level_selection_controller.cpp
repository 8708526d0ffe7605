/*
 * Shows the grid of the mode held in DataCentre::EnvID and draws its locks from that mode's
 * progress array. EnvID has to be set before the object is enabled, since OnEnable picks the grid,
 * the locks and the scroll position from it. LoadLevel writes the chosen index back to DataCentre,
 * and NextLevelButton later starts from that index to find the button for keyboard selection. A
 * selection request waits in a flag until the next Update.
 */
#include "selection/level_selection_controller.h"

#include <algorithm>
#include <span>
#include <string>

#include "ads/ad_manager.h"
#include "menu/ui_sound.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/ui_navigation.h"
#include "progress/data_centre.h"
#include "progress/totals_text.h"

namespace {

using engine::SetActive;

// A grid built with fewer buttons or locks than its progress array leaves the extra levels
// out instead of reaching past the lists.
void ApplyLocks(std::span<const int> progress,
                const std::vector<engine::Ref<engine::GameObject>>& buttons,
                const std::vector<engine::Ref<engine::GameObject>>& locks, const char* mode) {
  // A mismatch is reported each time the locks are applied, and the entries that do exist are
  // still handled below.
  if (buttons.size() < progress.size() || locks.size() < progress.size()) {
    engine::Log::Warning("level grid of ", mode, " has ", buttons.size(), " buttons and ",
                         locks.size(), " locks for ", progress.size(), " levels");
  }
  for (size_t i = 0; i < progress.size(); ++i) {
    // Exactly 1 means open. With progress[3] at 0, locks[3] is shown and the button of level index
    // 3 stops taking presses.
    bool open = progress[i] == 1;
    if (i < locks.size()) SetActive(locks[i], !open);
    if (i < buttons.size() && buttons[i]) {
      if (auto* button = buttons[i]->GetComponent<engine::Button>()) button->SetInteractable(open);
    }
  }
}

}  // namespace

LevelSelectionController::LevelSelectionController() {
  Expose("EnvirementLock_1", &LevelSelectionController::EnvirementLock_1);
  Expose("EnvirementLock_2", &LevelSelectionController::EnvirementLock_2);
  Expose("LoadLevel", &LevelSelectionController::LoadLevel);
}

void LevelSelectionController::OnEnable() {
  // Any other mode shows neither grid, but the prompt, back button and banners below are still set
  // up.
  if (DataCentre::EnvID == 1) {
    SetActive(EnvironmentMode_01, true);
    EnvirementLock_1();
    // One axis comes from the record and the other is a fixed constant: mode 1 restores y, mode 2
    // restores x.
    if (container1) container1->anchoredPosition = {kContainer1X, DataCentre::ContainerPos1};
  } else if (DataCentre::EnvID == 2) {
    SetActive(EnvironmentMode_02, true);
    EnvirementLock_2();
    if (container2) container2->anchoredPosition = {DataCentre::ContainerPos2, kContainer2Y};
  }
  if (DataCentre::TutorialState == 0) {
    // A new player's first look at the grid points at level 1 until a level is chosen.
    SetActive(Tutorial_LevelSelection, true);
    // The state is advanced and saved as soon as the prompt is shown, so the next time this screen
    // opens it does not appear again.
    DataCentre::TutorialState = 1;
    DataCentre::Save();
  }
  SetActive(backButtonEnabled, !DataCentre::backButtonDisable);
  SetActive(backButtonDisbaled, DataCentre::backButtonDisable);
  if (AdManager* ads = AdManager::Instance()) {
    ads->ShowBanner();
    ads->HideBanner02();
    ads->HideAdmobBannerRectangle();
  }
  engine::Device::SetKeepAwake(true);
}

// Hides both grids without asking EnvID, which may have changed since OnEnable showed one of them.
void LevelSelectionController::OnDisable() {
  SetActive(EnvironmentMode_01, false);
  SetActive(EnvironmentMode_02, false);
}

void LevelSelectionController::Update() {
  totals::WriteAll(TotalCoinsText.Get(), TotalScoreText.Get(), TotalStarText.Get());
  if (selectNextLevel_) {
    // Cleared before the search, so one request is tried once even when no button is found.
    selectNextLevel_ = false;
    const int mode = DataCentre::EnvID;
    const auto& buttons = mode == 2 ? LevelsMode_02 : LevelsMode_01;
    std::optional<int> level = NextLevelButton(mode);
    if (!level) return;
    // The index needs no further check: NextLevelButton returns only positions inside this same
    // list whose entry is set, and returns empty for modes other than 1 and 2.
    auto* button = buttons[size_t(*level)]->GetComponent<engine::Button>();
    if (button) engine::UINavigation::Select(button);
  }
}

void LevelSelectionController::SelectNextLevel() { selectNextLevel_ = true; }

std::optional<int> LevelSelectionController::NextLevelButton(int mode) const {
  if (mode != 1 && mode != 2) return {};
  std::span<const int> progress =
      mode == 1 ? std::span<const int>(DataCentre::LevelsMode_01) : DataCentre::LevelsMode_02;
  const auto& buttons = mode == 1 ? LevelsMode_01 : LevelsMode_02;
  // The smaller size keeps every index valid in both the progress array and the button list.
  const long long count = static_cast<long long>(std::min(progress.size(), buttons.size()));
  if (count == 0) return {};
  // The level index is the saved one: wide enough that the last int plus one cannot overflow.
  long long next = std::clamp(static_cast<long long>(DataCentre::CurrentLevel) + 1, 0LL, count - 1);
  // With CurrentLevel 4 and 20 levels the search starts at index 5; if that is locked or has no
  // button it tries 4, then 3, down to 0.
  for (long long i = next; i >= 0; --i) {
    if (progress[size_t(i)] == 1 && buttons[size_t(i)]) return static_cast<int>(i);
  }
  return {};
}

void LevelSelectionController::EnvirementLock_1() {
  ApplyLocks(DataCentre::LevelsMode_01, LevelsMode_01, LocksMode_01, "mode 1");
}

void LevelSelectionController::EnvirementLock_2() {
  ApplyLocks(DataCentre::LevelsMode_02, LevelsMode_02, LocksMode_02, "mode 2");
}

// Records the choice and loads no scene itself. The index counts from 0, as NextLevelButton uses
// it directly as a list position.
void LevelSelectionController::LoadLevel(int levelNumber) {
  DataCentre::CurrentLevel = levelNumber;
  SetActive(Tutorial_LevelSelection, false);
  ui_sound::Click();
  DataCentre::Save();
}
