/*
 * Runs the offer to go on with a lost run. Opening it stops the game clock and picks the offer
 * from the time left. Accepting sets a reward type and starts an ad sequence; AfterReward or
 * AfterReward_Timeup then resumes the run. Declining goes through CancelBtn to OnLevelFailed,
 * which brings up the fail screen after a short delay. CancelBtn and both reward methods set the
 * time scale back to 1, without which the game would stay frozen.
 */
#include "driving/revive_panel_script.h"

#include "ads/ad_manager.h"
#include "driving/game_master.h"
#include "driving/replay_recorder.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "rewards/reward_manager.h"

RevivePanelScript::RevivePanelScript() {
  Expose("CancelBtn", &RevivePanelScript::CancelBtn);
  Expose("watchvideo_busDown", &RevivePanelScript::watchvideo_busDown);
  Expose("watchvideo_TimeUp", &RevivePanelScript::watchvideo_TimeUp);
  Expose("AfterReward", &RevivePanelScript::AfterReward);
  Expose("AfterReward_Timeup", &RevivePanelScript::AfterReward_Timeup);
  Expose("ActiveFail", &RevivePanelScript::ActiveFail);
  Expose("OnLevelFailed", &RevivePanelScript::OnLevelFailed);
}

void RevivePanelScript::OnEnable() {
  engine::Time::timeScale = 0.0f;
  // A panel of a level that is gone reads as empty, so the live one takes its place.
  if (!RevivePanelLink::instance) RevivePanelLink::instance = this;
  if (revivePanel) revivePanel->SetActive(true);
  if (!gamemaster) gamemaster = engine::FindObjectOfType<GameMaster>();
  if (!gamemaster) return;
  // No time left means the time-up offer, anything above 0 the wreck offer, so the two are never
  // switched on together.
  bool timeUp = gamemaster->currentGameTime <= 0.0f;
  engine::Log::Info("revive offered: ", timeUp ? "time up" : "wreck");
  if (timeUp_btn) timeUp_btn->SetActive(timeUp);
  if (busdown_btn) busdown_btn->SetActive(!timeUp);
}

void RevivePanelScript::OnLevelFailed() {
  IMenuController::OnLevelFailed();
  engine::Log::Info("level fail");
  Invoke("ActiveFail", kFailDelay);
}

void RevivePanelScript::ActiveFail() { SwitchNextMenu(LevelFailed); }

void RevivePanelScript::CancelBtn() {
  if (revivePanel) revivePanel->SetActive(false);
  OnLevelFailed();
  engine::Time::timeScale = 1.0f;
}

void RevivePanelScript::BackStep() {
  // A hidden panel means the offer was already declined. Without this, a second back press during
  // the delay would start the failure again.
  if (revivePanel && !revivePanel->activeSelf()) return;
  CancelBtn();
}

void RevivePanelScript::watchvideo_busDown() {
  // Set before the sequence starts, so that the type is in place when the reward comes: 5 for the
  // wreck offer, 6 for the time-up one.
  if (RewardManager* rewards = RewardManager::Instance()) rewards->RewardType = 5;
  if (AdManager* ads = AdManager::Instance()) ads->ShowSequence(4);
}

void RevivePanelScript::watchvideo_TimeUp() {
  if (RewardManager* rewards = RewardManager::Instance()) rewards->RewardType = 6;
  if (AdManager* ads = AdManager::Instance()) ads->ShowSequence(4);
}

void RevivePanelScript::AfterReward() {
  replay::Note(replay::EventKind::Revive);
  engine::Time::timeScale = 1.0f;
  SwitchPreviousMenu();
  if (gamemaster) gamemaster->ContinueAfterWreck();
  // Set once more so that the clock runs whatever the two calls above did to it.
  engine::Time::timeScale = 1.0f;
}

void RevivePanelScript::AfterReward_Timeup() {
  replay::Note(replay::EventKind::ReviveTime);
  SwitchPreviousMenu();
  // A level of 120 seconds resumes with 60. The time is refilled before the clock restarts, so the
  // run does not resume at zero.
  if (gamemaster) gamemaster->currentGameTime = gamemaster->totalGameTime * 0.5f;
  engine::Time::timeScale = 1.0f;
}
