/*
 * Freezes game time while the offer is open and offers two ways out of it. Skipping zeroes the
 * run's time and moves to the level-failed screen. Watching a video publishes this panel as
 * RevivePanelLink::instance, so that the reward comes back through AfterReward_Timeup, which
 * refills the time and lets the game run again.
 */
#include "driving/free_time_controller.h"

#include <string>

#include "ads/ad_manager.h"
#include "driving/game_master.h"
#include "menu/ui_sound.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "progress/data_centre.h"
#include "progress/totals_text.h"
#include "rewards/reward_manager.h"

namespace {

GameMaster* Run() {
  // The registered instance wins; the search covers a GameMaster whose Start has not registered it
  // yet. The result can be null, so callers test it.
  if (GameMaster* run = GameMaster::instance.Get()) return run;
  return engine::FindObjectOfType<GameMaster>();
}

}  // namespace

FreeTimeController::FreeTimeController() {
  Expose("SkipButton", &FreeTimeController::SkipButton);
  Expose("WatchVideo", &FreeTimeController::WatchVideo);
}

void FreeTimeController::OnEnable() { engine::Time::timeScale = 0.0f; }

// A revive reward must not reach this screen once it is gone: the panel published before
// takes its place again.
void FreeTimeController::OnDisable() {
  // Restored only while this panel is still the published one, so a panel published since then
  // keeps its place.
  if (published_ && RevivePanelLink::instance.Get() == this)
    RevivePanelLink::instance = publishedBefore_;
  published_ = false;
}

void FreeTimeController::Update() { totals::Write(totalcoinsText.Get(), DataCentre::Coins); }

void FreeTimeController::SkipButton() {
  engine::Time::timeScale = 0.0f;
  gameObject().SetActive(false);
  if (levelfailController)
    SwitchNextMenu(levelfailController);
  else
    engine::Log::Warning("free time: no level-failed screen to switch to");
  if (GameMaster* run = Run()) run->currentGameTime = 0.0f;
  SwitchPreviousMenu();
}

void FreeTimeController::WatchVideo() {
  ui_sound::Click();
  RewardManager* rewards = RewardManager::Instance();
  if (!rewards) {
    engine::Log::Warning("free time: no reward manager; no video is offered");
    return;
  }
  // Saved on the first press only: a second press would otherwise store this panel as its own
  // predecessor.
  if (!published_) {
    publishedBefore_ = RevivePanelLink::instance;
    published_ = true;
  }
  RevivePanelLink::instance = this;
  rewards->RewardType = kTimeUpRewardCode;
  if (AdManager* ads = AdManager::Instance()) ads->ShowSequence(kReviveSequence);
}

void FreeTimeController::AfterReward() {
  engine::Log::Warning("free time: a wreck revive reached the free-time offer; dropped");
}

void FreeTimeController::AfterReward_Timeup() {
  SwitchPreviousMenu();
  // With a total of 120 the run resumes at 60, however much was left before.
  if (GameMaster* run = Run())
    run->currentGameTime = run->totalGameTime * 0.5f;
  else
    engine::Log::Warning("free time: no level run to give time back to");
  engine::Time::timeScale = 1.0f;
}
