#pragma once
// The mode screen: level mode 1, level mode 2 (open from 50 stars) and free roam. It opens
// mode 2 when shown with enough stars, shows the first-run prompt, and keeps the totals
// current. Its own per-frame step means the back key does not act here.

#include "menu/i_menu_controller.h"
#include "platform/scene.h"
#include "platform/ui.h"

class EvirementSelection : public IMenuController {
 public:
  EvirementSelection();

  engine::Ref<engine::GameObject> Env01;
  engine::Ref<engine::GameObject> Env01Lock;
  engine::Ref<engine::GameObject> Env02;
  engine::Ref<engine::GameObject> Env02Lock;
  engine::Ref<engine::Text> TotalCoinsText;
  engine::Ref<engine::Text> TotalScoreText;
  engine::Ref<engine::Text> TotalStarText;
  engine::Ref<engine::Text> GetStar_Env01;
  engine::Ref<engine::Text> GetStar_for_Env02;
  engine::Ref<engine::GameObject> BackButtonEnabled;
  engine::Ref<engine::GameObject> BackButtonDisabled;
  engine::Ref<engine::GameObject> Tutorial_ModeSelection;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  void LevelLocking();
  void StarCount_Env01();
  void Environment01();
  void Environment02();
  void Environment03();

  /// The star total that opens level mode 2.
  static constexpr int kEnv02Stars = 50;
  int stars() const { return stars_Env01; }

 private:
  int stars_Env01 = 0;
};
