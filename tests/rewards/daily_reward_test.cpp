// The daily reward screen and component: the first claim, the countdown across restarts and
// clock changes, the key L, and a damaged stored time. The local zone is not UTC here, so a
// claim time that was read as UTC would show in the countdown.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "platform/clock.h"
#include "platform/config.h"
#include "platform/input.h"
#include "platform/save_store.h"
#include "progress/data_centre.h"
#include "rewards/daily_reward_controller.h"
#include "rewards/daily_reward_script.h"
#include "rewards/scoped_time_zone.h"
#include "support/test_world.h"

using namespace engine;
using claim_time::LocalDateTime;
using claim_time::Ticks;

namespace {

// A local wall-clock reading of the zone in force.
void SetLocalClock(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  using namespace std::chrono;
  const auto asUtc = sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
  const LocalDateTime wall{duration_cast<Ticks>(asUtc.time_since_epoch()) +
                           Ticks(claim_time::kUnixEpochTicks)};
  std::optional<system_clock::time_point> instant = claim_time::FromLocal(wall);
  ASSERT_TRUE(instant);
  Device::SetNow(*instant);
}

// The developer setting that lets the key L claim, as a settings file in the data
// directory would turn it on.
void DeveloperKey(bool on) {
  ASSERT_TRUE(
      Config::LoadFromText("", on ? "[developer]\ndaily_reward_key = true\n" : "[developer]\n"));
}

// The key L goes down for one frame and up for the next (the loop feeds input before each).
void PressL(testing_support::TestWorld& tw) {
  Input::QueueKey(KeyCode::L, true);
  Input::BeginFrame(FrameClock::kHeadlessFrame);
  tw.Frames(1);
  Input::QueueKey(KeyCode::L, false);
  Input::BeginFrame(FrameClock::kHeadlessFrame);
  tw.Frames(1);
}

bool IsDailyAmount(int amount) {
  // The eight first-run amounts, written out here rather than read from the record.
  const std::array<int, 8> amounts = {1000, 1200, 1500, 1400, 1300, 1600, 1700, 2000};
  return std::find(amounts.begin(), amounts.end(), amount) != amounts.end();
}

struct Objects {
  Ref<Text> hours, mins, secs, reward, coins, score;
  Ref<GameObject> enabled, disabled, enabledButton, disabledButton, popup;
};

class DailyRewardTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    DataCentre::ResetToInitialValues();
    SetLocalClock(2024, 6, 12, 10, 0, 0);
  }
  void TearDown() override {
    DataCentre::ResetToInitialValues();
    Config::Reload();
  }

  static Text* NewText(const char* name, Transform& parent) {
    return CreateGameObject(name, &parent).AddComponent<Text>();
  }
  static GameObject* NewObject(const char* name, Transform& parent, bool active) {
    GameObject& go = CreateGameObject(name, &parent);
    go.SetActive(active);
    return &go;
  }

  // The screen as the scene builds it, shown, after its first frame.
  DailyRewardController* OpenScreen() {
    GameObject& go = CreateGameObject("DailyRewardController");
    Transform& t = go.transform();
    auto* screen = go.AddComponent<DailyRewardController>();
    screen->RewardHoursText = o.hours = NewText("RewardHoursText", t);
    screen->RewardMintsText = o.mins = NewText("RewardMintsText", t);
    screen->RewardSecondText = o.secs = NewText("RewardSecondText", t);
    screen->RewardText = o.reward = NewText("RewardText", t);
    screen->TotalCoinsText = o.coins = NewText("TotalCoinsText", t);
    screen->TotalScoreText = o.score = NewText("TotalScoreText", t);
    screen->RewardEnabled = o.enabled = NewObject("RewardEnabled", t, false);
    screen->RewardDisabled = o.disabled = NewObject("RewardDisabled", t, false);
    screen->EnabledGetReward = o.enabledButton = NewObject("EnabledGetReward", t, false);
    screen->DisabledGetReward = o.disabledButton = NewObject("DisabledGetReward", t, true);
    screen->RewardPopup = o.popup = NewObject("RewardPopup", t, false);
    tw.Frames(1);
    return screen;
  }

  // Ends the run and starts a new one: nothing but the save file is kept.
  void Restart(DailyRewardController*& screen) {
    if (screen) Destroy(&screen->gameObject());
    tw.Frames(1);
    SaveStore::Reset();
    DataCentre::ResetToInitialValues();
    screen = nullptr;
  }

  void ExpectCountdown(const char* h, const char* m, const char* s) {
    EXPECT_EQ(o.hours->text, h);
    EXPECT_EQ(o.mins->text, m);
    EXPECT_EQ(o.secs->text, s);
  }
  void ExpectOpen(bool open) {
    EXPECT_EQ(o.enabled->activeSelf(), open);
    EXPECT_EQ(o.enabledButton->activeSelf(), open);
    EXPECT_EQ(o.disabled->activeSelf(), !open);
    EXPECT_EQ(o.disabledButton->activeSelf(), !open);
  }

  testing_support::ScopedTimeZone tz{testing_support::kCentralEurope};
  Objects o;
};

}  // namespace

TEST_F(DailyRewardTest, NewInstallationIsOpenWithoutReadingATime) {
  DataCentre::LastDateAd1 = "not read before the first claim";
  DailyRewardController* screen = OpenScreen();
  ExpectCountdown("00", "00", "00");
  EXPECT_TRUE(o.enabled->activeSelf());
  EXPECT_TRUE(o.enabledButton->activeSelf());
  EXPECT_FALSE(o.disabledButton->activeSelf());
  EXPECT_FALSE(tw.log().Contains("Total Sec"));
  EXPECT_FALSE(tw.log().Contains("not a valid time"));
  EXPECT_EQ(screen->daySeconds1, 86400.0);
  EXPECT_EQ(o.coins->text, "0");
  EXPECT_EQ(o.score->text, "0");
}

TEST_F(DailyRewardTest, ClaimPaysOneAmountAndStartsADayLongCountdown) {
  DailyRewardController* screen = OpenScreen();
  screen->GetDailyReward();
  const int amount = DataCentre::Coins;
  EXPECT_TRUE(IsDailyAmount(amount)) << amount;
  EXPECT_EQ(o.reward->text, std::to_string(amount)) << "coins, beside their coin: no \"$\"";
  EXPECT_TRUE(o.popup->activeSelf());
  EXPECT_FALSE(DataCentre::FirstTimeReward);
  EXPECT_TRUE(tw.log().Contains("Daily Reward Cash " + std::to_string(amount)));
  EXPECT_TRUE(tw.log().Contains("Total Sec 0"));
  // 10:00 local is 08:00 UTC in June here.
  EXPECT_EQ(DataCentre::LastDateAd1, "-8584834276854775808");
  EXPECT_TRUE(SaveStore::HasKey("LastDateAd1"));
  EXPECT_EQ(SaveStore::GetString("LastDateAd1", ""), DataCentre::LastDateAd1);

  tw.Frames(1);
  ExpectCountdown("23", "59", "59");
  ExpectOpen(false);
  EXPECT_EQ(o.coins->text, std::to_string(amount));
  screen->RewardPopUpClose();
  EXPECT_FALSE(o.popup->activeSelf());
}

// Each restart reads the stored claim (10:00 local) against the clock in its first frame.
TEST_F(DailyRewardTest, RestartsComputeTheCountdownFromTheStoredClaim) {
  DailyRewardController* screen = OpenScreen();
  screen->GetDailyReward();
  const int coins = DataCentre::Coins;
  const struct {
    int day, hour, min, sec;
    const char *h, *m, *s;
    bool open;
  } cases[] = {
      {12, 16, 30, 0, "17", "29", "59", false},  // 17.5 h left
      {13, 11, 0, 0, "0", "0", "0", true},       // 25 h later: cut to 0, the claim opens
      {13, 9, 59, 59, "0", "0", "0", true},      // exactly one second left counts as open
      {12, 7, 59, 59, "2", "0", "0", false},     // clock 2 h 1 s before the claim: 26 h left
      {12, 8, 0, 0, "1", "59", "59", false},     // 2 h before: 26 h less the first frame
  };
  for (const auto& c : cases) {
    Restart(screen);
    SetLocalClock(2024, 6, c.day, c.hour, c.min, c.sec);
    screen = OpenScreen();
    SCOPED_TRACE(std::to_string(c.day) + " " + std::to_string(c.hour) + ":" +
                 std::to_string(c.min));
    ExpectCountdown(c.h, c.m, c.s);
    ExpectOpen(c.open);
    EXPECT_EQ(DataCentre::Coins, coins);
    EXPECT_EQ(o.coins->text, std::to_string(coins));
  }
  EXPECT_TRUE(tw.log().Contains("Total Sec 23400"));
  EXPECT_TRUE(tw.log().Contains("Total Sec 90000"));
  EXPECT_TRUE(tw.log().Contains("Total Sec -7200"));
}

// The countdown compares wall clocks: the night the clocks go forward is an hour short.
TEST_F(DailyRewardTest, CountdownFollowsTheLocalWallClock) {
  SetLocalClock(2024, 3, 30, 10, 0, 0);
  DailyRewardController* screen = OpenScreen();
  screen->GetDailyReward();
  Restart(screen);
  SetLocalClock(2024, 3, 31, 10, 0, 0);  // 23 real hours later
  screen = OpenScreen();
  ExpectOpen(true);

  // The stored instant keeps its moment when the player changes zone.
  Restart(screen);
  testing_support::ScopedTimeZone india(testing_support::kIndia);
  SetLocalClock(2024, 3, 31, 10, 0, 0);
  screen = OpenScreen();
  ExpectCountdown("4", "29", "59");  // 04:30 UTC, 19.5 h after the claim at 09:00 UTC
  ExpectOpen(false);
}

// Every desktop player has the key L: it claims nothing unless the developer setting is on,
// whether the claim is open or its countdown runs; with the setting on it claims at will.
TEST_F(DailyRewardTest, KeyLClaimsOnlyWithTheDeveloperSetting) {
  DailyRewardController* screen = OpenScreen();
  ExpectOpen(true);
  for (bool shipped : {true, false}) {
    SCOPED_TRACE(shipped ? "shipped settings" : "a settings file without the key");
    if (shipped)
      Config::Reload();
    else
      DeveloperKey(false);
    PressL(tw);
    EXPECT_EQ(DataCentre::Coins, 0);
    EXPECT_TRUE(DataCentre::FirstTimeReward) << "the open first claim stays unclaimed";
    EXPECT_FALSE(o.popup->activeSelf());
  }
  EXPECT_TRUE(tw.log().Contains("the L key claims only with developer.daily_reward_key set"));
  // With the key on, the open claim is taken by the key.
  DeveloperKey(true);
  PressL(tw);
  ASSERT_TRUE(IsDailyAmount(DataCentre::Coins)) << DataCentre::Coins;
  EXPECT_FALSE(DataCentre::FirstTimeReward);
  screen->RewardPopUpClose();
  const int first = DataCentre::Coins;
  SetLocalClock(2024, 6, 12, 12, 0, 0);
  tw.Frames(30);
  ExpectOpen(false);
  Config::Reload();
  PressL(tw);
  EXPECT_EQ(DataCentre::Coins, first) << "the running countdown holds without the setting";
  DeveloperKey(true);

  PressL(tw);
  EXPECT_TRUE(IsDailyAmount(DataCentre::Coins - first)) << DataCentre::Coins;
  EXPECT_EQ(o.reward->text, std::to_string(DataCentre::Coins - first));
  EXPECT_TRUE(o.popup->activeSelf());
  ExpectCountdown("23", "59", "59");  // a new day from 12:00
  EXPECT_EQ(SaveStore::GetString("LastDateAd1", ""), DataCentre::LastDateAd1);
  EXPECT_NEAR(screen->daySeconds1, 86400.0 - 1.0 / 60.0, 1e-9);

  // A minute on the open screen is a minute off the countdown (a float near a day would lose
  // one frame in sixteen and read 23 59 3).
  screen->RewardPopUpClose();
  tw.Frames(3600);
  ExpectCountdown("23", "58", "59");
}

// A save whose claim time cannot be read, after a first claim, opens the claim.
TEST_F(DailyRewardTest, DamagedStoredTimeOpensTheClaim) {
  const char* damaged[] = {"", "garbage", "638460936000000000", "-9223372036854775808",
                           "99999999999999999999999"};
  DailyRewardController* screen = nullptr;
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    Restart(screen);
    DataCentre::FirstTimeReward = false;
    DataCentre::LastDateAd1 = text;
    DataCentre::Save();
    tw.log().Clear();
    screen = OpenScreen();
    EXPECT_TRUE(tw.log().Contains("is not a valid time; the reward is open"));
    EXPECT_EQ(screen->daySeconds1, 0.0);
    ExpectCountdown("0", "0", "0");
    ExpectOpen(true);
    EXPECT_EQ(DataCentre::LastDateAd1, text);  // kept until the next claim replaces it
  }
  screen->GetDailyReward();
  tw.Frames(1);
  ExpectCountdown("23", "59", "59");
}

TEST_F(DailyRewardTest, ScriptShowsOneClaimObjectAndNoDollarForKeyL) {
  GameObject& go = CreateGameObject("DailyRewardScript");
  Transform& t = go.transform();
  auto* script = go.AddComponent<DailyRewardScript>();
  script->RewardHoursText = NewText("RewardHoursText", t);
  script->RewardMintsText = NewText("RewardMintsText", t);
  script->RewardSecondText = NewText("RewardSecondText", t);
  Text* reward = NewText("RewardText", t);
  script->RewardText = reward;
  GameObject* enabled = NewObject("RewardEnabled", t, false);
  GameObject* disabled = NewObject("RewardDisabled", t, true);
  GameObject* claim = NewObject("GetRewardText", t, false);
  GameObject* popup = NewObject("RewardPopup", t, false);
  script->RewardEnabled = enabled;
  script->RewardDisabled = disabled;
  script->GetRewardText = claim;
  script->RewardPopup = popup;
  tw.Frames(1);
  EXPECT_EQ(script->RewardHoursText->text, "00");
  EXPECT_TRUE(claim->activeSelf());
  EXPECT_TRUE(enabled->activeSelf());
  EXPECT_TRUE(disabled->activeSelf());  // untouched before the first claim

  script->GetDailyReward();
  const int first = DataCentre::Coins;
  EXPECT_EQ(reward->text, "$" + std::to_string(first));
  tw.Frames(1);
  EXPECT_FALSE(claim->activeSelf());
  EXPECT_FALSE(enabled->activeSelf());
  EXPECT_TRUE(disabled->activeSelf());
  EXPECT_EQ(script->RewardHoursText->text, "23");

  PressL(tw);
  EXPECT_EQ(DataCentre::Coins, first) << "the key claims nothing without the developer setting";
  DeveloperKey(true);
  PressL(tw);
  const int second = DataCentre::Coins - first;
  EXPECT_TRUE(IsDailyAmount(second)) << second;
  EXPECT_EQ(reward->text, std::to_string(second));
  EXPECT_FALSE(tw.log().Contains("is not a valid time"));
}
