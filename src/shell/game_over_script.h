#pragma once
// The game-over panel of the simple scene set: menu, restart, next and rate. Levels 6 and
// 12 ("Level") close their groups, so the panel hides its object tagged "Next" there.

#include <string>

#include "platform/scene.h"

class GameOverScript : public engine::Component {
 public:
  GameOverScript();

  void Start() override;
  void Update() override;

  /// Loads "Menu".
  void Menu();
  /// Loads the scene named by the settings text "Restart".
  void Restart();
  /// "DayLevelSelection" for levels 1 to 6, "NightLevelSelection" for 7 to 12, else nothing.
  void Next();
  void Rate();

  /// The loader routines with the busy indicator, by name and by build index.
  engine::Routine Load(std::string levelName);
  engine::Routine Load1(int levelName);

  /// The scene Next() loads for a "Level" value; empty when it loads none.
  static std::string NextSceneFor(int level);
};
