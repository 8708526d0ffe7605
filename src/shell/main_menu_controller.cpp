/*
 * Connects the main menu's buttons to the progress record, the panels, the ads, the store links
 * and the scene loader. OnEnable prepares the screen, loading the record before anything is drawn
 * from it. The environment, garage and level buttons leave their choice in DataCentre's static
 * fields without saving; StartBtn_Click and Rateus_Btn do save.
 */
#include "shell/main_menu_controller.h"

#include <string>

#include "ads/ad_manager.h"
#include "menu/menu_manager.h"
#include "menu/ui_sound.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/log.h"
#include "progress/data_centre.h"
#include "progress/totals_text.h"
#include "services/play_games_prompts.h"
#include "services/store_links.h"

// These strings are the names the handlers are found by, odd spellings included, so a changed
// string no longer matches whatever asks for the old one.
MainMenuController::MainMenuController() {
  Expose("Btn_ClickSound", &MainMenuController::Btn_ClickSound);
  Expose("StartBtn_Click", &MainMenuController::StartBtn_Click);
  Expose("Garage_btnClik", &MainMenuController::Garage_btnClik);
  Expose("Environment01", &MainMenuController::Environment01);
  Expose("Environment02", &MainMenuController::Environment02);
  Expose("Environment03", &MainMenuController::Environment03);
  Expose("Setting_BtnClick", &MainMenuController::Setting_BtnClick);
  Expose("freecoins_BtnClick", &MainMenuController::freecoins_BtnClick);
  Expose("ShowLeaderboard", &MainMenuController::ShowLeaderboard);
  Expose("ShowAhievements", &MainMenuController::ShowAhievements);
  Expose("QuitGameButton", &MainMenuController::QuitGameButton);
  Expose("YesButton", &MainMenuController::YesButton);
  Expose("NoButton", &MainMenuController::NoButton);
  Expose("RateUs", &MainMenuController::RateUs);
  Expose("Rateus_Btn", &MainMenuController::Rateus_Btn);
  Expose("RateusLater", &MainMenuController::RateusLater);
  Expose("More", &MainMenuController::More);
  Expose("OtherAppLink1", &MainMenuController::OtherAppLink1);
  Expose("OtherAppLink2", &MainMenuController::OtherAppLink2);
  Expose("OtherAppLink3", &MainMenuController::OtherAppLink3);
  Expose("OtherAppLink4", &MainMenuController::OtherAppLink4);
  Expose("LoadLevel", &MainMenuController::LoadLevel);
}

namespace {
using engine::SetActive;
}  // namespace

void MainMenuController::OnEnable() {
  // Logged ahead of Load, so this is the value held in memory, not the one about to be read.
  engine::Log::Info("Value of Tut State= ", DataCentre::TutorialState);
  // Game time runs at normal speed again, whatever scale was set before the menu came up.
  engine::Time::timeScale = 1.0f;
  // Has to precede ShowEnv01Lock below, which reads the unlock flags from the record.
  DataCentre::Load();
  totals::WriteAll(TotalCashText.Get(), TotalScoreText.Get(), TotalStarText.Get());
  setPreviousMenu(nullptr);
  if (AdManager* ads = AdManager::Instance()) {
    ads->HideBanner();
    ads->HideBanner02();
    ads->HideAdmobBannerRectangle();
  }
  ShowEnv01Lock();
  engine::Device::SetKeepAwake(true);
}

void MainMenuController::Start() { ShowEnv01Lock(); }

// Entry 0 of the flags belongs to environment 1. The two objects get opposite states, so the lock
// shows exactly when the environment does not.
void MainMenuController::ShowEnv01Lock() {
  bool open = DataCentre::UnlockEnvironment[0];
  SetActive(Env01, open);
  SetActive(Env01Lock, !open);
}

void MainMenuController::Btn_ClickSound() { ui_sound::Click(); }

void MainMenuController::StartBtn_Click() {
  DataCentre::EnvID = 1;
  ui_sound::Click();
  DataCentre::garage_btn = false;
  // Comes last, so the record is saved with both fields already set.
  DataCentre::Save();
}

void MainMenuController::Garage_btnClik() {
  // Raises the flag that StartBtn_Click lowers; nothing is saved here.
  DataCentre::garage_btn = true;
  ui_sound::Click();
}

void MainMenuController::Environment01() {
  ui_sound::Click();
  DataCentre::EnvID = 1;
  DataCentre::backButtonDisable = false;
  // Environments 1 and 2 both ask for ad sequence 0, after the choice is stored; with no ad
  // manager the choice still stands.
  if (AdManager* ads = AdManager::Instance()) ads->ShowSequence(0);
}

void MainMenuController::Environment02() {
  ui_sound::Click();
  DataCentre::EnvID = 2;
  DataCentre::backButtonDisable = false;
  if (AdManager* ads = AdManager::Instance()) ads->ShowSequence(0);
}

// Unlike the other two environments, this one asks for no ad sequence.
void MainMenuController::Environment03() {
  ui_sound::Click();
  DataCentre::EnvID = 3;
  DataCentre::backButtonDisable = false;
}

void MainMenuController::Setting_BtnClick() {
  SetActive(settingPanel, true);
  ui_sound::Click();
}

void MainMenuController::freecoins_BtnClick() {
  SetActive(freeCoinsPanel, true);
  ui_sound::Click();
}

// Signed out, the buttons say that sign-in is needed and offer it.
void MainMenuController::ShowLeaderboard() {
  ui_sound::Click();
  play_games_prompts::ShowLeaderboardOrOffer();
}

void MainMenuController::ShowAhievements() {
  ui_sound::Click();
  play_games_prompts::ShowAchievementsOrOffer();
}

// Leaving takes two presses: this one only opens the question, which YesButton or NoButton then
// answers.
void MainMenuController::QuitGameButton() {
  ui_sound::Click();
  SetActive(ExitPopUp, true);
}

void MainMenuController::YesButton() {
  ui_sound::Click();
  engine::Device::Quit();
}

void MainMenuController::NoButton() {
  ui_sound::Click();
  SetActive(ExitPopUp, false);
}

void MainMenuController::RateUs() {
  ui_sound::Click();
  SetActive(Rateus_Panel, true);
}

// As the level-complete screen's rate button: the offer is not made again after a rating.
void MainMenuController::Rateus_Btn() {
  ui_sound::Click();
  SetActive(Rateus_Panel, false);
  DataCentre::isRateus = false;
  // Saved before the store page opens, so the answer is kept even if the player does not come back
  // to the game.
  DataCentre::Save();
  engine::Device::OpenURL(StoreLinks::RateUs());
}

// Leaves isRateus as it is, so the offer may be made again.
void MainMenuController::RateusLater() {
  ui_sound::Click();
  SetActive(Rateus_Panel, false);
}

void MainMenuController::More() {
  ui_sound::Click();
  engine::Device::OpenURL(StoreLinks::More());
}

void MainMenuController::OpenOtherApp(int n) {
  // A link that is not configured says so, as one the system cannot open does.
  engine::Device::OpenURL(StoreLinks::OtherApp(n));
}

// OtherApp answers only 1 to kOtherApps, so a fifth button would need that constant raised as well
// as another configured link.
void MainMenuController::OtherAppLink1() { OpenOtherApp(1); }
void MainMenuController::OtherAppLink2() { OpenOtherApp(2); }
void MainMenuController::OtherAppLink3() { OpenOtherApp(3); }
void MainMenuController::OtherAppLink4() { OpenOtherApp(4); }

void MainMenuController::LoadLevel(int levelNumber) {
  // Levels are numbered from 1 by the caller and from 0 in the record: 5 is stored as 4. The
  // argument is not checked, so it must be at least 1.
  DataCentre::CurrentLevel = levelNumber - 1;
  // Without a menu manager the level is still recorded, but no scene is loaded.
  if (MenuManager* menus = MenuManager::Instance()) menus->LoadScene(std::string("MyGameScene"));
}
