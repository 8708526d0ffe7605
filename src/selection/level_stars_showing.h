#pragma once
// The stars earned on one level, shown on its grid button each time the button shows.

#include <vector>

#include "platform/scene.h"

class LevelStarsShowing : public engine::Component {
 public:
  /// The filled star images, in order (three).
  std::vector<engine::Ref<engine::GameObject>> ForegroundStars;
  int levelNo = 0;

  void OnEnable() override;
  int shownStars() const { return stars; }

 private:
  int stars = 0;
};
