// The scene-based chooser: the per-frame lock refresh over its eight-member family, the
// level buttons, the panels and the music mute.

#include "selection/level_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/device.h"
#include "platform/prefs_store.h"
#include "selection/envoirnment_selection.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Builds the chooser by hand: both components on one object, the three panels, a camera with the
// music source, and a full list of locks for day and for night. Tests write keys to PrefsStore,
// run a frame or call a handler, then read which objects are active.
class LevelSelectionTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    tw.AddScene("Chooser", nullptr);
    // The index is kept so that a test can tell whether a level button led to this scene.
    weaponScene = tw.AddScene("WeaponSelection", nullptr);
    GameObject& root = CreateGameObject("LevelSelection");
    env = root.AddComponent<EnvoirnmentSelection>();
    levels = root.AddComponent<LevelSelection>();
    levels->daylevelsPanel = &CreateGameObject("daylevelsPanel");
    levels->nightLevelsPanel = &CreateGameObject("nightLevelsPanel");
    levels->environmentPanel = &CreateGameObject("environmentPanel");
    GameObject& camera = CreateGameObject("Main Camera");
    music = camera.AddComponent<AudioSource>();
    levels->mainCamera = &camera;
    env->mainCamera = &camera;
    // n is the level number and the lists start at 0, so the lock of level 5 is dayLocks[4].
    for (int n = 1; n <= LevelSelection::kLocks; ++n) {
      levels->dayLocks.emplace_back(&CreateGameObject("dayLocks[" + std::to_string(n - 1) + "]"));
      levels->nightLocks.emplace_back(
          &CreateGameObject("nightLocks[" + std::to_string(n - 1) + "]"));
    }
  }

  // Which locks of a list show, as a string of 23 characters ('L' shown, '.' hidden).
  static std::string Pattern(const std::vector<Ref<GameObject>>& locks) {
    std::string s;
    // An empty reference counts as hidden, and the check comes first so that it is never
    // dereferenced.
    for (const auto& lock : locks) s += lock && lock->activeSelf() ? 'L' : '.';
    return s;
  }
  static void HideAll(std::vector<Ref<GameObject>>& locks) {
    for (auto& lock : locks) lock->SetActive(false);
  }
  // One lock differs from the rest: AllBut('.', 4) hides level 5 and shows the others. A negative
  // index leaves the string uniform.
  static std::string AllBut(char c, int index) {
    std::string s(LevelSelection::kLocks, c == 'L' ? '.' : 'L');
    if (index >= 0) s[size_t(index)] = c;
    return s;
  }

  int weaponScene = -1;
  EnvoirnmentSelection* env = nullptr;
  LevelSelection* levels = nullptr;
  AudioSource* music = nullptr;
};

TEST_F(LevelSelectionTest, EachFrameRefreshesTheLocksOfTheChosenPanelAndSet) {
  const std::string allShown(LevelSelection::kLocks, 'L');
  // Every case starts with all locks hidden, so a list still all hidden afterwards is one the
  // refresh did not show anything in.
  const std::string untouched(LevelSelection::kLocks, '.');
  struct Case {
    const char* what;
    int envoirnment;
    int index;
    std::vector<std::pair<std::string, int>> keys;
    std::string day, night;
  };
  // The key joins set, time of day and level: "Animal2DayL23" opens level 23 of day set 2, which
  // is position 22. The value must be exactly 1; a missing key or a 2 keeps the lock shown.
  const Case cases[] = {
      {"empty store: night set 0, all shown", 0, 0, {}, untouched, allShown},
      {"day set 0, level 5 open", 1, 0, {{"Animal0DayL5", 1}}, AllBut('.', 4), untouched},
      {"only exactly 1 opens", 1, 0, {{"Animal0DayL5", 2}}, allShown, untouched},
      {"set 2 reads its own keys only",
       1,
       2,
       {{"Animal2DayL23", 1}, {"Animal0DayL1", 1}},
       AllBut('.', 22),
       untouched},
      {"night set 3",
       0,
       3,
       {{"Animal3NightL1", 1}, {"Animal3DayL2", 1}},
       untouched,
       AllBut('.', 0)},
      {"no set 4: nothing changes", 1, 4, {{"Animal0DayL1", 1}}, untouched, untouched},
      {"no set -1", 0, -1, {}, untouched, untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrefsStore::DeleteAll();
    HideAll(levels->dayLocks);
    HideAll(levels->nightLocks);
    // Zeros are not written, so those cases also show that a missing key is read as 0, meaning
    // night or set 0.
    if (c.envoirnment) PrefsStore::SetInt("Envoirnment", c.envoirnment);
    if (c.index) PrefsStore::SetInt("index", c.index);
    for (const auto& [key, value] : c.keys) PrefsStore::SetInt(key, value);
    tw.Frames(1);
    EXPECT_EQ(Pattern(levels->dayLocks), c.day);
    EXPECT_EQ(Pattern(levels->nightLocks), c.night);
  }
}

TEST_F(LevelSelectionTest, TheRefreshFollowsKeysChangedWhileTheSceneRuns) {
  PrefsStore::SetInt("Envoirnment", 1);
  tw.Frames(1);
  EXPECT_TRUE(levels->dayLocks[6]->activeSelf());
  PrefsStore::SetInt("Animal0DayL7", 1);
  tw.Frames(1);
  EXPECT_FALSE(levels->dayLocks[6]->activeSelf());
  // Setting the key back to 0 must show the lock again, so the refresh has to write both states
  // and not just hide locks as levels open.
  PrefsStore::SetInt("Animal0DayL7", 0);
  tw.Frames(1);
  EXPECT_TRUE(levels->dayLocks[6]->activeSelf());
}

TEST_F(LevelSelectionTest, AFamilyMemberActsOnlyForItsOwnSet) {
  // With set 1 chosen, the members for sets 0 and 2 must leave the lists alone. The one for night
  // set 1 acts, and shows every lock because the store holds none of its keys.
  PrefsStore::SetInt("index", 1);
  HideAll(levels->dayLocks);
  HideAll(levels->nightLocks);
  levels->ManageDayAnimal0();
  levels->ManageNightAnimal2();
  EXPECT_EQ(Pattern(levels->dayLocks), std::string(LevelSelection::kLocks, '.'));
  EXPECT_EQ(Pattern(levels->nightLocks), std::string(LevelSelection::kLocks, '.'));
  levels->ManageNightAnimal1();
  EXPECT_EQ(Pattern(levels->nightLocks), std::string(LevelSelection::kLocks, 'L'));
}

TEST_F(LevelSelectionTest, ShortOrEmptyLockListsAreSkipped) {
  levels->dayLocks.resize(5);
  // Three kinds of gap in one list: it ends early, position 2 is empty and position 3 is
  // destroyed. The refresh must get past them and still reach position 4.
  levels->dayLocks[2] = Ref<GameObject>();
  Destroy(levels->dayLocks[3].Get());
  PrefsStore::SetInt("Envoirnment", 1);
  // The second frame refreshes the list once the destroyed lock is really gone.
  tw.Frames(2);
  EXPECT_TRUE(levels->dayLocks[0]->activeSelf());
  EXPECT_TRUE(levels->dayLocks[4]->activeSelf());
}

TEST_F(LevelSelectionTest, LevelButtonsStoreTheirNumberAndLoadTheBusScene) {
  levels->Night24();
  EXPECT_EQ(PrefsStore::GetInt("LevelN"), 24);
  // A night button must not touch the day key, or the next scene could not tell which was pressed.
  EXPECT_FALSE(PrefsStore::HasKey("LevelD"));
  EXPECT_TRUE(Device::BusyIndicatorRunning());
  // The load completes as frames run, so the busy indicator is checked before this and the active
  // scene after it.
  tw.Frames(2);
  EXPECT_EQ(SceneManager::GetActiveSceneIndex(), weaponScene);
}

TEST_F(LevelSelectionTest, EveryButtonOfTheFamilyStoresItsOwnNumber) {
  LevelSelection& chooser = *levels;
  for (int n = 1; n <= LevelSelection::kButtons; ++n) {
    // The tables hold member function pointers in level order, so entry n - 1 must store n. No
    // frame runs inside the loop, so no scene change can remove the chooser between two presses.
    const LevelSelection::Handler day = LevelSelection::kDayButtons[size_t(n - 1)];
    const LevelSelection::Handler night = LevelSelection::kNightButtons[size_t(n - 1)];
    (chooser.*day)();
    (chooser.*night)();
    EXPECT_EQ(PrefsStore::GetInt("LevelD"), n);
    EXPECT_EQ(PrefsStore::GetInt("LevelN"), n);
  }
  // Handlers can also be looked up by name, so the names must be registered as well as the
  // functions.
  EXPECT_TRUE(levels->HasMethod("Day24"));
  EXPECT_TRUE(levels->HasMethod("Night1"));
}

TEST_F(LevelSelectionTest, DayNightAndBackSwitchThePanels) {
  // One letter for each visible panel in a fixed order, so a single comparison also catches a
  // second panel left open.
  auto shown = [this] {
    return std::string(levels->environmentPanel->activeSelf() ? "E" : "-") +
           (levels->daylevelsPanel->activeSelf() ? "D" : "-") +
           (levels->nightLevelsPanel->activeSelf() ? "N" : "-");
  };
  env->Day();
  EXPECT_EQ(shown(), "-D-");
  EXPECT_EQ(PrefsStore::GetInt("Envoirnment"), 1);
  levels->Back();
  EXPECT_EQ(shown(), "E--");
  EXPECT_EQ(PrefsStore::GetInt("Envoirnment"), 1);  // back leaves the store alone
  env->Night();
  EXPECT_EQ(shown(), "--N");
  EXPECT_EQ(PrefsStore::GetInt("Envoirnment"), 0);
}

TEST_F(LevelSelectionTest, MusicIsMutedWhileTheMusicKeyIsOne) {
  tw.Frames(1);
  EXPECT_FALSE(music->mute);
  PrefsStore::SetInt("Music", 1);
  tw.Frames(1);
  EXPECT_TRUE(music->mute);
  // Only 1 mutes. A 2 must turn the sound back on, just as a missing key leaves it on.
  PrefsStore::SetInt("Music", 2);
  tw.Frames(1);
  EXPECT_FALSE(music->mute);
}

TEST_F(LevelSelectionTest, FirstRunKeepsTheScreenAwake) {
  // Cleared first, so that the true below can only come from the frame that runs in between.
  Device::SetKeepAwake(false);
  tw.Frames(1);
  EXPECT_TRUE(Device::KeepAwake());
  EXPECT_FALSE(levels->env);
}

}  // namespace
