/*
 * Rates a finished run, records its stars, unlocks the next level, pays coins and score, and then
 * reveals the stars one by one. `OnEnable` drives it all: the star setters rate the run from the
 * HUD's timer and work out the reward, which is added to the totals afterwards. When the player
 * comes back from watching a replay, `OnEnable` takes the `ShowAgain` path instead, which shows
 * the earlier figures without paying. The buttons then lead to the replay, the menu, a restart or
 * the level grid.
 */
#include "driving/level_complete_controller.h"

#include <array>
#include <cstddef>
#include <string>

#include "driving/game_master.h"
#include "driving/hud_menu_controller.h"
#include "driving/replay_player.h"
#include "driving/replay_recorder.h"
#include "driving/result_screens_common.h"
#include "menu/ui_sound.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/log.h"
#include "progress/data_centre.h"
#include "progress/totals_text.h"
#include "services/gpg_manager.h"
#include "services/store_links.h"

namespace {

// The coin factor f by level index, in hundredths so that 125 x m x s x f is exact: a
// float 1.4 would pay 524 coins where the table means 525.
int CoinFactorHundredths(int levelIndex) {
  static constexpr int kFirstThirty[30] = {160, 160, 140, 110, 100, 90, 80, 80, 80, 75,
                                           70,  68,  67,  66,  65,  50, 48, 47, 45, 42,
                                           40,  39,  38,  37,  36,  35, 34, 32, 31, 30};
  // Negative indices are not caught here; `RewardFor` turns them away before it asks for the
  // factor.
  if (levelIndex < 30) return kFirstThirty[levelIndex];
  return levelIndex < 60 ? 30 : 25;
}

// A mode's table of one int per level index, and whether an index is inside it.
template <std::size_t N>
bool Inside(const std::array<int, N>&, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < N;
}

}  // namespace

LevelCompleteController::LevelCompleteController() {
  Expose("Home", &LevelCompleteController::Home);
  Expose("Restart", &LevelCompleteController::Restart);
  Expose("NextButton", &LevelCompleteController::NextButton);
  Expose("Rateus_Btn", &LevelCompleteController::Rateus_Btn);
  Expose("WatchReplay", &LevelCompleteController::WatchReplay);
  Expose("StartCourtine_Now", &LevelCompleteController::StartCourtine_Now);
  Expose("SetContainerValue", &LevelCompleteController::SetContainerValue);
}

// The limits are exclusive: a time exactly equal to `kThreeStarsBelow` earns two stars.
int LevelCompleteController::StarsFor(double seconds) {
  if (seconds < kThreeStarsBelow) return 3;
  if (seconds < kTwoStarsBelow) return 2;
  return 1;
}

// Built from the same constants as `StarsFor`, so the displayed requirement follows the rating
// when a limit changes.
std::string LevelCompleteController::StarNeed(int stars) {
  switch (stars) {
    case 1:
      return "FINISH";
    case 2:
      return "UNDER " + std::to_string(kTwoStarsBelow) + " S";
    case 3:
      return "UNDER " + std::to_string(kThreeStarsBelow) + " S";
    default:
      return {};
  }
}

// Coins are 125 x m x stars x factor, and score is 20 x m x stars. Level index 2 with three stars
// has m = 3 and factor 140, so 157500 / 100 pays 1575 coins and 180 score. The division drops
// fractions: index 10 with one star gives 96250 / 100, which is 962. The range check uses the
// first mode's level count for both modes.
std::optional<LevelCompleteController::Reward> LevelCompleteController::RewardFor(int levelIndex,
                                                                                  int stars) {
  if (levelIndex < 0 || levelIndex >= static_cast<int>(DataCentre::kLevelsMode01)) return {};
  // Levels 100 to 109 pay like levels 90 to 99.
  int m = levelIndex < 100 ? levelIndex + 1 : levelIndex - 9;
  long long base = 125LL * m * stars * CoinFactorHundredths(levelIndex);
  return Reward{static_cast<int>(base / 100), 20 * m * stars};
}

// The pages are in ascending order and the first one whose `last` reaches `n` wins: 14 is still on
// the first page, 15 is on the second. Outside 1 to 110 the result is empty, and
// `SetContainerValue` then leaves the stored position alone.
std::optional<float> LevelCompleteController::GridPageOf(int n) {
  struct Page {
    int last;
    float position;
  };
  static constexpr Page kPages[] = {{14, -1942.0f}, {29, -1371.0f}, {44, -753.0f},  {59, -169.0f},
                                    {74, 386.0f},   {89, 981.0f},   {104, 1602.0f}, {110, 1803.0f}};
  if (n < 1) return {};
  for (const Page& page : kPages)
    if (n <= page.last) return page.position;
  return {};
}

// The argument is an index from 0, so these are levels 2, 8 and 15 as the player sees them.
bool LevelCompleteController::OffersRateUs(int levelIndex) {
  return levelIndex == 1 || levelIndex == 7 || levelIndex == 14;
}

void LevelCompleteController::OnEnable() {
  // Returning from a replay enables this screen again; leaving here keeps the same run from being
  // rated and paid a second time.
  if (replay::ReplayPlayer::HoldsPayout()) {
    ShowAgain();
    return;
  }
  const int level = DataCentre::CurrentLevel;
  engine::Time::timeScale = 1.0f;
  // The timer has to stop before the star setters run: they rate the run more than once, and a
  // stopped timer gives the same stars each time.
  if (HUDMenuController* hud = HUDMenuController::instance.Get()) hud->isTimerRunning = false;
  engine::Log::Info("level complete: mode ", DataCentre::EnvID, ", level index ", level);
  // The stars, the unlock and the coins reach the file in one write: a run killed during the
  // payout leaves the record as it was before it or after it, never with the coins unpaid.
  DataCentre::SaveBatch payout;
  if (DataCentre::EnvID == 1) {
    StarSetter_Envirement01();
    ReportAchievements();
    // The last level has no successor, so the index stops one short of the table's end and the
    // write to `level + 1` stays inside it.
    if (level >= 0 && level < static_cast<int>(DataCentre::kLevelsMode01) - 1) {
      DataCentre::LevelsMode_01[static_cast<std::size_t>(level + 1)] = 1;
      SetContainerValue(level + 1);
      DataCentre::Save();
    }
    StarSetter_Envirement01();
  } else if (DataCentre::EnvID == 2) {
    StarSetter_Envirement02();
    if (level >= 0 && level < static_cast<int>(DataCentre::kLevelsMode02) - 1) {
      DataCentre::LevelsMode_02[static_cast<std::size_t>(level + 1)] = 1;
      // Mode 2 reads its scroll position from a table with an entry per level index, where mode 1
      // works it out from page ranges.
      DataCentre::ContainerPos2 =
          DataCentre::LevelsContainerPos_02[static_cast<std::size_t>(level)];
      DataCentre::Save();
    }
  }
  if (DataCentre::isRateus && OffersRateUs(level) && Rateus_Panel) Rateus_Panel->SetActive(true);
  StarSetter();
  Invoke("StartCourtine_Now", kStarRevealDelay);
  if (!gamemaster) gamemaster = GameMaster::instance;
  // The scene search is a fallback for when no run controller has published itself.
  if (!gamemaster) gamemaster = engine::FindObjectOfType<GameMaster>();
  if (gamemaster && gamemaster->CarControlsHUD) gamemaster->CarControlsHUD->SetActive(false);
  if (DataCentre::TutorialState == 2 && Tutorial_LevelComplete)
    Tutorial_LevelComplete->SetActive(true);
  ShowTexts();
  // This has to follow the star setters, which fill in `coins` and `score`. The totals grow here
  // and not in the setters, so rating the run repeatedly does not pay it repeatedly.
  DataCentre::AddTo(DataCentre::Coins, coins);
  DataCentre::AddTo(DataCentre::Score, score);
  // Written now as well, so the first frame drawn shows the new totals.
  Update();
  engine::Log::Info("level complete pays ", coins, " coins and ", score, " score for ", coinStars,
                    " stars");
  // Sent after the addition, so the posted score includes this run.
  if (GPGManager* gpg = GPGManager::Instance()) gpg->postScore(DataCentre::Score);
  DataCentre::Save();
  // Closes the batch: the `Save` calls made since it was opened, including those in the star
  // setters, reach the file as one write.
  payout.End();
  result_screens::ShowResultBanners();
  result_screens::ShowSequence(3);
  engine::Device::SetKeepAwake(true);
}

void LevelCompleteController::WatchReplay() {
  ui_sound::Click();
  replay::ReplayRecorder* recorder = replay::ReplayRecorder::Find();
  replay::ReplayPlayer* player = replay::ReplayPlayer::Find();
  std::optional<replay::Run> run = recorder ? recorder->LastRun() : std::nullopt;
  // A recording without a finish step is refused along with a missing one, because this screen
  // replays completed runs.
  if (!player || !run || run->finishStep == replay::kNoFinish) {
    engine::Log::Warning("level complete: no recorded run to watch");
    return;
  }
  player->Play(std::move(*run), replay::ReplayPlayer::Way::Watch);
  // `ShowAgain` reads these figures back when the player returns, as `OnDisable` resets the star
  // count in the meantime.
  player->completeView = {coins, score, coinStars, LevelTimeText ? LevelTimeText->text : ""};
  engine::Log::Info("level complete: watching the run again");
}

// Restores the figures kept by `WatchReplay` and repeats the star reveal. It leaves the coin,
// score and star totals and the level unlocks untouched. Without a replay player the fields keep
// the values they have.
void LevelCompleteController::ShowAgain() {
  engine::Time::timeScale = 1.0f;
  if (HUDMenuController* hud = HUDMenuController::instance.Get()) hud->isTimerRunning = false;
  if (replay::ReplayPlayer* player = replay::ReplayPlayer::Find()) {
    coins = player->completeView.coins;
    score = player->completeView.score;
    // The reveal counts up to `coinStars`; left at the 1 that `OnDisable` sets, it would show a
    // single star.
    coinStars = player->completeView.stars;
    if (LevelTimeText) LevelTimeText->text = player->completeView.time;
  }
  if (levelCoinsText) levelCoinsText->text = std::to_string(coins);
  if (levelScoretext) levelScoretext->text = std::to_string(score);
  if (!gamemaster) gamemaster = GameMaster::instance;
  if (gamemaster && gamemaster->CarControlsHUD) gamemaster->CarControlsHUD->SetActive(false);
  Update();
  Invoke("StartCourtine_Now", kStarRevealDelay);
}

void LevelCompleteController::OnDisable() {
  // Puts back the music volume the HUD noted when it was enabled.
  DataCentre::MUSIC = DataCentre::LevelCompleteMusicValue;
  DataCentre::Save();
  coinStars = 1;
  // The next reveal starts from this counter, so without the reset it would begin at the star
  // where the last one ended.
  CurrentStatus_Stars = 1;
  HideStars();
  result_screens::HideRectangleBanner();
}

void LevelCompleteController::Update() {
  totals::WriteAll(TotalCoinsText.Get(), TotalScoreText.Get(), TotalStarsText.Get());
}

void LevelCompleteController::RateRun() {
  HUDMenuController* hud = HUDMenuController::instance.Get();
  if (!hud) {
    // Without a HUD there is no star timer: the run keeps the rating it has.
    engine::Log::Warning("level complete: no HUD to rate the run from");
    return;
  }
  coinStars = StarsFor(hud->timer.seconds());
}

void LevelCompleteController::StarSetter_Envirement01() {
  RateRun();
  const int level = DataCentre::CurrentLevel;
  // A level index outside the table is only logged; the reward is still worked out below.
  if (Inside(DataCentre::LevelsStar_01, level))
    DataCentre::LevelsStar_01[static_cast<std::size_t>(level)] = coinStars;
  else
    engine::Log::Warning("level complete: level index ", level, " has no star slot in mode 1");
  Coins_Counted();
  DataCentre::Save();
}

void LevelCompleteController::StarSetter_Envirement02() {
  RateRun();
  const int level = DataCentre::CurrentLevel;
  if (Inside(DataCentre::LevelsStar_02, level)) {
    int& stored = DataCentre::LevelsStar_02[static_cast<std::size_t>(level)];
    if (stored < coinStars) DataCentre::AddTo(DataCentre::TotalStars, coinStars);
    stored = coinStars;
  } else {
    engine::Log::Warning("level complete: level index ", level, " has no star slot in mode 2");
  }
  Coins_Counted();
  DataCentre::Save();
}

void LevelCompleteController::StarSetter() {
  RateRun();
  const int level = DataCentre::CurrentLevel;
  if (DataCentre::EnvID == 1 && Inside(DataCentre::LevelsStar_01, level))
    DataCentre::LevelsStar_01[static_cast<std::size_t>(level)] = coinStars;
  DataCentre::AddTo(DataCentre::TotalStars, coinStars);
  Coins_Counted();
  DataCentre::Save();
}

// When there is no reward for the level index, `coins` and `score` keep their previous values
// instead of becoming zero.
void LevelCompleteController::Coins_Counted() {
  if (std::optional<Reward> reward = RewardFor(DataCentre::CurrentLevel, coinStars)) {
    coins = reward->coins;
    score = reward->score;
  }
}

void LevelCompleteController::SetContainerValue(int n) {
  if (std::optional<float> position = GridPageOf(n)) DataCentre::ContainerPos1 = *position;
}

// The thresholds are indices from 0 and add up: finishing index 24, the 25th level, asks for the
// first three achievements. Earlier ones are requested again on each later finish, so one that did
// not get through gets another chance.
void LevelCompleteController::ReportAchievements() {
  GPGManager* gpg = GPGManager::Instance();
  if (!gpg) return;
  const int level = DataCentre::CurrentLevel;
  if (level >= 1) gpg->UnlockAchievment01();
  if (level >= 9) gpg->UnlockAchievment02();
  if (level >= 24) gpg->UnlockAchievment03();
  if (level >= 59) gpg->UnlockAchievment04();
  if (level >= 99) gpg->UnlockAchievment05();
}

void LevelCompleteController::ShowTexts() {
  if (levelCoinsText) levelCoinsText->text = std::to_string(coins);
  if (levelScoretext) levelScoretext->text = std::to_string(score);
  HUDMenuController* hud = HUDMenuController::instance.Get();
  // Copies the HUD's label rather than formatting the timer, so both screens show the same text.
  if (LevelTimeText && hud && hud->TimeLabel) LevelTimeText->text = hud->TimeLabel->text;
}

void LevelCompleteController::HideStars() {
  for (const engine::Ref<engine::Image>& star : starSprites)
    if (star) star->gameObject().SetActive(false);
}

void LevelCompleteController::StartCourtine_Now() {
  Stop_StartCoroutin = StartCoroutine(StarSprite_Enabler());
}

// Shows one star per pass, from `CurrentStatus_Stars` up to `coinStars`. With three stars earned,
// the passes light images 0, 1 and 2, and the third one ends the loop. The wait is in real time,
// so the clock scale does not slow or halt it.
engine::Routine LevelCompleteController::StarSprite_Enabler() {
  while (true) {
    co_await engine::wait::realtime(kStarInterval);
    std::size_t index = static_cast<std::size_t>(CurrentStatus_Stars - 1);
    // A counter of 0 would wrap to a huge index in the cast above; it is caught here before an
    // image is looked up.
    if (CurrentStatus_Stars < 1 || index >= starSprites.size()) {
      engine::Log::Warning("level complete: no star image ", CurrentStatus_Stars);
      break;
    }
    if (starSprites[index]) starSprites[index]->gameObject().SetActive(true);
    ui_sound::Play("Stars");
    // Tested before the increment, so the counter does not run past the earned stars.
    if (CurrentStatus_Stars >= coinStars) break;
    ++CurrentStatus_Stars;
    co_await engine::wait::nextFrame();
  }
  Stop_StartCoroutin.Stop();
}

void LevelCompleteController::Home() {
  ui_sound::Play("Click");
  engine::Time::timeScale = 1.0f;
  result_screens::LoadScene("MainMenu");
  ui_sound::Play("Click");
  result_screens::ShowSequence(4);
}

// The mode number doubles as the scene number for modes 1 to 3; any other mode stays on this
// screen.
void LevelCompleteController::Restart() {
  ui_sound::Play("Click");
  switch (DataCentre::EnvID) {
    case 1:
      result_screens::LoadScene(1);
      break;
    case 2:
      result_screens::LoadScene(2);
      break;
    case 3:
      result_screens::LoadScene(3);
      break;
    default:
      break;
  }
}

void LevelCompleteController::NextButton() {
  ui_sound::Play("Click");
  const int level = DataCentre::CurrentLevel;
  const int mode = DataCentre::EnvID;
  if ((mode == 1 && level < 110) || (mode == 2 && level < 50)) {
    SwitchNextMenu(levelSelection);
    // The level grid is a screen of the main menu's scene: that scene opens on it.
    result_screens::LoadSceneOpeningOn("MainMenu", kLevelGridScreen);
  }
  // Finishing the tutorial's level moves it from step 2 to step 3, saved at once so that this hint
  // does not come up again.
  if (DataCentre::TutorialState == 2) {
    if (Tutorial_LevelComplete) Tutorial_LevelComplete->SetActive(false);
    DataCentre::TutorialState = 3;
    DataCentre::Save();
  }
  DataCentre::backButtonDisable = true;
}

void LevelCompleteController::Rateus_Btn() {
  if (Rateus_Panel) Rateus_Panel->SetActive(false);
  // `OnEnable` checks this flag, so pressing the button ends the offers even when the link turns
  // out to be empty.
  DataCentre::isRateus = false;
  std::string link = StoreLinks::RateUs();
  if (link.empty()) engine::Log::Warning("rate us: no store link is configured");
  // An empty link is told to the player too, as one that does not open.
  engine::Device::OpenURL(link);
}
