/*
 * Turns named level events into calls of the matching hook on the controllers found in the scene.
 * The event methods hold no state of their own and go through Broadcast, which runs the hooks one
 * after another before it returns.
 */
#include "menu/game_manager.h"

GameManager::GameManager() {
  Expose("LevelStart", &GameManager::LevelStart);
  Expose("LevelFailed", &GameManager::LevelFailed);
  Expose("LevelRestart", &GameManager::LevelRestart);
  Expose("LevelRevive", &GameManager::LevelRevive);
  Expose("LevelPaused", &GameManager::LevelPaused);
  Expose("LevelResume", &GameManager::LevelResume);
  Expose("LevelComplete", &GameManager::LevelComplete);
  Expose("TaskCompleted", &GameManager::TaskCompleted);
  Expose("WatchAdForTime", &GameManager::WatchAdForTime);
  Expose("LoadScene", &GameManager::LoadScene);
}

void GameManager::LevelStart() { Broadcast(&GameController::OnLevelStart); }
void GameManager::LevelFailed() { Broadcast(&GameController::OnLevelFailed); }
void GameManager::LevelRestart() { Broadcast(&GameController::OnLevelRestart); }
void GameManager::LevelRevive() { Broadcast(&GameController::OnLevelRevive); }
void GameManager::LevelPaused() { Broadcast(&GameController::OnLevelPaused); }
void GameManager::LevelResume() { Broadcast(&GameController::OnLevelResume); }
void GameManager::LevelComplete() { Broadcast(&GameController::OnLevelComplete); }
// The names do not always match: TaskCompleted calls OnTaskComplete, and WatchAdForTime calls
// OnFreeTimeWatchVideo.
void GameManager::TaskCompleted() { Broadcast(&GameController::OnTaskComplete); }
void GameManager::WatchAdForTime() { Broadcast(&GameController::OnFreeTimeWatchVideo); }
void GameManager::LoadScene(int) {}

// The hook points to a virtual method, so the call reaches a controller's own override, or the
// empty base body where there is none.
void GameManager::Broadcast(void (GameController::*hook)()) {
  // Found before any hook runs: a controller that an earlier hook hides or destroys is still
  // called (destruction takes effect at the end of the frame); only one already gone is not.
  std::vector<engine::Ref<GameController>> found;
  // The search is repeated for every event, so controllers need not register and ones added since
  // the last event are included.
  for (GameController* c : engine::FindObjectsOfType<GameController>()) found.emplace_back(c);
  for (auto& ref : found) {
    if (GameController* c = ref.Get()) (c->*hook)();
  }
}
