/*
 * Runs the day and night level panels straight from the settings store. Each frame Update reads
 * the time of day and the lock set, then RefreshLocks turns the stored flags into visible or
 * hidden overlays. A button press goes through its own small handler to ChooseLevel, which stores
 * the number and starts loading the weapon scene. The handler tables, the exposed names and the
 * key names all count on the same numbering, so they have to be changed together.
 */
#include "selection/level_selection.h"

#include "menu/scene_loader.h"
#include "platform/device.h"
#include "platform/prefs_store.h"
#include "selection/envoirnment_selection.h"

using engine::PrefsStore;

// Position carries the meaning: entry n - 1 must be the handler of button n, because the
// constructor pairs names and handlers by index. A swapped pair would make a button store another
// level's number.
const std::array<LevelSelection::Handler, LevelSelection::kButtons> LevelSelection::kDayButtons = {
    &LevelSelection::Day1,  &LevelSelection::Day2,  &LevelSelection::Day3,  &LevelSelection::Day4,
    &LevelSelection::Day5,  &LevelSelection::Day6,  &LevelSelection::Day7,  &LevelSelection::Day8,
    &LevelSelection::Day9,  &LevelSelection::Day10, &LevelSelection::Day11, &LevelSelection::Day12,
    &LevelSelection::Day13, &LevelSelection::Day14, &LevelSelection::Day15, &LevelSelection::Day16,
    &LevelSelection::Day17, &LevelSelection::Day18, &LevelSelection::Day19, &LevelSelection::Day20,
    &LevelSelection::Day21, &LevelSelection::Day22, &LevelSelection::Day23, &LevelSelection::Day24,
};
// Same order rule as the day table, for the night handlers.
const std::array<LevelSelection::Handler, LevelSelection::kButtons> LevelSelection::kNightButtons =
    {
        &LevelSelection::Night1,  &LevelSelection::Night2,  &LevelSelection::Night3,
        &LevelSelection::Night4,  &LevelSelection::Night5,  &LevelSelection::Night6,
        &LevelSelection::Night7,  &LevelSelection::Night8,  &LevelSelection::Night9,
        &LevelSelection::Night10, &LevelSelection::Night11, &LevelSelection::Night12,
        &LevelSelection::Night13, &LevelSelection::Night14, &LevelSelection::Night15,
        &LevelSelection::Night16, &LevelSelection::Night17, &LevelSelection::Night18,
        &LevelSelection::Night19, &LevelSelection::Night20, &LevelSelection::Night21,
        &LevelSelection::Night22, &LevelSelection::Night23, &LevelSelection::Night24,
};

LevelSelection::LevelSelection() {
  // Names are built from the button number: n = 1 binds "Day1" to kDayButtons[0], and n = 24 binds
  // "Night24" to kNightButtons[23].
  for (int n = 1; n <= kButtons; ++n) {
    Expose("Day" + std::to_string(n), kDayButtons[size_t(n - 1)]);
    Expose("Night" + std::to_string(n), kNightButtons[size_t(n - 1)]);
  }
  Expose("Back", &LevelSelection::Back);
}

void LevelSelection::Start() {
  env = false;
  engine::Device::SetKeepAwake(true);
}

void LevelSelection::Update() {
  // Both settings are read again every frame, so a new choice of panel or lock set takes effect
  // without a call to this component. Any value other than 1 counts as night.
  const bool day = PrefsStore::GetInt("Envoirnment") == 1;
  const int lockSet = PrefsStore::GetInt("index");
  // Only sets 0 to 3 exist; any other value refreshes no lock.
  if (lockSet >= 0 && lockSet < kLockSets) RefreshLocks(lockSet, day);
  MuteSceneMusic(mainCamera);
}

// These eight fix the set and the time of day. Calling one whose set is not the current "index"
// changes nothing.
void LevelSelection::ManageDayAnimal0() { RefreshLocks(0, true); }
void LevelSelection::ManageDayAnimal1() { RefreshLocks(1, true); }
void LevelSelection::ManageDayAnimal2() { RefreshLocks(2, true); }
void LevelSelection::ManageDayAnimal3() { RefreshLocks(3, true); }
void LevelSelection::ManageNightAnimal0() { RefreshLocks(0, false); }
void LevelSelection::ManageNightAnimal1() { RefreshLocks(1, false); }
void LevelSelection::ManageNightAnimal2() { RefreshLocks(2, false); }
void LevelSelection::ManageNightAnimal3() { RefreshLocks(3, false); }

// Each member of the family reads "index" again and acts only for its own set.
void LevelSelection::RefreshLocks(int lockSet, bool day) {
  // Update has just read the same key, so its own call passes; the test matters for the Manage
  // methods, which name a fixed set.
  if (PrefsStore::GetInt("index") != lockSet) return;
  const std::vector<engine::Ref<engine::GameObject>>& locks = day ? dayLocks : nightLocks;
  // For set 2 by day the prefix is "Animal2DayL", so button 5 reads the key "Animal2DayL5" and
  // switches dayLocks[4].
  const std::string prefix = "Animal" + std::to_string(lockSet) + (day ? "DayL" : "NightL");
  // Runs to kLocks, not kButtons, so button 24 has no overlay handled here.
  for (int n = 1; n <= kLocks; ++n) {
    // The list may be shorter than 23: n only grows, so once it passes the size there is nothing
    // left to do.
    if (static_cast<size_t>(n) > locks.size()) break;
    const engine::Ref<engine::GameObject>& lock = locks[size_t(n - 1)];
    // An unassigned entry skips just its own button; the later ones are still refreshed.
    if (!lock) continue;
    // A stored 1 hides the lock; every other value shows it.
    lock->SetActive(PrefsStore::GetInt(prefix + std::to_string(n)) != 1);
  }
}

// The number is stored before the load starts, so it is already in the settings when the next
// scene comes up. Day and night use separate keys, so picking a day level leaves the last night
// number in place, and the other way round.
void LevelSelection::ChooseLevel(const char* key, int number) {
  PrefsStore::SetInt(key, number);
  StartCoroutine(Load("WeaponSelection"));
}

// A Handler takes no arguments, so each button needs a method of its own with its level number
// written in. The number is the button's own, counted from 1, not the table index.
void LevelSelection::Day1() { ChooseLevel("LevelD", 1); }
void LevelSelection::Day2() { ChooseLevel("LevelD", 2); }
void LevelSelection::Day3() { ChooseLevel("LevelD", 3); }
void LevelSelection::Day4() { ChooseLevel("LevelD", 4); }
void LevelSelection::Day5() { ChooseLevel("LevelD", 5); }
void LevelSelection::Day6() { ChooseLevel("LevelD", 6); }
void LevelSelection::Day7() { ChooseLevel("LevelD", 7); }
void LevelSelection::Day8() { ChooseLevel("LevelD", 8); }
void LevelSelection::Day9() { ChooseLevel("LevelD", 9); }
void LevelSelection::Day10() { ChooseLevel("LevelD", 10); }
void LevelSelection::Day11() { ChooseLevel("LevelD", 11); }
void LevelSelection::Day12() { ChooseLevel("LevelD", 12); }
void LevelSelection::Day13() { ChooseLevel("LevelD", 13); }
void LevelSelection::Day14() { ChooseLevel("LevelD", 14); }
void LevelSelection::Day15() { ChooseLevel("LevelD", 15); }
void LevelSelection::Day16() { ChooseLevel("LevelD", 16); }
void LevelSelection::Day17() { ChooseLevel("LevelD", 17); }
void LevelSelection::Day18() { ChooseLevel("LevelD", 18); }
void LevelSelection::Day19() { ChooseLevel("LevelD", 19); }
void LevelSelection::Day20() { ChooseLevel("LevelD", 20); }
void LevelSelection::Day21() { ChooseLevel("LevelD", 21); }
void LevelSelection::Day22() { ChooseLevel("LevelD", 22); }
void LevelSelection::Day23() { ChooseLevel("LevelD", 23); }
void LevelSelection::Day24() { ChooseLevel("LevelD", 24); }
// The night handlers differ from the day ones in the key alone: they write "LevelN" and leave
// "LevelD" untouched.
void LevelSelection::Night1() { ChooseLevel("LevelN", 1); }
void LevelSelection::Night2() { ChooseLevel("LevelN", 2); }
void LevelSelection::Night3() { ChooseLevel("LevelN", 3); }
void LevelSelection::Night4() { ChooseLevel("LevelN", 4); }
void LevelSelection::Night5() { ChooseLevel("LevelN", 5); }
void LevelSelection::Night6() { ChooseLevel("LevelN", 6); }
void LevelSelection::Night7() { ChooseLevel("LevelN", 7); }
void LevelSelection::Night8() { ChooseLevel("LevelN", 8); }
void LevelSelection::Night9() { ChooseLevel("LevelN", 9); }
void LevelSelection::Night10() { ChooseLevel("LevelN", 10); }
void LevelSelection::Night11() { ChooseLevel("LevelN", 11); }
void LevelSelection::Night12() { ChooseLevel("LevelN", 12); }
void LevelSelection::Night13() { ChooseLevel("LevelN", 13); }
void LevelSelection::Night14() { ChooseLevel("LevelN", 14); }
void LevelSelection::Night15() { ChooseLevel("LevelN", 15); }
void LevelSelection::Night16() { ChooseLevel("LevelN", 16); }
void LevelSelection::Night17() { ChooseLevel("LevelN", 17); }
void LevelSelection::Night18() { ChooseLevel("LevelN", 18); }
void LevelSelection::Night19() { ChooseLevel("LevelN", 19); }
void LevelSelection::Night20() { ChooseLevel("LevelN", 20); }
void LevelSelection::Night21() { ChooseLevel("LevelN", 21); }
void LevelSelection::Night22() { ChooseLevel("LevelN", 22); }
void LevelSelection::Night23() { ChooseLevel("LevelN", 23); }
void LevelSelection::Night24() { ChooseLevel("LevelN", 24); }

// Changes panels only. "Envoirnment" keeps its value, so Update goes on refreshing the overlays of
// the panel last chosen while it is hidden.
void LevelSelection::Back() {
  if (daylevelsPanel) daylevelsPanel->SetActive(false);
  if (nightLevelsPanel) nightLevelsPanel->SetActive(false);
  if (environmentPanel) environmentPanel->SetActive(true);
}

// Hands back the shared loader routine, which ChooseLevel passes to StartCoroutine.
engine::Routine LevelSelection::Load(std::string levelName) {
  return LoadWithBusyIndicator(std::move(levelName));
}
