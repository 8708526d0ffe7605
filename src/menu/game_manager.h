#pragma once
// The persistent broadcaster of level events: each call reaches the hook of every level-event
// component on an active object of the loaded scenes. Meant for rare events.

#include "menu/game_controller.h"
#include "menu/singleton.h"

class GameManager : public Singleton<GameManager> {
 public:
  GameManager();

  void LevelStart();
  void LevelFailed();
  void LevelRestart();
  void LevelRevive();
  void LevelPaused();
  void LevelResume();
  void LevelComplete();
  void TaskCompleted();
  void WatchAdForTime();
  /// Does nothing; kept for the scene controls bound to it.
  void LoadScene(int SceneNo);

 private:
  void Broadcast(void (GameController::*hook)());
};
