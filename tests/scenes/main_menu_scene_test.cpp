// The main menu's builder hands the quick start every vehicle's name and turntable model.

#include <gtest/gtest.h>

#include "platform/ui.h"
#include "progress/data_centre.h"
#include "scenes/scene_table.h"
#include "scenes/vehicles/vehicle_models.h"
#include "shell/quick_start_menu.h"
#include "support/test_world.h"

using namespace engine;

namespace {

class MainMenuSceneTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    DataCentre::ResetToInitialValues();
    scenes::RegisterScenes();
  }
  void TearDown() override { DataCentre::ResetToInitialValues(); }
};

}  // namespace

TEST_F(MainMenuSceneTest, QuickStartShowsEveryVehicleByItsModelName) {
  tw.world().LoadFirstScene();
  tw.Frames(3);
  ASSERT_EQ(SceneManager::GetActiveSceneName(), "MainMenu");
  auto* menu = FindObjectOfType<QuickStartMenu>();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->VehicleLabel);
  ASSERT_TRUE(menu->Turntable);
  for (int i = 0; i < scenes::vehicles::kVehicleCount; ++i) {
    EXPECT_EQ(menu->VehicleLabel->text, scenes::vehicles::VehicleName(i)) << "vehicle " << i;
    tw.Frames(1);
    ASSERT_EQ(menu->Turntable->childCount(), 1) << "vehicle " << i;
    EXPECT_EQ(menu->Turntable->GetChild(0)->gameObject().name,
              "Vehicle_0" + std::to_string(i));
    menu->NextVehicle();
  }
  EXPECT_EQ(DataCentre::CurrentVehicleinSelection, 0);
}
