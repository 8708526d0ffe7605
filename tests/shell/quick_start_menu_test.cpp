#include <gtest/gtest.h>

#include <limits>

#include "progress/data_centre.h"
#include "shell/quick_start_menu.h"
#include "support/test_world.h"

using namespace engine;

namespace {

class QuickStartMenuTest : public testing_support::WorldTest {
 protected:
  QuickStartMenu* Menu() {
    GameObject& go = CreateGameObject("MainMenuController");
    auto* menu = go.AddComponent<QuickStartMenu>();
    menu->LevelLabel = CreateGameObject("LevelLabel").AddComponent<Text>();
    menu->VehicleLabel = CreateGameObject("VehicleLabel").AddComponent<Text>();
    tw.Frames(1);
    return menu;
  }
};

}  // namespace

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST_F(QuickStartMenuTest, SavedChoicesOutOfRangeAreBroughtIntoRange) {
  const struct {
    int envId, level, vehicle;
    int wantEnv, wantLevel, wantVehicle;
  } cases[] = {
      {0, 500, -3, 1, 109, 0},  // an older or damaged save
      {2, 45, 12, 2, 29, 9},
      {3, 77, 4, 3, 77, 4},  // free roam keeps the level choice for later
      {7, -1, 9, 1, 0, 9},
      {1, kMax, kMin, 1, 109, 0},
      {3, kMax, kMax, 3, kMax, 9},
  };
  for (const auto& c : cases) {
    DataCentre::EnvID = c.envId;
    DataCentre::CurrentLevel = c.level;
    DataCentre::CurrentVehicleinSelection = c.vehicle;
    QuickStartMenu* menu = Menu();
    EXPECT_EQ(DataCentre::EnvID, c.wantEnv);
    EXPECT_EQ(DataCentre::CurrentLevel, c.wantLevel);
    EXPECT_EQ(DataCentre::CurrentVehicleinSelection, c.wantVehicle);
    Destroy(&menu->gameObject());
    tw.Frames(1);
  }
}

TEST_F(QuickStartMenuTest, LevelsWrapAroundWithinTheMode) {
  DataCentre::EnvID = 2;
  QuickStartMenu* menu = Menu();
  menu->PreviousLevel();
  EXPECT_EQ(DataCentre::CurrentLevel, 29);
  EXPECT_EQ(menu->LevelLabel->text, "LEVEL 30");
  menu->NextLevel();
  EXPECT_EQ(DataCentre::CurrentLevel, 0);
  menu->PreviousVehicle();
  EXPECT_EQ(DataCentre::CurrentVehicleinSelection, 9);
  // A script may set any value after the menu started: a step starts from the nearest end.
  DataCentre::CurrentLevel = kMax;
  menu->NextLevel();
  EXPECT_EQ(DataCentre::CurrentLevel, 0);
  DataCentre::CurrentLevel = kMin;
  menu->PreviousLevel();
  EXPECT_EQ(DataCentre::CurrentLevel, 29);
  DataCentre::CurrentVehicleinSelection = kMax;
  menu->NextVehicle();
  EXPECT_EQ(DataCentre::CurrentVehicleinSelection, 0);
}

// The names and turntable models come from the scene builder; a vehicle it gave none for is
// shown by its number on an empty turntable.
TEST_F(QuickStartMenuTest, ShowsTheNamesAndModelsItWasGiven) {
  GameObject& go = CreateGameObject("MainMenuController");
  auto* menu = go.AddComponent<QuickStartMenu>();
  menu->VehicleLabel = CreateGameObject("VehicleLabel").AddComponent<Text>();
  menu->Turntable = &CreateGameObject("Turntable").transform();
  menu->VehicleNames = {"Alpha", "Beta"};
  menu->VehicleModels = {[](Transform* parent) -> GameObject& {
    return CreateGameObject("ModelA", parent);
  }};
  tw.Frames(1);
  EXPECT_EQ(menu->VehicleLabel->text, "Alpha");
  ASSERT_EQ(menu->Turntable->childCount(), 1);
  EXPECT_EQ(menu->Turntable->GetChild(0)->gameObject().name, "ModelA");

  menu->NextVehicle();
  tw.Frames(1);
  EXPECT_EQ(menu->VehicleLabel->text, "Beta");
  EXPECT_EQ(menu->Turntable->childCount(), 0);  // no model for it: the old one is gone

  menu->NextVehicle();
  EXPECT_EQ(menu->VehicleLabel->text, "VEHICLE 3");
}

// Play opens the garage to drive and keeps the choice of level in the record, which the
// garage reloads when shown; the garage button opens it as a shop.
TEST_F(QuickStartMenuTest, PlayAndGarageSetTheGarageFlag) {
  QuickStartMenu* menu = Menu();
  menu->Garage_btnClik();
  EXPECT_TRUE(DataCentre::garage_btn);
  menu->NextLevel();
  menu->NextLevel();
  menu->Play();
  EXPECT_FALSE(DataCentre::garage_btn);
  DataCentre::CurrentLevel = 0;
  DataCentre::Load();
  EXPECT_EQ(DataCentre::CurrentLevel, 2);
}
