#pragma once
// The level grid of level modes 1 and 2: closes the levels not yet reached, scrolls each grid
// back to where the player left off, and records the chosen level. Its own per-frame step
// means the back key does not act here.

#include <vector>

#include "menu/i_menu_controller.h"
#include "platform/scene.h"
#include "platform/ui.h"

class LevelSelectionController : public IMenuController {
 public:
  LevelSelectionController();

  int currentUnlockedLevel = 0;  ///< not used
  int panelState = 0;            ///< not used
  engine::Ref<engine::GameObject> EnvironmentMode_01;
  engine::Ref<engine::GameObject> EnvironmentMode_02;
  std::vector<engine::Ref<engine::GameObject>> LevelsMode_01;
  std::vector<engine::Ref<engine::GameObject>> LocksMode_01;
  std::vector<engine::Ref<engine::GameObject>> LevelsMode_02;
  std::vector<engine::Ref<engine::GameObject>> LocksMode_02;
  engine::Ref<engine::Text> TotalCoinsText;
  engine::Ref<engine::Text> TotalScoreText;
  engine::Ref<engine::Text> TotalStarText;
  engine::Ref<engine::GameObject> backButtonEnabled;
  engine::Ref<engine::GameObject> backButtonDisbaled;
  engine::Ref<engine::GameObject> Tutorial_LevelSelection;
  engine::Ref<engine::RectTransform> container1;
  engine::Ref<engine::RectTransform> container2;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void EnvirementLock_1();
  void EnvirementLock_2();
  /// Handler of every level button; the button of level i passes i.
  void LoadLevel(int levelNumber);

  static constexpr float kContainer1X = -6.1035f;
  static constexpr float kContainer2Y = 10.88947f;
};
