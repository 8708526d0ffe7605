/*
 * Ends a level and moves between scenes. Either result waits in a coroutine before its panel
 * appears, and a success also updates the stored progress: "LS" is the level being played, "OL"
 * the highest open one. The next-level button raises "LS" and loads the level scene again.
 */
#include "shell/game_manager1.h"

#include "platform/device.h"
#include "platform/log.h"
#include "platform/prefs_store.h"

using engine::PrefsStore;

GameManager1::GameManager1() {
  Expose("OnGameOver", &GameManager1::OnGameOver);
  Expose("OnGameSuccess", &GameManager1::OnGameSuccess);
  Expose("Retry", &GameManager1::Retry);
  Expose("HomeButton", &GameManager1::HomeButton);
  Expose("NextLevelButton", &GameManager1::NextLevelButton);
  Expose("OpenUrlPage", &GameManager1::OpenUrlPage);
}

void GameManager1::Start() { gm = this; }

void GameManager1::OnGameOver() { StartCoroutine(ShowGameOver()); }

void GameManager1::OnGameSuccess() { StartCoroutine(ShowSuccess()); }

engine::Routine GameManager1::ShowGameOver() {
  co_await engine::wait::seconds(kPanelDelay);
  if (gameOverPanel) gameOverPanel->SetActive(true);
}

// Winning the highest open level opens the next one; winning an earlier one changes nothing.
engine::Routine GameManager1::ShowSuccess() {
  co_await engine::wait::seconds(kPanelDelay);
  // With "LS" and "OL" both 3, "OL" becomes 4; winning level 1 again then leaves it at 4.
  if (PrefsStore::GetInt("LS") == PrefsStore::GetInt("OL"))
    PrefsStore::SetInt("OL", PrefsStore::GetInt("OL") + 1);
  engine::Log::Info(PrefsStore::GetInt("OL"));
  if (successPanel) successPanel->SetActive(true);
}

void GameManager1::Retry(int id) {
  engine::Log::Info("Opened Now");
  engine::SceneManager::LoadScene(id);
}

void GameManager1::HomeButton(int id) { engine::SceneManager::LoadScene(id); }

void GameManager1::NextLevelButton() {
  // Stored before the load, because the level scene reads "LS" as it starts to pick its level
  // object.
  PrefsStore::SetInt("LS", PrefsStore::GetInt("LS") + 1);
  engine::Log::Info("Now");
  engine::SceneManager::LoadScene(kLevelSceneIndex);
}

void GameManager1::OpenUrlPage(std::string url) { engine::Device::OpenURL(url); }
