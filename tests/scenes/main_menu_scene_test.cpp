// The main menu's builder: the quick start's turntable shows the vehicle on show, and the
// garage holds one model, one stat panel and one buy button for each vehicle it browses.

#include <gtest/gtest.h>

#include "garage/vehical_selection_controller.h"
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

TEST_F(MainMenuSceneTest, QuickStartTurntableShowsTheVehicleOnShow) {
  DataCentre::CurrentVehicleinSelection = 4;
  tw.world().LoadFirstScene();
  tw.Frames(3);
  ASSERT_EQ(SceneManager::GetActiveSceneName(), "MainMenu");
  auto* menu = FindObjectOfType<QuickStartMenu>();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->Turntable);
  ASSERT_EQ(menu->Turntable->childCount(), 1);
  EXPECT_EQ(menu->Turntable->GetChild(0)->gameObject().name, "Vehicle_04");
}

TEST_F(MainMenuSceneTest, GarageHasEachBrowsableVehicleWithItsOwnModel) {
  tw.world().LoadFirstScene();
  tw.Frames(3);
  auto* garage = FindObjectOfType<VehicalSelectionController>(true);
  ASSERT_NE(garage, nullptr);
  const int n = VehicalSelectionController::kBrowsable;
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
    ASSERT_EQ(slot.childCount(), 1) << i;
    EXPECT_EQ(slot.GetChild(0)->gameObject().name, "Vehicle_0" + std::to_string(i));
    Transform* price = garage->BuyVehicleButtons[i]->transform().GetChild(0);
    ASSERT_NE(price, nullptr);
    EXPECT_NE(price->gameObject().GetComponent<Text>(), nullptr) << "price text of " << i;
  }
  EXPECT_TRUE(garage->freeCoinsController);
  EXPECT_TRUE(garage->Congratulation_Panel);
}
