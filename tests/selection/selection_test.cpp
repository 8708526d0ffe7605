// The mode screen and the level grid: the star lock of mode 2, the locks and stars of the
// levels, the scroll positions, and what a damaged save may hold.

#include <gtest/gtest.h>

#include <string>

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "progress/data_centre.h"
#include "selection/environment_locking.h"
#include "selection/evirement_selection.h"
#include "selection/level_selection_controller.h"
#include "selection/level_stars_showing.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Sets only the new object's own flag, active unless told otherwise. A test that expects a hidden
// child therefore proves that the code under test hid it.
GameObject& Child(const char* name, GameObject& parent, bool active = true) {
  GameObject& go = CreateGameObject(name, &parent.transform());
  go.SetActive(active);
  return go;
}

Text* TextOn(const char* name, GameObject& parent) {
  return Child(name, parent).AddComponent<Text>();
}

// The screen hangs on a root object that tests switch on and off with Show() and Hide().
// DataCentre is static and outlives a test, so it is reset both before and after, and no star
// count or unlocked mode reaches the next test.
class ModeScreenTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    DataCentre::ResetToInitialValues();
    GameObject& root = CreateGameObject("EvirementSelection");
    // The root goes inactive before the component is added. The first showing then comes with
    // Show(), when every reference below has been filled in.
    root.SetActive(false);
    modes = root.AddComponent<EvirementSelection>();
    modes->Env01 = &Child("Env01", root);
    modes->Env01Lock = &Child("Env01Lock", root);
    modes->Env02 = &Child("Env02", root);
    modes->Env02Lock = &Child("Env02Lock", root);
    modes->GetStar_Env01 = TextOn("GetStar_Env01", root);
    modes->GetStar_for_Env02 = TextOn("GetStar_for_Env02", root);
    modes->BackButtonEnabled = &Child("BackButtonEnabled", root);
    modes->BackButtonDisabled = &Child("BackButtonDisabled", root);
    // Starts hidden, so a visible prompt can only be the screen's doing.
    modes->Tutorial_ModeSelection = &Child("Tutorial_ModeSelection", root, false);
  }
  void TearDown() override { DataCentre::ResetToInitialValues(); }
  // The checks follow this call without a frame in between, so they rely on the screen doing its
  // work during activation itself.
  void Show() { modes->gameObject().SetActive(true); }
  void Hide() { modes->gameObject().SetActive(false); }
  EvirementSelection* modes = nullptr;
};

// The cases sit on both sides of the limit: 49 stars leave mode 2 locked, 50 open it. It is the
// showing that turns the star count into UnlockEnvironment[1]; setting TotalStars alone does not.
TEST_F(ModeScreenTest, ModeTwoOpensOnTheShowingAfterFiftyStarsAndStaysOpen) {
  struct Case {
    int stars;
    bool open;
  };
  for (Case c : {Case{0, false}, Case{49, false}, Case{50, true}, Case{51, true}}) {
    // Without this reset the case of 51 stars would find mode 2 already opened by the case of 50
    // and prove nothing.
    DataCentre::ResetToInitialValues();
    DataCentre::TotalStars = c.stars;
    Show();
    EXPECT_EQ(DataCentre::UnlockEnvironment[1], c.open) << c.stars;
    EXPECT_EQ(modes->Env02->activeSelf(), c.open) << c.stars;
    EXPECT_EQ(modes->Env02Lock->activeSelf(), !c.open) << c.stars;
    EXPECT_EQ(modes->GetStar_Env01->text, "Achieved stars = " + std::to_string(c.stars));
    // The texts are filled in for the open cases too, although they are hidden there.
    EXPECT_EQ(modes->GetStar_for_Env02->text, std::to_string(c.stars));
    // Once open, neither star text shows.
    EXPECT_EQ(modes->GetStar_Env01->gameObject().activeSelf(), !c.open) << c.stars;
    Hide();
    // Hiding takes the screen's own count back to 0, while DataCentre::TotalStars keeps the real
    // one.
    EXPECT_EQ(modes->stars(), 0);
    // An open case leaves the star texts hidden. They are switched on again so that the case of 51
    // has to hide them itself instead of finding them hidden by the case of 50.
    modes->GetStar_Env01->gameObject().SetActive(true);
    modes->GetStar_for_Env02->gameObject().SetActive(true);
  }
  // Reaching 50 while the screen shows opens nothing until it shows again.
  DataCentre::ResetToInitialValues();
  Show();
  DataCentre::TotalStars = 50;
  // Frames alone do not look at the stars again: after three of them the mode is still locked, and
  // it takes the Hide() and Show() below to open it.
  tw.Frames(3);
  EXPECT_FALSE(DataCentre::UnlockEnvironment[1]);
  Hide();
  Show();
  EXPECT_TRUE(DataCentre::UnlockEnvironment[1]);
}

// TutorialState 0 makes the showing bring up the prompt. Environment01() hides it at once and
// stores the chosen mode in EnvID; with state 1 the next showing leaves the prompt hidden.
TEST_F(ModeScreenTest, NewPlayerSeesThePromptUntilModeOneIsChosen) {
  DataCentre::TutorialState = 0;
  Show();
  EXPECT_TRUE(modes->Tutorial_ModeSelection->activeSelf());
  modes->Environment01();
  EXPECT_FALSE(modes->Tutorial_ModeSelection->activeSelf());
  EXPECT_EQ(DataCentre::EnvID, 1);
  Hide();
  DataCentre::TutorialState = 1;
  Show();
  EXPECT_FALSE(modes->Tutorial_ModeSelection->activeSelf());
}

// One flag decides which of the two back buttons the showing presents. Choosing a mode clears the
// flag at once, and the buttons have changed places by the next showing.
TEST_F(ModeScreenTest, InertBackButtonAfterNextUntilAModeIsChosen) {
  DataCentre::backButtonDisable = true;
  Show();
  EXPECT_TRUE(modes->BackButtonDisabled->activeSelf());
  EXPECT_FALSE(modes->BackButtonEnabled->activeSelf());
  modes->Environment02();
  EXPECT_FALSE(DataCentre::backButtonDisable);
  EXPECT_EQ(DataCentre::EnvID, 2);
  Hide();
  Show();
  EXPECT_FALSE(modes->BackButtonDisabled->activeSelf());
  EXPECT_TRUE(modes->BackButtonEnabled->activeSelf());
}

// The component compares its buttonID with the unlock table as frames run, unlike the mode screen,
// which does its work when shown. Index 1 is the entry of mode 2.
TEST_F(ModeScreenTest, EnvironmentLockingFollowsTheTableAndSkipsAnIndexOutsideIt) {
  GameObject& button = CreateGameObject("Env02Button");
  auto* locking = button.AddComponent<EnvironmentLocking>();
  locking->TaptoPlay = &Child("TaptoPlay", button);
  locking->Locked = &Child("Locked", button);
  locking->Info = &Child("Info", button);
  locking->buttonID = 1;
  tw.Frames(1);
  EXPECT_FALSE(locking->TaptoPlay->activeSelf());
  EXPECT_TRUE(locking->Locked->activeSelf());
  EXPECT_TRUE(locking->Info->activeSelf());
  // The table is written directly, with no call to the component, and a single frame must be
  // enough for the three objects to follow.
  DataCentre::UnlockEnvironment[1] = true;
  tw.Frames(1);
  EXPECT_TRUE(locking->TaptoPlay->activeSelf());
  EXPECT_FALSE(locking->Locked->activeSelf());
  EXPECT_FALSE(locking->Info->activeSelf());
  // One index past the end and one below 0. The last valid state was open, so TaptoPlay must stay
  // visible and Locked hidden, which differs from what a locked entry would give.
  for (int bad : {3, -1}) {
    locking->buttonID = bad;
    tw.Frames(3);
    EXPECT_TRUE(locking->TaptoPlay->activeSelf()) << bad << ": left as it was";
    EXPECT_FALSE(locking->Locked->activeSelf()) << bad;
  }
  EXPECT_TRUE(tw.log().Contains("buttonID 3"));
}

// Builds a grid with as many buttons as the progress tables have levels, so a difference in size
// arises just where a test shrinks the lists. Both mode panels start hidden, and the showing must
// open the one that belongs to EnvID.
class LevelGridTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    DataCentre::ResetToInitialValues();
    GameObject& root = CreateGameObject("LevelSelectionController");
    root.SetActive(false);
    grid = root.AddComponent<LevelSelectionController>();
    grid->EnvironmentMode_01 = &Child("EnvironmentMode_01", root, false);
    grid->EnvironmentMode_02 = &Child("EnvironmentMode_02", root, false);
    grid->container1 = Child("container1", root).AddComponent<RectTransform>();
    grid->container2 = Child("container2", root).AddComponent<RectTransform>();
    grid->Tutorial_LevelSelection = &Child("Tutorial_LevelSelection", root, false);
    Fill(grid->LevelsMode_01, grid->LocksMode_01, *grid->EnvironmentMode_01,
         DataCentre::kLevelsMode01);
    Fill(grid->LevelsMode_02, grid->LocksMode_02, *grid->EnvironmentMode_02,
         DataCentre::kLevelsMode02);
  }
  void TearDown() override { DataCentre::ResetToInitialValues(); }
  // Adds one button and one lock per level in the same pass, so index i means the same level in
  // both lists. The lock is a child of its button.
  static void Fill(std::vector<Ref<GameObject>>& buttons, std::vector<Ref<GameObject>>& locks,
                   GameObject& panel, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      GameObject& b = Child("Level", panel);
      b.AddComponent<Button>();
      buttons.emplace_back(&b);
      locks.emplace_back(&Child("Lock", b));
    }
  }
  // Asks whether the button can be pressed. That is separate from the lock picture, so the tests
  // check both.
  static bool Open(const Ref<GameObject>& b) { return b->GetComponent<Button>()->interactable(); }
  void Show() { grid->gameObject().SetActive(true); }
  void Hide() { grid->gameObject().SetActive(false); }
  LevelSelectionController* grid = nullptr;
};

// Entry 3 holds 2 and must stay locked, which rules out a test for "not zero". Entry 5 holds 1 and
// opens.
TEST_F(LevelGridTest, OnlyAnEntryOfExactlyOneOpensItsLevel) {
  DataCentre::EnvID = 1;
  DataCentre::LevelsMode_01[3] = 2;
  DataCentre::LevelsMode_01[5] = 1;
  Show();
  for (size_t i = 0; i < DataCentre::kLevelsMode01; ++i) {
    // Level 0 is open although this test writes nothing to its entry.
    bool open = i == 0 || i == 5;
    EXPECT_EQ(Open(grid->LevelsMode_01[i]), open) << i;
    EXPECT_EQ(grid->LocksMode_01[i]->activeSelf(), !open) << i;
  }
  EXPECT_TRUE(grid->EnvironmentMode_01->activeSelf());
  EXPECT_FALSE(grid->EnvironmentMode_02->activeSelf());
  // Hiding the grid also switches off the panel itself, so a later showing in another mode does
  // not find the old one still open.
  Hide();
  EXPECT_FALSE(grid->EnvironmentMode_01->activeSelf());
}

// Mode 1 scrolls vertically: its saved offset goes to y and x is fixed at -6.1035. Mode 2 scrolls
// sideways: its saved offset goes to x and y is fixed at 10.88947.
TEST_F(LevelGridTest, EachModeMovesOnlyItsOwnContentToTheSavedOffset) {
  DataCentre::ContainerPos1 = 386;
  DataCentre::ContainerPos2 = -1033;
  // Start positions that match neither saved offset, so an untouched container can be told from a
  // moved one: container1 must still have x = 1 after mode 2 was shown.
  grid->container1->anchoredPosition = {1, 2};
  grid->container2->anchoredPosition = {3, 4};
  DataCentre::EnvID = 2;
  Show();
  EXPECT_FLOAT_EQ(grid->container2->anchoredPosition.x, -1033);
  EXPECT_FLOAT_EQ(grid->container2->anchoredPosition.y, 10.88947f);
  EXPECT_FLOAT_EQ(grid->container1->anchoredPosition.x, 1);
  EXPECT_FALSE(grid->EnvironmentMode_01->activeSelf());
  Hide();
  DataCentre::EnvID = 1;
  Show();
  EXPECT_FLOAT_EQ(grid->container1->anchoredPosition.x, -6.1035f);
  EXPECT_FLOAT_EQ(grid->container1->anchoredPosition.y, 386);
  Hide();
  // Free roam (or no choice) shows neither panel.
  DataCentre::EnvID = 3;
  Show();
  EXPECT_FALSE(grid->EnvironmentMode_01->activeSelf());
  EXPECT_FALSE(grid->EnvironmentMode_02->activeSelf());
}

// Each Load() replaces the values in memory with the saved ones, so whatever survives it must have
// been saved by the grid and not just set.
TEST_F(LevelGridTest, FirstShowingAdvancesTheTutorialAndChoosingALevelSaves) {
  DataCentre::EnvID = 1;
  DataCentre::TutorialState = 0;
  Show();
  EXPECT_EQ(DataCentre::TutorialState, 1);
  EXPECT_TRUE(grid->Tutorial_LevelSelection->activeSelf());
  // An unsaved change, made before loading back the record that the showing wrote.
  DataCentre::CurrentLevel = 7;
  DataCentre::Load();
  EXPECT_EQ(DataCentre::TutorialState, 1) << "saved";
  grid->LoadLevel(0);
  EXPECT_FALSE(grid->Tutorial_LevelSelection->activeSelf());
  // LoadLevel(0) has stored and saved level 0. The unsaved 9 must give way to it on Load().
  DataCentre::CurrentLevel = 9;
  DataCentre::Load();
  EXPECT_EQ(DataCentre::CurrentLevel, 0) << "saved";
}

// The progress table has 30 entries, while the grid is cut to 10 buttons and 4 locks. The showing
// must respect the length of each list separately and log all three counts.
TEST_F(LevelGridTest, AGridShorterThanItsProgressLeavesTheRestOut) {
  DataCentre::EnvID = 2;
  grid->LevelsMode_02.resize(10);
  grid->LocksMode_02.resize(4);
  // With every level open, the last button (9) and the last lock (3) show that the work reached
  // the end of both lists and did not stop at the shorter one.
  DataCentre::LevelsMode_02.fill(1);
  Show();
  EXPECT_TRUE(Open(grid->LevelsMode_02[9]));
  EXPECT_FALSE(grid->LocksMode_02[3]->activeSelf());
  EXPECT_TRUE(tw.log().Contains("10 buttons and 4 locks for 30 levels"));
}

// The button owns three star images, all active at the start, so a result of 0 means that the
// component switched them off.
class LevelStarsTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    DataCentre::ResetToInitialValues();
    GameObject& button = CreateGameObject("LevelsMode_01[2]");
    button.SetActive(false);
    stars = button.AddComponent<LevelStarsShowing>();
    for (int i = 0; i < 3; ++i) stars->ForegroundStars.emplace_back(&Child("Star", button));
  }
  void TearDown() override { DataCentre::ResetToInitialValues(); }
  // Every call is a new showing: activation sets the images, they are counted, and the object is
  // hidden again so that the next call triggers it anew. The images keep their flags between
  // calls, so a case with fewer stars than the one before needs stars switched off as well as on.
  int Lit() {
    stars->gameObject().SetActive(true);
    int lit = 0;
    for (auto& s : stars->ForegroundStars) lit += s->activeSelf() ? 1 : 0;
    stars->gameObject().SetActive(false);
    return lit;
  }
  LevelStarsShowing* stars = nullptr;
};

// For a count of 7 the three images light and no fourth is touched; for -2 none light, although
// the case before left all three on.
TEST_F(LevelStarsTest, LightsTheEarnedStarsOfItsModeAndNoMoreThanItHas) {
  struct Case {
    int env;
    int stars1, stars2;
    int lit;
  };
  // A damaged save's count is clamped to the images; an EnvID other than 1 reads mode 2.
  for (Case c : {Case{1, 0, 3, 0}, Case{1, 1, 0, 1}, Case{1, 3, 0, 3}, Case{1, 7, 0, 3},
                 Case{1, -2, 0, 0}, Case{2, 3, 2, 2}, Case{3, 3, 1, 1}, Case{0, 0, 3, 3}}) {
    DataCentre::EnvID = c.env;
    stars->levelNo = 2;
    // Both tables are filled with different counts, so reading the wrong one shows: env 2 with 3/2
    // must light 2, not 3.
    DataCentre::LevelsStar_01[2] = c.stars1;
    DataCentre::LevelsStar_02[2] = c.stars2;
    EXPECT_EQ(Lit(), c.lit) << "env " << c.env << " stars " << c.stars1 << "/" << c.stars2;
  }
}

// Level 110 lies past the end of mode 1's star table and -1 before its start. Both must light
// nothing, and the log must name level 110.
TEST_F(LevelStarsTest, ALevelBeyondTheModeShowsNoStars) {
  DataCentre::EnvID = 1;
  DataCentre::LevelsStar_02.fill(3);
  for (int level : {110, -1}) {
    stars->levelNo = level;
    EXPECT_EQ(Lit(), 0) << level;
  }
  DataCentre::EnvID = 2;
  // The limit here is the length of the star table, not the 30 levels of mode 2's grid, so level
  // 40 still lights its three stars.
  stars->levelNo = 40;  // within the 51 stars of mode 2
  EXPECT_EQ(Lit(), 3);
  EXPECT_TRUE(tw.log().Contains("level 110 is beyond"));
}

}  // namespace
