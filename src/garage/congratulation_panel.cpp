/*
 * Notes the real time on enabling and, from Update, deactivates its own object once ShowFor
 * seconds have passed or a confirming key goes down.
 */
#include "garage/congratulation_panel.h"

#include "platform/clock.h"
#include "platform/input.h"

CongratulationPanel::CongratulationPanel() { Expose("Close", &CongratulationPanel::Close); }

// Real time: the panel also closes while the game clock stands still.
void CongratulationPanel::OnEnable() { shownAt_ = engine::Time::realtimeSinceStartup; }

void CongratulationPanel::Update() {
  using engine::Input;
  bool goOn = Input::GetKeyDown(engine::KeyCode::Return) ||
              Input::GetGamepadButtonDown(engine::GamepadButton::South);
  // A ShowFor of zero closes the panel at its first Update.
  if (goOn || engine::Time::realtimeSinceStartup - shownAt_ >= ShowFor) Close();
}

void CongratulationPanel::Close() { gameObject().SetActive(false); }
