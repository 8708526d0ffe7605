#include "garage/congratulation_panel.h"

#include "platform/clock.h"

CongratulationPanel::CongratulationPanel() { Expose("Close", &CongratulationPanel::Close); }

// Real time: the panel also closes while the game clock stands still.
void CongratulationPanel::OnEnable() { shownAt_ = engine::Time::realtimeSinceStartup; }

void CongratulationPanel::Update() {
  if (engine::Time::realtimeSinceStartup - shownAt_ >= ShowFor) Close();
}

void CongratulationPanel::Close() { gameObject().SetActive(false); }
