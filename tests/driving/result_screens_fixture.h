#pragma once
// A gameplay scene reduced to what the result screens meet: a menu coordinator, the HUD with
// its star timer and time label, the sound player, the play-games service signed in, and the
// scene's own result screens built by the gameplay scenes' builder.

#include <gtest/gtest.h>

#include <string>

#include "audio/audio_manager.h"
#include "driving/hud_menu_controller.h"
#include "driving/level_complete_controller.h"
#include "driving/level_fail_controller.h"
#include "driving/revive_panel_script.h"
#include "menu/menu_manager.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/device.h"
#include "platform/play_games.h"
#include "platform/save_store.h"
#include "platform/services_fixture.h"
#include "progress/data_centre.h"
#include "scenes/result_screens.h"
#include "services/gpg_manager.h"

namespace result_screens_test {

using namespace engine;

inline std::string AccountWithRateUsLink() {
  std::string text = testing_support::kTestAccount;
  const std::string links = "[links]\n";
  text.insert(text.find(links) + links.size(), "rate_us = \"market://details?id=test.game\"\n");
  return text;
}

class ResultScreens : public testing_support::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    Config::LoadFromText(AccountWithRateUsLink());
    SaveStore::Reset();
    DataCentre::ResetToInitialValues();
    DataCentre::EnvID = 1;
    AudioManager::ClearPlayLog();
    Time::timeScale = 1.0f;
    // The build list as the game has it: restarts load by these indices.
    tw.AddScene("Startup", [] {});
    tw.AddScene("GamePlay01", [this] { BuildLevel(true); });
    tw.AddScene("GamePlay02", [this] { BuildLevel(true); });
    tw.AddScene("MainMenu", [] { CreateGameObject("MainMenuMarker"); });
    tw.AddScene("FreeRoam", [this] { BuildLevel(false); });
    Persistent();
  }
  void TearDown() override {
    DataCentre::ResetToInitialValues();
    Time::timeScale = 1.0f;
    ServicesTest::TearDown();
  }

  // The managers that live across scene loads.
  void Persistent() {
    GameObject& sound = CreateGameObject(AudioManager::kObjectName);
    sound.SetActive(false);  // the player makes its sources as it wakes
    auto* player = sound.AddComponent<AudioManager>();
    for (const char* name : {"Click", "Stars"}) {
      Sound s;
      s.name = name;
      player->sounds.push_back(s);
    }
    sound.SetActive(true);
    CreateGameObject("MenuManager").AddComponent<MenuManager>();
    auto* gpg = CreateGameObject("GPGManager").AddComponent<GPGManager>();
    gpg->LeaderboardID = "board";
    gpg->AchievementIDs = *Config::StringArray("playgames.achievement_ids");
    tw.Frames(1);
  }

  void BuildLevel(bool withComplete) {
    GameObject& canvas = CreateGameObject("HUDCanvas");
    canvas.AddComponent<Canvas>();
    GameObject& hudObject = CreateGameObject("HUDMenuController", &canvas.transform());
    hudObject.SetActive(false);
    auto* h = hudObject.AddComponent<HUDMenuController>();
    h->TimeLabel = CreateGameObject("TimeLabel", &hudObject.transform()).AddComponent<Text>();
    h->TimeLabel->text = "00:42";
    scenes::BuildResultScreens(*h, withComplete);
    hudObject.SetActive(true);
    if (MenuManager* m = MenuManager::Instance()) m->TopStack = h;
  }

  // A fresh gameplay scene (build index 1, or free roam's 4) with the HUD on top.
  void Build(bool withComplete = true, bool signedIn = true) {
    SceneManager::LoadScene(withComplete ? 1 : 4);
    tw.Frames(2);
    hud = HUDMenuController::instance.Get();
    ASSERT_NE(hud, nullptr);
    complete = FindObjectOfType<LevelCompleteController>(true);
    failed = FindObjectOfType<LevelFailController>(true);
    revive = FindObjectOfType<RevivePanelScript>(true);
    if (signedIn && !PlayGamesService::IsAuthenticated()) {
      GPGManager::Instance()->GPGSignIn();
      tw.Frames(1);
      ASSERT_TRUE(PlayGamesService::IsAuthenticated());
    }
  }

  // Sets the star timer to exactly `frames` frames of driving and opens the complete screen.
  void FinishAfterFrames(int frames) {
    hud->timer = 0.0f;
    for (int i = 0; i < frames; ++i) hud->timer.AddFrame();
    hud->isTimerRunning = false;  // the finish's slow motion plays no part in these cases
    hud->ActiveComplete();
    tw.Frames(2);
    ASSERT_TRUE(complete->gameObject().activeInHierarchy());
  }
  void FinishInSeconds(float seconds) { FinishAfterFrames(static_cast<int>(seconds * 60.0f)); }

  // Leaves the complete screen (its closing steps run) and goes back to driving.
  void BackToHud() {
    complete->SwitchPreviousMenu();
    tw.Frames(2);
    ASSERT_TRUE(hud->gameObject().activeInHierarchy());
  }

  int Logged(const std::string& text) {
    int n = 0;
    for (const LogLine& line : tw.log().Lines()) n += line.text.find(text) != std::string::npos;
    return n;
  }

  HUDMenuController* hud = nullptr;
  LevelCompleteController* complete = nullptr;
  LevelFailController* failed = nullptr;
  RevivePanelScript* revive = nullptr;
};

}  // namespace result_screens_test
