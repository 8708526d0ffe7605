// The main menu, the settings panel, the pause screen and the back key of the front screens.

#include <gtest/gtest.h>

#include "driving/free_mode_controller.h"
#include "driving/pause_menu_controller.h"
#include "menu/back_key_button.h"
#include "menu/menu_manager.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "progress/data_centre.h"
#include "shell/main_menu_controller.h"
#include "shell/settings_menu_controller.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// The flag gives the child its starting state. Tests often pick the opposite of what they expect,
// so that a passing check proves a change.
GameObject& Child(const char* name, GameObject& parent, bool active = true) {
  GameObject& go = CreateGameObject(name, &parent.transform());
  go.SetActive(active);
  return go;
}

// The time scale is global just like DataCentre. The menu and pause tests set it to 0, and without
// the reset to 1 the next test would start with a stopped clock.
class FrontScreensTest : public testing_support::WorldTest {
 protected:
  void SetUp() override { DataCentre::ResetToInitialValues(); }
  void TearDown() override {
    DataCentre::ResetToInitialValues();
    Time::timeScale = 1.0f;
  }
};

// Activating the menu loads the saved record, fills in the texts, restarts the clock and forgets
// the previous menu, all before the call returns; no frame runs before the checks.
TEST_F(FrontScreensTest, MainMenuShowsTheSavedRecordAndRunsTheClock) {
  DataCentre::Coins = 1200;
  DataCentre::Score = 340;
  DataCentre::TotalStars = 12;
  // Saved before the change below. The showing must bring back 1200, not 99999.
  DataCentre::Save();
  DataCentre::Coins = 99999;  // an unsaved change, undone by the showing
  Time::timeScale = 0.0f;
  GameObject& root = CreateGameObject("MainMenuController");
  root.SetActive(false);
  auto* menu = root.AddComponent<MainMenuController>();
  menu->TotalCashText = Child("TotalCashText", root).AddComponent<Text>();
  menu->TotalScoreText = Child("TotalScoreText", root).AddComponent<Text>();
  menu->TotalStarText = Child("TotalStarText", root).AddComponent<Text>();
  menu->Env01 = &Child("Env01", root, false);
  menu->Env01Lock = &Child("Env01Lock", root);
  menu->ExitPopUp = &Child("ExitPopUp", root, false);
  GameObject& other = CreateGameObject("Other");
  // A previous menu is set first, so that its absence after the showing means the menu cleared it.
  menu->setPreviousMenu(other.AddComponent<MainMenuController>());
  root.SetActive(true);
  EXPECT_EQ(menu->TotalCashText->text, "1200");
  EXPECT_EQ(menu->TotalScoreText->text, "340");
  EXPECT_EQ(menu->TotalStarText->text, "12");
  EXPECT_EQ(DataCentre::Coins, 1200);
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
  EXPECT_FALSE(menu->getPreviousMenu()) << "the back key has nowhere to go";
  EXPECT_TRUE(menu->Env01->activeSelf());
  EXPECT_FALSE(menu->Env01Lock->activeSelf());
  EXPECT_TRUE(tw.log().Contains("Value of Tut State= 0"));

  // The garage flag is not saved; the start button's choice is.
  menu->Garage_btnClik();
  EXPECT_TRUE(DataCentre::garage_btn);
  // The garage button has just set the flag, so this shows that the start button clears it as well
  // as choosing mode 1.
  menu->StartBtn_Click();
  EXPECT_FALSE(DataCentre::garage_btn);
  EXPECT_EQ(DataCentre::EnvID, 1);

  menu->QuitGameButton();
  EXPECT_TRUE(menu->ExitPopUp->activeSelf());
  menu->NoButton();
  EXPECT_FALSE(menu->ExitPopUp->activeSelf());
  EXPECT_FALSE(Device::QuitRequested());
  // The request is recorded by Device and the test runs on. QuitGameButton() opens the popup and
  // NoButton() closes it, and neither asks to quit.
  menu->YesButton();
  EXPECT_TRUE(Device::QuitRequested());
}

// Four buttons are pressed but three links open: the developer page for More(), then the first and
// fourth app links. RateUs() opens nothing here.
TEST_F(FrontScreensTest, StoreLinksLeaveAsConfiguredAndAnUnknownOneStaysHome) {
  GameObject& root = CreateGameObject("MainMenuController");
  auto* menu = root.AddComponent<MainMenuController>();
  // Links opened earlier may still be in the list, so the test counts from its present length.
  size_t before = Device::OpenedURLs().size();
  menu->More();
  menu->OtherAppLink1();
  menu->OtherAppLink4();
  menu->RateUs();
  const auto& opened = Device::OpenedURLs();
  ASSERT_EQ(opened.size(), before + 3);
  EXPECT_NE(opened[before].find("developer"), std::string::npos) << opened[before];
  EXPECT_NE(opened[before + 1].find("offroad"), std::string::npos) << opened[before + 1];
  EXPECT_NE(opened[before + 2].find("bike"), std::string::npos) << opened[before + 2];
}

// All the buttons start visible, so each one found hidden was hidden by the panel.
class SettingsTest : public FrontScreensTest {
 protected:
  void SetUp() override {
    FrontScreensTest::SetUp();
    GameObject& root = CreateGameObject("settingPanel");
    root.SetActive(false);
    panel = root.AddComponent<SettingsMenuController>();
    panel->MusicON = &Child("MusicON", root);
    panel->MusicOFF = &Child("MusicOFF", root);
    panel->SoundON = &Child("SoundON", root);
    panel->SoundOFF = &Child("SoundOFF", root);
    panel->QBormal = &Child("QBormal", root);
    panel->Qhigh = &Child("Qhigh", root);
    panel->QLow = &Child("QLow", root);
    panel->Steering = &Child("Steering", root);
    panel->ArrowButtons = &Child("ArrowButtons", root);
  }
  // Switched off first, because activating an object that is already active would not count as a
  // new showing.
  void Reshow() {
    panel->gameObject().SetActive(false);
    panel->gameObject().SetActive(true);
  }
  SettingsMenuController* panel = nullptr;
};

// Each music and sound button shown is the action on offer, not the current state: while music
// plays MusicOFF is visible, and after switching it off MusicON is. Likewise, with the arrows
// chosen the Steering button shows.
TEST_F(SettingsTest, EachSettingIsSavedAtOnceAndShownOnTheNextShowing) {
  Reshow();
  EXPECT_TRUE(panel->MusicOFF->activeSelf());
  EXPECT_FALSE(panel->MusicON->activeSelf());
  // A volume other than the default, so that the last check can tell the fixed 0.6 from a restored
  // 0.3.
  DataCentre::MUSIC = 0.3f;
  panel->MusicOFF_Method();
  EXPECT_FLOAT_EQ(DataCentre::MUSIC, 0.0f);
  panel->SoundOOF_Method();
  panel->ControllButton_Method();
  // Wipes the values in memory, so that what Load() brings back can only come from the save each
  // button made.
  DataCentre::ResetToInitialValues();
  DataCentre::Load();
  EXPECT_FALSE(DataCentre::isMusic);
  EXPECT_FLOAT_EQ(DataCentre::MUSIC, 0.0f);
  EXPECT_FALSE(DataCentre::isSound);
  EXPECT_TRUE(DataCentre::isControl_Arrow);
  Reshow();
  EXPECT_TRUE(panel->MusicON->activeSelf());
  EXPECT_FALSE(panel->MusicOFF->activeSelf());
  EXPECT_TRUE(panel->SoundON->activeSelf());
  EXPECT_TRUE(panel->Steering->activeSelf());
  EXPECT_FALSE(panel->ArrowButtons->activeSelf());
  // On again restores 0.6, not the volume set before.
  panel->MusicON_Method();
  EXPECT_FLOAT_EQ(DataCentre::MUSIC, 0.6f);
}

// Index 0, 1 and 2 set engine level 1, 3 and 5. Unlike the music and sound buttons, the one
// visible here stands for the current choice.
TEST_F(SettingsTest, QualityIndexMapsToTheEngineLevelAndAnUnknownOneChangesNothing) {
  struct Case {
    int index;
    int engineLevel;
    const char* shown;
  };
  // Each button shown names the level in use: low, normal, high in increasing engine level.
  for (Case c : {Case{0, 1, "QLow"}, Case{1, 3, "QBormal"}, Case{2, 5, "Qhigh"}}) {
    panel->QualitySetter_Method(c.index);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.engineLevel) << c.index;
    Reshow();
    // Compares object names, so the names given in SetUp must match the strings in the table
    // exactly, QBormal included.
    for (const auto* b : {&panel->QBormal, &panel->Qhigh, &panel->QLow})
      EXPECT_EQ((*b)->activeSelf(), (*b)->name == c.shown) << c.index << " " << (*b)->name;
  }
  // The 7 is stored and saved as it is, but maps to no engine level. The engine therefore keeps
  // the 5 set by index 2, both now and at the next showing.
  panel->QualitySetter_Method(7);
  EXPECT_EQ(DataCentre::Quality_Level, 7);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
  Reshow();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
  EXPECT_TRUE(panel->Qhigh->activeSelf()) << "the buttons stay as they were";
  EXPECT_FALSE(panel->QLow->activeSelf());
  EXPECT_FALSE(panel->QBormal->activeSelf());
  DataCentre::Load();
  EXPECT_EQ(DataCentre::Quality_Level, 7) << "saved";
}

// The screen stays inactive during the setup, so the pause begins when a test activates it.
class PauseTest : public FrontScreensTest {
 protected:
  void SetUp() override {
    FrontScreensTest::SetUp();
    GameObject& root = CreateGameObject("PauseMenuController");
    root.SetActive(false);
    pause = root.AddComponent<PauseMenuController>();
    pause->TotalCoinsText = Child("TotalCoinsText", root).AddComponent<Text>();
  }
  PauseMenuController* pause = nullptr;
};

// Showing the screen stops the clock and the sound together, but they come back in two steps:
// Resume() starts the clock and returns the controls, and hiding the screen releases the sound.
TEST_F(PauseTest, HoldsTheClockAndTheSoundAndResumeReleasesThem) {
  GameObject& free = CreateGameObject("freemodeController");
  auto* roam = free.AddComponent<freemodeController>();
  GameObject& controls = CreateGameObject("CarControlsHUD");
  roam->CarControlsHUD = &controls;
  DataCentre::Coins = 75;
  pause->gameObject().SetActive(true);
  EXPECT_FLOAT_EQ(Time::timeScale, 0.0f);
  EXPECT_TRUE(Audio::pause());
  // Frames go on with the time scale at 0, so the screen can still hide the controls. The scale
  // must be 0 afterwards too.
  tw.Frames(2);
  EXPECT_FALSE(controls.activeSelf()) << "free roam has no level run: its own controls hide";
  EXPECT_EQ(pause->TotalCoinsText->text, "75");
  EXPECT_FLOAT_EQ(Time::timeScale, 0.0f);
  pause->Resume();
  EXPECT_TRUE(controls.activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
  EXPECT_TRUE(Audio::pause()) << "sound waits for the screen to hide";
  pause->gameObject().SetActive(false);
  EXPECT_FALSE(Audio::pause());
}

// A mode's number is not always its build index: modes 1 and 2 load index 1 and 2, but index 3 is
// the main menu and mode 3 needs index 4.
TEST_F(PauseTest, RestartLoadsTheBuildIndexOfTheMode) {
  struct Case {
    int env;
    const char* scene;
  };
  // The scenes are added in build order, starting with index 0. Changing the order of these lines
  // changes what Restart() loads.
  tw.AddScene("Startup", [] {});
  tw.AddScene("GamePlay01", [] {});
  tw.AddScene("GamePlay02", [] {});
  tw.AddScene("MainMenu", [] {});
  tw.AddScene("FreeRoam", [] {});
  CreateGameObject("MenuManager").AddComponent<MenuManager>();
  // Keeps the pause screen alive through the scene changes, since the same pointer is used for
  // every case.
  DontDestroyOnLoad(&pause->gameObject());
  for (Case c : {Case{1, "GamePlay01"}, Case{2, "GamePlay02"}, Case{3, "FreeRoam"}}) {
    DataCentre::EnvID = c.env;
    // Stops the clock as a pause would. Restart() must set it going at once, before the new scene
    // is there.
    Time::timeScale = 0.0f;
    pause->Restart();
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    // Leaves the load enough time to finish before the active scene is read.
    tw.Advance(3.0f);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), c.scene) << c.env;
  }
  DataCentre::EnvID = 0;
  pause->Restart();
  tw.Advance(3.0f);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "FreeRoam") << "no mode, no load";
}

class BackKeyTest : public FrontScreensTest {};

// A press has to pass two conditions: the button's screen is the manager's TopStack, and the
// button is interactable. Each is broken in turn, and the count must stay at 1.
TEST_F(BackKeyTest, PressesItsButtonOnlyWhileItsScreenIsOnTop) {
  // Needed for the queued keys and pad buttons to reach the frames.
  tw.world().AddSystem<InputSystem>();
  auto* manager = CreateGameObject("MenuManager").AddComponent<MenuManager>();
  GameObject& screenObject = CreateGameObject("Screen");
  auto* screen = screenObject.AddComponent<MainMenuController>();
  GameObject& other = CreateGameObject("Other");
  auto* otherScreen = other.AddComponent<PauseMenuController>();
  other.SetActive(false);
  GameObject& buttonObject = Child("Back", screenObject);
  auto* button = buttonObject.AddComponent<Button>();
  int presses = 0;
  button->onClick.AddListener([&] { ++presses; });
  // Sits on the same object as the Button it presses; screen is what it compares with the top of
  // the stack.
  buttonObject.AddComponent<BackKeyButton>()->screen = screen;

  // Press and release fall in separate frames. Without the release, the next call would find the
  // key still held instead of newly pressed.
  auto escape = [&] {
    Input::QueueKey(KeyCode::Escape, true);
    tw.Frames(1);
    Input::QueueKey(KeyCode::Escape, false);
    tw.Frames(1);
  };
  manager->TopStack = screen;
  escape();
  EXPECT_EQ(presses, 1);
  // The button's own screen is still active here, so it is the stack that decides and not
  // visibility.
  manager->TopStack = otherScreen;
  escape();
  EXPECT_EQ(presses, 1) << "another screen is on top";
  manager->TopStack = screen;
  button->SetInteractable(false);
  escape();
  EXPECT_EQ(presses, 1) << "an inert button is not pressed";
  button->SetInteractable(true);
  // The pad's East button goes the same way as Escape and takes the count from 1 to 2. It is not
  // released, as nothing follows.
  Input::QueueGamepadButton(GamepadButton::East, true);
  tw.Frames(1);
  EXPECT_EQ(presses, 2) << "the pad's back button";
}

}  // namespace
