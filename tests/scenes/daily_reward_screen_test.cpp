// The daily reward screen's builder binds every display field to an object named after it,
// and the main menu reaches the screen through the menu stack and comes back.

#include "scenes/daily_reward_screen.h"

#include <gtest/gtest.h>

#include "menu/menu_manager.h"
#include "platform/ui.h"
#include "progress/data_centre.h"
#include "rewards/daily_reward_controller.h"
#include "scenes/scene_table.h"
#include "shell/main_menu_controller.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// DataCentre is static and outlives each test's world, so it is reset on both sides of a test.
class DailyRewardScreenTest : public testing_support::WorldTest {
 protected:
  void SetUp() override { DataCentre::ResetToInitialValues(); }
  void TearDown() override { DataCentre::ResetToInitialValues(); }
};

// Gives "(unset)" for an empty reference, so an unbound field fails its own comparison instead of
// being dereferenced.
template <typename T>
std::string NameOf(const Ref<T>& ref) {
  if (!ref) return "(unset)";
  // A GameObject carries its name itself, while a component is named through its owner; if
  // constexpr keeps the branch that does not fit T from being instantiated.
  if constexpr (std::is_same_v<T, GameObject>) {
    return ref->name;
  } else {
    return ref->gameObject().name;
  }
}

}  // namespace

TEST_F(DailyRewardScreenTest, EveryFieldIsBoundToTheObjectOfItsName) {
  DailyRewardController* screen = scenes::BuildDailyRewardScreen();
  ASSERT_NE(screen, nullptr);
  // Built hidden: the screen shows only once a menu opens it.
  EXPECT_FALSE(screen->gameObject().activeSelf());
  EXPECT_EQ(NameOf(screen->RewardHoursText), "RewardHoursText");
  EXPECT_EQ(NameOf(screen->RewardMintsText), "RewardMintsText");
  EXPECT_EQ(NameOf(screen->RewardSecondText), "RewardSecondText");
  EXPECT_EQ(NameOf(screen->RewardEnabled), "RewardEnabled");
  EXPECT_EQ(NameOf(screen->RewardDisabled), "RewardDisabled");
  EXPECT_EQ(NameOf(screen->EnabledGetReward), "EnabledGetReward");
  EXPECT_EQ(NameOf(screen->DisabledGetReward), "DisabledGetReward");
  EXPECT_EQ(NameOf(screen->RewardPopup), "RewardPopup");
  EXPECT_EQ(NameOf(screen->RewardText), "RewardText");
  EXPECT_EQ(NameOf(screen->TotalCoinsText), "TotalCoinsText");
  EXPECT_EQ(NameOf(screen->TotalScoreText), "TotalScoreText");
  // Only the usable look is a button; the unusable one swallows a press.
  ASSERT_TRUE(screen->EnabledGetReward);
  auto* claim = screen->EnabledGetReward->GetComponent<Button>();
  ASSERT_NE(claim, nullptr);
  // One listener, so one press claims once; a second binding of the same call would run it twice.
  EXPECT_EQ(claim->onClick.GetPersistentEventCount(), 1);
  EXPECT_EQ(screen->DisabledGetReward->GetComponent<Button>(), nullptr);
}

// Walks the real path: the first registered scene comes up as MainMenu, the button's press puts
// the daily screen on top of the stack, and back returns the main menu to the top. The time
// advances let each change finish before it is checked.
TEST_F(DailyRewardScreenTest, MainMenuOpensItAndBackReturns) {
  scenes::RegisterScenes();
  tw.world().LoadFirstScene();
  tw.Advance(1.0f);
  ASSERT_EQ(SceneManager::GetActiveSceneName(), "MainMenu");
  GameObject* button = GameObject::Find("DailyRewardButton");
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->GetComponent<Button>(), nullptr);
  button->GetComponent<Button>()->Press();
  tw.Advance(0.5f);
  MenuManager* menus = MenuManager::Instance();
  ASSERT_NE(menus, nullptr);
  auto* screen = FindObjectOfType<DailyRewardController>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(menus->TopStack.Get(), screen);
  EXPECT_FALSE(GameObject::Find("MainMenuController"));

  GameObject* back = GameObject::Find("SwitchPreviousMenu");
  ASSERT_NE(back, nullptr);
  back->GetComponent<Button>()->Press();
  tw.Advance(0.5f);
  EXPECT_NE(dynamic_cast<MainMenuController*>(menus->TopStack.Get()), nullptr);
  EXPECT_TRUE(GameObject::Find("MainMenuController"));
  // Going back hides the screen and does not destroy it, which is why the pointer found earlier
  // can still be used.
  EXPECT_FALSE(screen->gameObject().activeSelf());
}
