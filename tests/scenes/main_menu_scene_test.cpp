// The "MainMenu" scene: the front screens built with the names scripts rely on, wired
// main menu -> mode screen -> level grid and back, the grid in pages the result screen's
// offsets land on, and the selected vehicle on the turntable.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

#include "garage/vehical_selection_controller.h"
#include "menu/menu_manager.h"
#include "platform/device.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/ui_scroll.h"
#include "progress/data_centre.h"
#include "scenes/scene_table.h"
#include "selection/evirement_selection.h"
#include "selection/level_selection_controller.h"
#include "shell/main_menu_controller.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Opening the menu is a separate step from SetUp, because some tests must change the clock or the
// saved record before the scene loads.
class MainMenuSceneTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    DataCentre::ResetToInitialValues();
    scenes::RegisterScenes();
  }
  void TearDown() override { DataCentre::ResetToInitialValues(); }
  void Open() {
    tw.world().LoadFirstScene();
    tw.Advance(1.0f);
    ASSERT_EQ(SceneManager::GetActiveSceneName(), "MainMenu");
  }
  // Gives null both when no active object has the name and when it has no Button, so the same
  // helper can check that a button is absent.
  static Button* ButtonNamed(const char* name) {
    GameObject* go = GameObject::Find(name);
    return go ? go->GetComponent<Button>() : nullptr;
  }
  void Click(const char* name) {
    Button* b = ButtonNamed(name);
    // A failed ASSERT leaves this helper but not the test that called it, so later checks still
    // run and may fail in turn.
    ASSERT_NE(b, nullptr) << name;
    b->Press();
    tw.Advance(0.5f);
  }
};

TEST_F(MainMenuSceneTest, FrontScreensGoForwardAndBackThroughTheMenuStack) {
  Open();
  auto* menus = MenuManager::Instance();
  ASSERT_NE(menus, nullptr);
  // The cast tells which screen is on top by its controller type; a different screen or an empty
  // stack both give null.
  EXPECT_NE(dynamic_cast<MainMenuController*>(menus->TopStack.Get()), nullptr);
  for (const char* name :
       {"StartBtn_Click", "Garage_btnClik", "Setting_BtnClick", "freecoins_BtnClick",
        "ShowLeaderboard", "ShowAhievements", "QuitGameButton", "RateUs", "More", "OtherAppLink1",
        "OtherAppLink4", "signinbtn_click", "DailyRewardButton"})
    EXPECT_NE(ButtonNamed(name), nullptr) << name;
  Click("StartBtn_Click");
  EXPECT_NE(dynamic_cast<EvirementSelection*>(menus->TopStack.Get()), nullptr);
  Click("Environment01");
  auto* grid = dynamic_cast<LevelSelectionController*>(menus->TopStack.Get());
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->LevelsMode_01.size(), DataCentre::kLevelsMode01);
  EXPECT_EQ(grid->LevelsMode_02.size(), DataCentre::kLevelsMode02);
  // The two back buttons differ in the case of their first letter: this one belongs to the level
  // grid, and "BackButtonEnabled" further down to the mode screen. Object lookup has to keep
  // telling them apart.
  Click("backButtonEnabled");
  EXPECT_NE(dynamic_cast<EvirementSelection*>(menus->TopStack.Get()), nullptr);
  Click("BackButtonEnabled");
  EXPECT_NE(dynamic_cast<MainMenuController*>(menus->TopStack.Get()), nullptr);
}

TEST_F(MainMenuSceneTest, GarageHasEachBrowsableVehicleWithItsOwnModel) {
  tw.world().LoadFirstScene();
  tw.Frames(3);
  // The garage is still hidden behind the main menu here, so the search has to include inactive
  // objects.
  auto* garage = FindObjectOfType<VehicalSelectionController>(true);
  ASSERT_NE(garage, nullptr);
  const int n = VehicalSelectionController::kBrowsable;
  // The lists run in parallel, with one index standing for the same vehicle in all of them. These
  // sizes are asserted, not just expected, because the loop below indexes by vehicle and would run
  // past the end of a short list.
  ASSERT_EQ(static_cast<int>(garage->_allVehicals.size()), n);
  ASSERT_EQ(static_cast<int>(garage->Properties.size()), n);
  ASSERT_EQ(static_cast<int>(garage->BuyVehicleButtons.size()), n);
  ASSERT_EQ(static_cast<int>(garage->upgrade_Buttons.size()), n);
  for (auto* bars : {&garage->speedFillBar, &garage->accelFillBar, &garage->nitroFillBar,
                     &garage->handFillBar, &garage->brackeFillBar})
    ASSERT_EQ(static_cast<int>(bars->size()), n);
  for (int i = 0; i < n; ++i) {
    ASSERT_TRUE(garage->_allVehicals[i]) << i;
    Transform& slot = garage->_allVehicals[i]->transform();
    // Exactly one model per slot: a second would be drawn through the first, and none would leave
    // the slot empty.
    ASSERT_EQ(slot.childCount(), 1) << i;
    EXPECT_EQ(slot.GetChild(0)->gameObject().name, "Vehicle_0" + std::to_string(i));
    // The price text is reached by position, not by name, so it has to stay the first child of its
    // buy button.
    Transform* price = garage->BuyVehicleButtons[i]->transform().GetChild(0);
    ASSERT_NE(price, nullptr);
    EXPECT_NE(price->gameObject().GetComponent<Text>(), nullptr) << "price text of " << i;
  }
  EXPECT_TRUE(garage->freeCoinsController);
  EXPECT_TRUE(garage->Congratulation_Panel);
}

// Every page offset of the result screen shows the three rows of the next levels whole, and
// the two ends of each grid are where the scroll view's clamp stops.
TEST_F(MainMenuSceneTest, SavedOffsetsShowTheNextLevelsWhole) {
  Open();
  Click("StartBtn_Click");
  Click("Environment01");
  auto* grid = FindObjectOfType<LevelSelectionController>();
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(grid->container1);
  auto* view = ScrollRect::Above(&grid->container1->gameObject());
  ASSERT_NE(view, nullptr);
  // Pairs a saved offset of the grid with the levels it must bring into view. A larger offset
  // moves the content up and shows later levels.
  struct Page {
    float offset;
    int firstLevel;  // 0-based index of the first level the page must show
  };
  // The steps between pages are uneven, 571 from the first to the second and 618 to the third, so
  // each offset is listed and not calculated. The last page starts at index 95 and its fifteen
  // levels end at 109, the last of the 110.
  for (Page p : {Page{-1942, 0}, Page{-1371, 15}, Page{-753, 30}, Page{-169, 45}, Page{386, 60},
                 Page{981, 75}, Page{1602, 90}, Page{1803, 95}}) {
    grid->container1->anchoredPosition = {LevelSelectionController::kContainer1X, p.offset};
    // The scroll view gets two frames to pull the content back if the offset lies outside its
    // range; the next check shows that it did not.
    tw.Frames(2);
    EXPECT_FLOAT_EQ(grid->container1->anchoredPosition.y, p.offset) << "within the clamp";
    Rect inside = view->viewRect();
    for (int i = p.firstLevel; i < p.firstLevel + 15 && i < 110; ++i) {
      Rect r = ScreenBoxOf(PlacementOf(*grid->LevelsMode_01[size_t(i)]));
      // Half a pixel of slack on each side absorbs rounding in the scaled layout, while a tile
      // that is visibly cut still fails.
      EXPECT_TRUE(r.x >= inside.x - 0.5f && r.xMax() <= inside.xMax() + 0.5f &&
                  r.y >= inside.y - 0.5f && r.yMax() <= inside.yMax() + 0.5f)
          << "offset " << p.offset << " level " << i + 1;
    }
  }
  // A normalized position of 1 is the top of the grid, and it must land on the same offset as the
  // first page, -1942.
  view->SetVerticalNormalizedPosition(1.0f);
  tw.Frames(1);
  EXPECT_NEAR(grid->container1->anchoredPosition.y, -1942, 0.5f) << "the top";
}

// The settings panel's graphics button names the level in use and steps low, normal, high,
// each costing more to draw than the one before.
TEST_F(MainMenuSceneTest, GraphicsButtonStepsLowNormalHighInIncreasingCost) {
  Open();
  Click("Setting_BtnClick");
  // Looks for the one active button among the three. It goes through all the names instead of
  // stopping at the first hit, so that two buttons showing together are noticed.
  auto shown = []() -> GameObject* {
    GameObject* found = nullptr;
    for (const char* name : {"QLow", "QBormal", "Qhigh"}) {
      GameObject* go = GameObject::Find(name);
      if (!go) continue;
      EXPECT_EQ(found, nullptr) << "one graphics button at a time";
      found = go;
    }
    return found;
  };
  // A button without a Caption child, or whose caption has no Text, gives an empty string instead
  // of a null access, and the comparison in the loop then reports it.
  auto caption = [](GameObject* button) {
    Transform* c = button->transform().Find("Caption");
    return c && c->gameObject().GetComponent<Text>() ? c->gameObject().GetComponent<Text>()->text
                                                     : std::string();
  };
  // One stop of the cycle. The record keeps index 0, 1 or 2, while the engine's level for it is 1,
  // 3 or 5, so the two numbers must not be mixed up. The last stop repeats the first and so proves
  // that the cycle closes after three presses.
  struct Step {
    const char* caption;
    int index;
    int engineLevel;
  };
  // A fresh record is at normal; pressing moves on to the next level.
  const Step steps[] = {{"NORMAL", 1, 3}, {"HIGH", 2, 5}, {"LOW", 0, 1}, {"NORMAL", 1, 3}};
  RenderSettings seen[3];
  for (const Step& step : steps) {
    // Looked up again at each step, because a press replaces the active button with another
    // object.
    GameObject* button = shown();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(caption(button), step.caption);
    EXPECT_EQ(DataCentre::Quality_Level, step.index) << step.caption;
    EXPECT_EQ(QualitySettings::GetQualityLevel(), step.engineLevel) << step.caption;
    // The settings are copied before the press, which already switches to the next level.
    seen[step.index] = QualitySettings::current();
    Click(button->name.c_str());
  }
  const RenderSettings &low = seen[0], &normal = seen[1], &high = seen[2];
  // Not every setting has to rise at both steps: resolution is compared between low and normal,
  // and antialiasing between normal and high. Draw distance and particle density must grow at
  // each.
  EXPECT_LT(low.resolutionScale, normal.resolutionScale);
  EXPECT_LT(low.drawDistance, normal.drawDistance);
  EXPECT_LT(normal.drawDistance, high.drawDistance);
  EXPECT_LT(low.particleDensity, normal.particleDensity);
  EXPECT_LT(normal.particleDensity, high.particleDensity);
  EXPECT_LT(normal.msaaSamples, high.msaaSamples);
  EXPECT_TRUE(!low.textures && normal.textures && high.textures);
}

// The links to the maker's other apps appear from the configured release date on.
TEST_F(MainMenuSceneTest, OtherAppLinksWaitForTheReleaseDate) {
  std::tm before{};
  // std::tm counts years from 1900 and months from 0, so a month of 2 is the third one.
  before.tm_year = 2019 - 1900;
  before.tm_mon = 2;
  before.tm_mday = 14;
  before.tm_hour = 12;
  // A negative value leaves it to mktime to work out whether daylight saving time applies.
  before.tm_isdst = -1;
  // The clock is moved before the menu opens, so that the menu comes up on the earlier day.
  Device::SetNow(std::chrono::system_clock::from_time_t(std::mktime(&before)));
  Open();
  EXPECT_EQ(ButtonNamed("OtherAppLink1"), nullptr);
  // Shows that the menu did load; without this check a scene that failed to build would also have
  // no link button.
  EXPECT_NE(ButtonNamed("StartBtn_Click"), nullptr);
}

// The main menu's garage button opens the garage as a shop; a level button opens it with its
// play button, for the level chosen.
TEST_F(MainMenuSceneTest, TheGarageIsAShopFromTheMenuAndTheWayIntoALevelFromTheGrid) {
  Open();
  auto* menus = MenuManager::Instance();
  ASSERT_NE(menus, nullptr);
  Click("Garage_btnClik");
  auto* garage = dynamic_cast<VehicalSelectionController*>(menus->TopStack.Get());
  ASSERT_NE(garage, nullptr);
  ASSERT_TRUE(garage->PlayButton);
  // Reached from the main menu there is no level chosen to play, so the button must be out of
  // sight, whether it is hidden itself or through a parent.
  EXPECT_FALSE(garage->PlayButton->activeInHierarchy());
  garage->SwitchPreviousMenu();
  tw.Advance(0.5f);
  EXPECT_NE(dynamic_cast<MainMenuController*>(menus->TopStack.Get()), nullptr);

  Click("StartBtn_Click");
  Click("Environment01");
  Click("LevelsMode_01[0]");
  // The same garage object as before is on top again, so its play button has to be switched each
  // time it opens and not once at the start.
  EXPECT_EQ(menus->TopStack.Get(), garage);
  EXPECT_EQ(DataCentre::CurrentLevel, 0);
  EXPECT_TRUE(garage->PlayButton->activeInHierarchy());
}

TEST_F(MainMenuSceneTest, TurntableShowsTheSelectedVehicleAndADamagedIndexIsClamped) {
  // Vehicle 3 is shown as it is, 42 is brought down to 9 and -5 up to 0, giving Vehicle_03,
  // Vehicle_09 and Vehicle_00.
  for (int vehicle : {3, 42, -5}) {
    DataCentre::ResetToInitialValues();
    DataCentre::SelectedVehicle = vehicle;
    // The value is saved as well as set, so a scene that reads the stored record back finds the
    // damaged index there too.
    DataCentre::Save();
    tw.world().LoadFirstScene("MainMenu");
    tw.Frames(2);
    GameObject* turntable = GameObject::Find("Turntable");
    ASSERT_NE(turntable, nullptr);
    // A single child also shows that no model from the previous round is left on the turntable.
    ASSERT_EQ(turntable->transform().childCount(), 1) << vehicle;
    int shown = std::clamp(vehicle, 0, 9);
    EXPECT_EQ(turntable->transform().GetChild(0)->gameObject().name,
              "Vehicle_0" + std::to_string(shown));
  }
}

}  // namespace
