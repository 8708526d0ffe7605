#pragma once
// The panel that follows a paid upgrade: it closes itself a moment after it shows, or at
// once on a tap, Return or a pad's A, so it never stands between the player and the next
// upgrade.

#include "platform/scene.h"

class CongratulationPanel : public engine::Component {
 public:
  CongratulationPanel();

  /// Real seconds it stays up without a tap.
  float ShowFor = 1.5f;

  void OnEnable() override;
  void Update() override;
  /// The tap: hides the panel.
  void Close();

 private:
  float shownAt_ = 0.0f;
};
