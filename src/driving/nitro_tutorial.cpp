/*
 * Waits a while in real time after the start, then shows the nitro prompt and stops the game
 * clock, provided the tutorial still awaits its first nitro press.
 */
#include "driving/nitro_tutorial.h"

#include "driving/game_master.h"
#include "platform/clock.h"
#include "progress/data_centre.h"

namespace {

constexpr int kNitroPrompt = 1;
constexpr int kAwaitingNitro = 1;  // the tutorial step before the first nitro press

}  // namespace

void NitroTutorial::Start() {
  if (DataCentre::TutorialState == kAwaitingNitro) StartCoroutine(ShowPrompt());
}

engine::Routine NitroTutorial::ShowPrompt() {
  co_await engine::wait::realtime(delay);
  GameMaster* run = GameMaster::instance.Get();
  // Everything is checked again because the run may have ended or the tutorial moved on during the
  // wait.
  if (!run || DataCentre::TutorialState != kAwaitingNitro || run->isLevelComplete || run->isFail)
    co_return;
  auto& prompts = run->Tutorial_States;
  if (static_cast<int>(prompts.size()) <= kNitroPrompt || !prompts[kNitroPrompt]) co_return;
  prompts[kNitroPrompt]->SetActive(true);
  engine::Time::timeScale = 0.0f;
}
