#pragma once
// The small manager of the simple level scene: it ends the level with the game-over or the
// success panel half a second of game time later, opens the next level on a win of the
// highest open one, and loads scenes by build index for the panels' buttons. Unrelated to
// the level-event broadcaster GameManager.

#include <string>

#include "platform/scene.h"

class GameManager1 : public engine::Component {
 public:
  GameManager1();

  /// The manager of the loaded level scene.
  static inline engine::Ref<GameManager1> gm;

  /// No operation uses it.
  engine::Ref<engine::GameObject> pausePanel;
  engine::Ref<engine::GameObject> gameOverPanel;
  engine::Ref<engine::GameObject> successPanel;

  static constexpr float kPanelDelay = 0.5f;
  static constexpr int kLevelSceneIndex = 1;

  void Start() override;

  void OnGameOver();
  void OnGameSuccess();
  void Retry(int id);
  void HomeButton(int id);
  void NextLevelButton();
  void OpenUrlPage(std::string url);

 private:
  engine::Routine ShowGameOver();
  engine::Routine ShowSuccess();
};
