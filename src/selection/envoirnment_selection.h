#pragma once
// The environment panel of the scene-based chooser: a day and a night button that open
// the matching level panel of the LevelSelection on the same object, and a back button.
// Its state is the settings key "Envoirnment" (1 day, 0 night).

#include <string>

#include "platform/scene.h"

class EnvoirnmentSelection : public engine::Component {
 public:
  EnvoirnmentSelection();

  /// Carries the scene's music source, muted while the settings key "Music" is 1.
  engine::Ref<engine::GameObject> mainCamera;

  void Update() override;

  void Day();
  void Night();
  /// Loads the scene "AnimalSelection".
  void Back();
  /// The loader routine with the busy indicator; no button starts it.
  engine::Routine Load(std::string levelName);
};

/// Mutes the music source on `camera` while the settings key "Music" is 1; a missing
/// camera or source is skipped.
void MuteSceneMusic(const engine::Ref<engine::GameObject>& camera);
