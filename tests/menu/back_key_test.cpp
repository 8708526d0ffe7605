// The back key's one owner: which screen's back step a press runs, the buttons that stand in
// for a screen's back step, and no memory of one world's presses in the next.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "driving/free_time_controller.h"
#include "driving/hud_menu_controller.h"
#include "driving/level_complete_controller.h"
#include "driving/level_fail_controller.h"
#include "driving/pause_menu_controller.h"
#include "driving/revive_panel_script.h"
#include "garage/vehical_selection_controller.h"
#include "garage/weapon_selection.h"
#include "menu/back_key_button.h"
#include "menu/loading_script.h"
#include "menu/menu_manager.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "rewards/daily_reward_controller.h"
#include "selection/evirement_selection.h"
#include "selection/level_selection_controller.h"
#include "shell/main_menu_controller.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// It adds nothing to the base screen but a class of its own. WentBack compares classes, so the top
// can match this one only if the opener itself came up.
class Opener : public IMenuController {};

class BackKeyFixture : public WorldTest {
 protected:
  // Input state is static and outlives a test, so it is cleared here and again in TearDown.
  void SetUp() override {
    Input::Reset();
    tw.world().AddSystem<InputSystem>();
    manager = CreateGameObject("MenuManager").AddComponent<MenuManager>();
    GameObject& openerObject = CreateGameObject("Opener");
    opener = openerObject.AddComponent<Opener>();
    // Hidden from the start, so finding it active later proves that a back step showed it.
    openerObject.SetActive(false);
  }
  void TearDown() override { Input::Reset(); }

  // The key goes down for one frame and up the next, as `press` does.
  void PressKey(KeyCode key) {
    Input::QueueKey(key, true);
    tw.Frames(1);
    // Without the release the key would stay down, and a second PressKey in the same test would
    // not be a new press.
    Input::QueueKey(key, false);
    tw.Frames(1);
  }
  void PressPad(GamepadButton button) {
    Input::QueueGamepadButton(button, true);
    tw.Frames(1);
    Input::QueueGamepadButton(button, false);
    tw.Frames(1);
  }

  // `screen` on top, opened by the opener.
  void OnTop(IMenuController* screen) {
    screen->setPreviousMenu(opener);
    manager->TopStack = screen;
    // The screen gets a frame on top before any key is queued, so the press meets a settled top.
    tw.Frames(1);
  }
  bool WentBack() const { return IMenuController::SameClass(manager->TopStack, opener); }

  MenuManager* manager = nullptr;
  Opener* opener = nullptr;
};

// What the back key does on each of the game's screens when it is on top and has a screen
// to go back to: only a screen without a per-frame step of its own goes back.
enum class OnBack { Nothing, GoesBack, Cancels };

// Each screen is a C++ type of its own, so the row keeps a function that adds it and one table can
// hold them all.
struct ScreenRow {
  const char* name;
  std::function<IMenuController*(GameObject&)> add;
  OnBack expected;
};

// googletest finds this by argument-dependent lookup and prints the name in failures in place of
// the raw bytes of the struct.
void PrintTo(const ScreenRow& row, std::ostream* out) { *out << row.name; }

template <typename T>
ScreenRow Row(const char* name, OnBack expected) {
  // The lambda captures nothing; T alone fixes which component it adds, and the result is handed
  // back as the base pointer.
  return {name, [](GameObject& go) -> IMenuController* { return go.AddComponent<T>(); }, expected};
}

class BackKeyScreens : public BackKeyFixture, public ::testing::WithParamInterface<ScreenRow> {};

// Each outcome leaves its own pattern in the three checks: GoesBack gives true, true, false;
// Cancels gives false, false, true; Nothing gives three times false. A screen that did both, or
// the wrong one, fails at least one check.
TEST_P(BackKeyScreens, OnlyScreensWithoutAStepOfTheirOwnGoBack) {
  const ScreenRow& row = GetParam();
  GameObject& go = CreateGameObject(row.name);
  IMenuController* screen = row.add(go);
  OnTop(screen);
  // Cleared after the set-up frame, so a "level fail" line found below was logged from the press
  // onwards.
  tw.log().Clear();
  PressKey(KeyCode::Escape);
  // A switch shows its target a frame after it is asked for, so the opener's active state is read
  // only after these frames.
  tw.Frames(2);
  EXPECT_EQ(WentBack(), row.expected == OnBack::GoesBack);
  EXPECT_EQ(opener->gameObject().activeSelf(), row.expected == OnBack::GoesBack);
  EXPECT_EQ(tw.log().Contains("level fail"), row.expected == OnBack::Cancels);
}

// The last argument names each test after its row, so row names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryScreen, BackKeyScreens,
    ::testing::Values(Row<IMenuController>("IMenuController", OnBack::GoesBack),
                      Row<RevivePanelScript>("RevivePanelScript", OnBack::Cancels),
                      Row<MainMenuController>("MainMenuController", OnBack::Nothing),
                      Row<DailyRewardController>("DailyRewardController", OnBack::Nothing),
                      Row<VehicalSelectionController>("VehicalSelectionController",
                                                      OnBack::Nothing),
                      Row<EvirementSelection>("EvirementSelection", OnBack::Nothing),
                      Row<FreeTimeController>("FreeTimeController", OnBack::Nothing),
                      Row<HUDMenuController>("HUDMenuController", OnBack::Nothing),
                      Row<LevelCompleteController>("LevelCompleteController", OnBack::Nothing),
                      Row<LevelFailController>("LevelFailController", OnBack::Nothing),
                      Row<LevelSelectionController>("LevelSelectionController", OnBack::Nothing),
                      Row<LoadingScript>("LoadingScript", OnBack::Nothing),
                      Row<PauseMenuController>("PauseMenuController", OnBack::Nothing),
                      Row<WeaponSelection>("WeaponSelection", OnBack::Nothing)),
    [](const ::testing::TestParamInfo<ScreenRow>& info) { return std::string(info.param.name); });

class BackKeyRouting : public BackKeyFixture {};

// WentBack would already be true in the first half, where the opener is the top, so that half
// looks at whether the screen is still active.
TEST_F(BackKeyRouting, OnlyTheTopScreenGoesBackAndAPadsBOrBackCountsAsTheKey) {
  GameObject& go = CreateGameObject("Screen");
  auto* screen = go.AddComponent<IMenuController>();
  screen->setPreviousMenu(opener);
  manager->TopStack = opener;  // the screen is shown but not on top
  tw.Frames(1);
  PressKey(KeyCode::Escape);
  EXPECT_TRUE(go.activeSelf()) << "a screen that is not on top stays";
  for (GamepadButton pad : {GamepadButton::East, GamepadButton::Back}) {
    // The previous pass ended with the screen hidden and the opener shown; both are put back so
    // that the second pad button has to do the work again.
    go.SetActive(true);
    opener->gameObject().SetActive(false);
    OnTop(screen);
    PressPad(pad);
    tw.Frames(1);
    EXPECT_TRUE(WentBack()) << "pad button " << static_cast<int>(pad);
    EXPECT_FALSE(go.activeSelf());
  }
}

// Stretched over the parent, the two close buttons cover the same area, and what tells them apart
// is their order among the children.
GameObject& CanvasChild(const char* name, Transform& parent) {
  GameObject& go = CreateGameObject(name, &parent);
  go.AddComponent<RectTransform>()->Stretch();
  return go;
}

// The main menu does nothing of its own on the back key, so the counts come from the buttons
// alone. They go from popup 1, panel 0 to panel 1 once the popup is hidden, and stay there once
// the panel's button is inert.
TEST_F(BackKeyRouting, OneStrokePressesOneButtonTheTopMostOfThoseThatCan) {
  GameObject& screenObject = CreateGameObject("Garage");
  auto* screen = screenObject.AddComponent<MainMenuController>();
  GameObject& canvas = CreateGameObject("Canvas", &screenObject.transform());
  canvas.AddComponent<Canvas>();
  int panelPresses = 0, popupPresses = 0;
  // Each listener keeps a reference to its counter, so the counters must live as long as the
  // buttons can be pressed.
  auto backButton = [&](const char* name, int& count) {
    GameObject& go = CanvasChild(name, canvas.transform());
    auto* button = go.AddComponent<Button>();
    button->onClick.AddListener([&count] { ++count; });
    go.AddComponent<BackKeyButton>()->screen = screen;
    return &go;
  };
  GameObject* panel = backButton("PanelClose", panelPresses);
  GameObject* popup = backButton("PopupClose", popupPresses);  // later: drawn over the panel
  manager->TopStack = screen;
  tw.Frames(1);
  PressKey(KeyCode::Escape);
  EXPECT_EQ(popupPresses, 1);
  EXPECT_EQ(panelPresses, 0) << "one stroke, one button";
  popup->SetActive(false);
  PressKey(KeyCode::Escape);
  EXPECT_EQ(panelPresses, 1);
  panel->GetComponent<Button>()->SetInteractable(false);
  PressKey(KeyCode::Escape);
  EXPECT_EQ(panelPresses, 1) << "an inert button is not pressed";
}

// The same test twice in one process: the second run must not meet the first one's presses.
class BackKeyTwice : public BackKeyFixture, public ::testing::WithParamInterface<int> {};

// The parameter is never read. A press remembered in static state from run 1 would leave the count
// at 0 in run 2.
TEST_P(BackKeyTwice, AButtonIsPressedInEveryFreshWorld) {
  GameObject& screenObject = CreateGameObject("Screen");
  auto* screen = screenObject.AddComponent<MainMenuController>();
  GameObject& buttonObject = CreateGameObject("Back", &screenObject.transform());
  auto* button = buttonObject.AddComponent<Button>();
  int presses = 0;
  button->onClick.AddListener([&] { ++presses; });
  buttonObject.AddComponent<BackKeyButton>()->screen = screen;
  manager->TopStack = screen;
  tw.Frames(1);
  PressKey(KeyCode::Escape);
  EXPECT_EQ(presses, 1);
}

// Two values give two runs, each with a newly built fixture, while static data carries over from
// one to the other.
INSTANTIATE_TEST_SUITE_P(InOneProcess, BackKeyTwice, ::testing::Values(1, 2));

}  // namespace
