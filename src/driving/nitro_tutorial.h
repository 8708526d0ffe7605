#pragma once
// Shows the level run's nitro prompt (Tutorial_States entry 1) on the first run after the
// level grid was seen, and holds the game clock until the nitro button is pressed; the
// button itself hides the prompt and resumes the clock.

#include "platform/scene.h"

class NitroTutorial : public engine::Component {
 public:
  /// Real seconds of driving before the prompt shows.
  float delay = 2.0f;

  void Start() override;

 private:
  engine::Routine ShowPrompt();
};
