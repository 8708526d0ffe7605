#pragma once
// The level grid of level modes 1 and 2: closes the levels not yet reached, scrolls each grid
// back to where the player left off, and records the chosen level. Its own per-frame step
// means the back key does not act here.

#include <optional>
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
  /// On the next frame, the keyboard selection goes to the button of the level after the
  /// one last played in the mode shown (that level itself when it is the mode's last, the
  /// nearest open one before it when it is locked), and the grid scrolls to show it.
  void SelectNextLevel();
  /// The level index SelectNextLevel picks in `mode` (1 or 2); empty when the grid has none.
  std::optional<int> NextLevelButton(int mode) const;

  static constexpr float kContainer1X = -6.1035f;
  static constexpr float kContainer2Y = 10.88947f;

 private:
  /// Waits for the grid's first frame on screen, where its scroll views have their size.
  bool selectNextLevel_ = false;
};
