#pragma once
// The main menu, the first screen of "MainMenu" and the root of its menu stack: the totals,
// the way to the mode screen, the garage and the panels, the play-games screens, the exit
// prompt and the store links. Its own per-frame step means the back key does nothing here.

#include "menu/i_menu_controller.h"
#include "platform/scene.h"
#include "platform/ui.h"

class MainMenuController : public IMenuController {
 public:
  MainMenuController();

  engine::Ref<engine::Text> TotalCashText;
  engine::Ref<engine::Text> TotalScoreText;
  engine::Ref<engine::Text> TotalStarText;
  engine::Ref<engine::GameObject> ExitPopUp;
  engine::Ref<engine::GameObject> Env01;
  engine::Ref<engine::GameObject> Env01Lock;
  engine::Ref<engine::GameObject> settingPanel;
  engine::Ref<engine::GameObject> freeCoinsPanel;
  /// The rate-us offer that RATE US opens (the level-complete screen has the same one).
  engine::Ref<engine::GameObject> Rateus_Panel;

  void OnEnable() override;
  void Start() override;
  void Update() override {}

  void Btn_ClickSound();
  void StartBtn_Click();
  void Garage_btnClik();
  void Environment01();
  void Environment02();
  void Environment03();
  void Setting_BtnClick();
  void freecoins_BtnClick();
  void ShowLeaderboard();
  void ShowAhievements();
  void QuitGameButton();
  void YesButton();
  void NoButton();
  void RateUs();
  /// The offer's buttons: rate (the store page, not offered again) and later.
  void Rateus_Btn();
  void RateusLater();
  void More();
  void OtherAppLink1();
  void OtherAppLink2();
  void OtherAppLink3();
  void OtherAppLink4();
  /// An entry point for scene wiring: no button of the game calls it.
  void LoadLevel(int levelNumber);

 private:
  void ShowEnv01Lock();
  void OpenOtherApp(int n);
};
