// GPGManager and GPGEnabler: sign-in with and without the play-games app, the remembered
// sign-in, score and achievement reports and their log lines, and the one live manager.

#include "services/gpg_manager.h"

#include <gtest/gtest.h>

#include "platform/device.h"
#include "platform/play_games.h"
#include "platform/prefs_store.h"
#include "platform/services_fixture.h"
#include "services/gpg_enabler.h"

using namespace engine;
using testing_support::ServicesTest;

namespace {

// Most tests go through the same steps: create a manager, run a frame so that it starts, make a
// call, and run another frame for the service's answer.
class GPGManagerTest : public ServicesTest {
 protected:
  // The identifiers are set before the manager's first frame. The list is dereferenced without a
  // check, so the configuration in use must contain playgames.achievement_ids.
  GPGManager* Manager() {
    auto* m = CreateGameObject("GPGManager").AddComponent<GPGManager>();
    m->LeaderboardID = "board";
    m->AchievementIDs = *Config::StringArray("playgames.achievement_ids");
    return m;
  }
  // The first frame lets the manager start and activate the service; the second delivers the
  // answer to the sign-in. The check is an EXPECT because gtest's ASSERT macros return without a
  // value and cannot be used in a function that returns a pointer.
  GPGManager* SignedIn() {
    GPGManager* m = Manager();
    tw.Frames(1);
    m->GPGSignIn();
    tw.Frames(1);
    EXPECT_TRUE(PlayGamesService::IsAuthenticated());
    return m;
  }
  // Searches everything logged since the last Clear(). A test that wants a line to be absent, or
  // to come from one particular call, has to clear the log first.
  bool Logged(const char* text) { return tw.log().Contains(text); }
};

// With the app missing, a click on the sign-in button leads to the install dialog instead of the
// service. The test answers No first and Yes second, so that it can show that No opens no link and
// leaves the remembered value at 0.
TEST_F(GPGManagerTest, WithoutTheAppTheSignInButtonOffersTheInstallAndNoChangesNothing) {
  Device::SetAppInstalled(GPGManager::kPlayGamesPackage, false);
  Manager();
  auto* enabler = CreateGameObject("GPGEnabler").AddComponent<GPGEnabler>();
  tw.Frames(1);
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(PrefsStore::GetInt("GPGLoggedIn", -1), 0) << "created as 0 when missing";
  EXPECT_FALSE(NativeDialogPlugin::Showing()) << "no sign-in at start before a first one";

  enabler->signinbtn_click();
  EXPECT_TRUE(Logged(" ********LaunchOtherApp "));
  ASSERT_TRUE(NativeDialogPlugin::Showing());
  DialogRequest shown = NativeDialogPlugin::Current();
  EXPECT_EQ(shown.title, "Install GPG App");
  EXPECT_EQ(shown.message,
            "Do you want to install Google Play Games to use Achievements and Leaderboard?");
  EXPECT_EQ(shown.yesButton, "Yes");
  EXPECT_EQ(shown.noButton, "No");
  // Answer() takes the position of the button: 0 is Yes and 1 is No.
  NativeDialogPlugin::Answer(1);
  EXPECT_TRUE(Logged("No button pressed"));
  EXPECT_FALSE(Logged("Yes button pressed"));
  EXPECT_TRUE(Device::OpenedURLs().empty());
  EXPECT_FALSE(PlayGamesService::IsAuthenticated());
  EXPECT_EQ(PrefsStore::GetInt("GPGLoggedIn"), 0);

  enabler->signinbtn_click();
  NativeDialogPlugin::Answer(0);
  EXPECT_TRUE(Logged("Yes button pressed"));
  // One link in total after both rounds, so it belongs to the Yes.
  ASSERT_EQ(Device::OpenedURLs().size(), 1u);
  EXPECT_EQ(Device::OpenedURLs()[0], "market://details?id=com.google.android.play.games");
}

// Plays two launches in one process. The first signs in by a click and stores 1 under GPGLoggedIn;
// in the second, a new enabler reads that value and signs in without a click.
TEST_F(GPGManagerTest, ASuccessfulSignInIsRememberedAndTheNextLaunchSignsInByItself) {
  Manager();
  auto* enabler = CreateGameObject("GPGEnabler").AddComponent<GPGEnabler>();
  tw.Frames(1);
  enabler->signinbtn_click();
  tw.Frames(1);
  EXPECT_TRUE(PlayGamesService::IsAuthenticated());
  EXPECT_EQ(PrefsStore::GetInt("GPGLoggedIn"), 1);

  // The next launch: the service starts signed out, the key is on disk.
  PlayGamesService::Reset();
  PrefsStore::Reset();
  // Removed so that a fresh enabler can have its own first run, which is where the remembered
  // value is looked at. The manager of the first launch stays alive.
  Destroy(GameObject::Find("GPGEnabler"));
  tw.Frames(1);
  PlayGamesService::Activate();  // the manager does so when it first runs, before the enabler
  CreateGameObject("GPGEnabler").AddComponent<GPGEnabler>();
  EXPECT_FALSE(PlayGamesService::IsAuthenticated());
  // One frame for the enabler to start and ask for the sign-in, one for the service to answer.
  tw.Frames(2);
  EXPECT_TRUE(PlayGamesService::IsAuthenticated());
}

// The stored 1 makes the enabler try at start without a click. Since a failure leaves it at 1, the
// next launch will try again.
TEST_F(GPGManagerTest, AFailedSignInLogsAndKeepsTheRememberedValue) {
  PrefsStore::SetInt("GPGLoggedIn", 1);
  PlayGamesService::SetSignInSucceeds(false);
  Manager();
  CreateGameObject("GPGEnabler").AddComponent<GPGEnabler>();
  tw.Frames(2);
  EXPECT_TRUE(Logged("Login Failed"));
  EXPECT_FALSE(PlayGamesService::IsAuthenticated());
  EXPECT_EQ(PrefsStore::GetInt("GPGLoggedIn"), 1) << "never set back to 0";
}

TEST_F(GPGManagerTest, ReportsAndScreensWhileSignedOutDoNothingAndSayNothing) {
  GPGManager* m = Manager();
  tw.Frames(1);
  // Drops whatever the start itself logged, so that the empty log below speaks for the five calls
  // alone.
  tw.log().Clear();
  m->postScore(500);
  m->UnlockAchievment01();
  m->UnlockAchievment12();
  m->ShowLeaderboard();
  m->ShowAchievement();
  // Gives a late answer time to arrive before the test concludes that there was none.
  tw.Frames(2);
  EXPECT_TRUE(tw.log().Lines().empty());
  EXPECT_FALSE(PlayGamesService::BestScore().has_value());
  EXPECT_EQ(PlayGamesService::ShowingScreen(), PlayGamesService::Screen::None);
}

// The outcome of a post is logged when the service answers, hence a frame after each one. The
// board keeps the best score: 300, then 750.
TEST_F(GPGManagerTest, TheRunningTotalReachesTheLeaderboard) {
  GPGManager* m = SignedIn();
  m->postScore(300);
  tw.Frames(1);
  EXPECT_TRUE(Logged("Score post Success"));
  m->postScore(750);
  tw.Frames(1);
  EXPECT_EQ(PlayGamesService::BestScore(), 750);
  // The manager reads LeaderboardID at each post, so the change counts for the next one. The 900
  // is refused, and the best stays 750 although 900 is higher.
  m->LeaderboardID = "not-the-board";
  m->postScore(900);
  tw.Frames(1);
  EXPECT_TRUE(Logged("Score post Failed"));
  EXPECT_EQ(PlayGamesService::BestScore(), 750);
}

// Calls each unlock through a pointer to member. The manager answers for every slot in the same
// way, but logs an outcome just for slots 1 to 5.
TEST_F(GPGManagerTest, EachSlotReportsItsIdentifierAndTheFirstFiveTellTheOutcome) {
  GPGManager* m = SignedIn();
  struct Slot {
    void (GPGManager::*unlock)();
    const char* id;
    // Null marks a slot that must log nothing.
    const char* line;
  };
  const Slot slots[] = {{&GPGManager::UnlockAchievment01, "ach.one", "1st achievement Success"},
                        {&GPGManager::UnlockAchievment02, "ach.two", "2nd achievement Success"},
                        {&GPGManager::UnlockAchievment03, "ach.three", "3rd achievement Success"},
                        {&GPGManager::UnlockAchievment04, "ach.four", "4th achievement Success"},
                        {&GPGManager::UnlockAchievment05, "ach.five", "5th achievement Success"},
                        {&GPGManager::UnlockAchievment06, "ach.six", nullptr}};
  for (const Slot& s : slots) {
    SCOPED_TRACE(s.id);
    // Cleared for each slot, since the check for a silent slot requires a completely empty log.
    tw.log().Clear();
    (m->*s.unlock)();
    tw.Frames(1);
    EXPECT_TRUE(PlayGamesService::Achievement(s.id).unlocked);
    if (s.line) {
      EXPECT_TRUE(Logged(s.line));
    } else {
      EXPECT_TRUE(tw.log().Lines().empty()) << "slots from 6 on report silently";
    }
  }
  // Slot 7 names an achievement the account does not have: the service refuses it.
  tw.log().Clear();
  m->UnlockAchievment07();
  tw.Frames(1);
  EXPECT_FALSE(PlayGamesService::Achievement("ach.gone").unlocked);
  // Slot n uses entry n - 1, so index 2 belongs to slot 3. The refused identifier is moved there
  // because slot 7 reports silently, and a failure line can be seen just in the first five.
  m->AchievementIDs[2] = "ach.gone";
  m->UnlockAchievment03();
  tw.Frames(1);
  EXPECT_TRUE(Logged("3rd achievement Failed"));
}

// Three entries remain, so slot 3 (index 2) is the last that works, while 12 and 26 point past the
// end.
TEST_F(GPGManagerTest, ASlotBeyondTheConfiguredListIsSkippedWithAWarning) {
  GPGManager* m = SignedIn();
  m->AchievementIDs.resize(3);
  m->UnlockAchievment03();  // the last configured slot still reports
  tw.Frames(1);
  EXPECT_TRUE(PlayGamesService::Achievement("ach.three").unlocked);
  EXPECT_TRUE(Logged("3rd achievement Success"));
  m->UnlockAchievment12();
  m->UnlockAchievment26();
  // An empty identifier counts as no identifier. Index 1 is slot 2, which lies within the list and
  // still gets the warning.
  m->AchievementIDs[1].clear();
  m->UnlockAchievment02();
  tw.Frames(1);
  EXPECT_TRUE(Logged("achievement slot 12 has no configured identifier"));
  EXPECT_TRUE(Logged("achievement slot 26 has no configured identifier"));
  EXPECT_TRUE(Logged("achievement slot 2 has no configured identifier"));
  // Neither Success nor Failed: the slot is dropped before the service is asked.
  EXPECT_FALSE(Logged("2nd achievement"));
}

// CallMethod takes the method's name as text, with an argument where there is one, as for
// postScore. Renaming such a method in C++ therefore breaks callers that the compiler cannot point
// out.
TEST_F(GPGManagerTest, TheUnlocksAreReachableByName) {
  GPGManager* m = SignedIn();
  ASSERT_TRUE(m->CallMethod("UnlockAchievment05"));
  ASSERT_TRUE(m->CallMethod("postScore", 40));
  tw.Frames(1);
  EXPECT_TRUE(PlayGamesService::Achievement("ach.five").unlocked);
  EXPECT_EQ(PlayGamesService::BestScore(), 40);
  EXPECT_TRUE(m->HasMethod("UnlockAchievment26"));
}

TEST_F(GPGManagerTest, TheScreensOpenWhenSignedIn) {
  GPGManager* m = SignedIn();
  m->ShowLeaderboard();
  // Matches the manager's log text letter for letter, spelling included, so the two have to change
  // together.
  EXPECT_TRUE(Logged("learderboard"));
  EXPECT_EQ(PlayGamesService::ShowingScreen(), PlayGamesService::Screen::Leaderboard);
  m->ShowAchievement();
  EXPECT_TRUE(Logged("Achievements"));
  EXPECT_EQ(PlayGamesService::ShowingScreen(), PlayGamesService::Screen::Achievements);
}

// A well-formed name is looked up among the installed apps. A malformed one gives false and an
// "exception" line instead of throwing: empty, without a dot, with an empty part, with characters
// outside a package name, or with a part that starts with a hyphen or a digit.
TEST_F(GPGManagerTest, TheInstalledAppQueryAnswersFromTheSettingsAndFailsSafely) {
  GPGManager* m = Manager();
  EXPECT_TRUE(m->IsAppInstalled("com.google.android.play.games"));
  EXPECT_FALSE(m->IsAppInstalled("com.example.absent"));
  Device::SetAppInstalled("com.example.absent", true);
  EXPECT_TRUE(m->IsAppInstalled("com.example.absent"));
  for (const char* bad : {"", "nodots", "com..x", "com.x;rm -rf", "-com.x", "com.1x"}) {
    // Without this the "exception" line of the previous name would satisfy the check for this one.
    tw.log().Clear();
    EXPECT_FALSE(m->IsAppInstalled(bad)) << bad;
    EXPECT_TRUE(Logged("exception")) << bad;
  }
}

TEST_F(GPGManagerTest, OneManagerLivesAndTheAccessorFindsItWhenNoneIsStored) {
  GPGManager* first = Manager();
  // Its object is gone after the next frame, so this pointer must not be dereferenced from then
  // on.
  GPGManager* copy = Manager();
  tw.Frames(1);
  EXPECT_EQ(GPGManager::Instance(), first);
  EXPECT_TRUE(first->gameObject().SurvivesLoads());
  int managers = 0;
  // The argument true includes inactive objects, so a copy that was merely switched off would
  // still be counted.
  for (GPGManager* found : FindObjectsOfType<GPGManager>(true)) managers += found != nullptr;
  EXPECT_EQ(managers, 1) << "the later copy removed its object";
  (void)copy;

  // With the stored one gone, the accessor searches the loaded scenes.
  Destroy(&first->gameObject());
  tw.Frames(1);
  GPGManager* third = Manager();
  tw.Frames(1);
  EXPECT_EQ(GPGManager::Instance(), third);
}

// Disabling removes the manager's dialog listener at once, without a frame, and enabling adds it
// back. The counts are compared with the one taken before, because other listeners may be
// registered too.
TEST_F(GPGManagerTest, TheManagerListensToDialogsOnlyWhileEnabled) {
  GPGManager* m = Manager();
  tw.Frames(1);
  int before = NativeDialogPlugin::ListenerCount();
  m->SetEnabled(false);
  EXPECT_EQ(NativeDialogPlugin::ListenerCount(), before - 1);
  // This dialog is shown and answered while the manager is disabled, so its "No" must leave no
  // line.
  NativeDialogPlugin::Show({"T", "M", "Yes", "No", ""});
  NativeDialogPlugin::Answer(1);
  EXPECT_FALSE(Logged("No button pressed"));
  m->SetEnabled(true);
  EXPECT_EQ(NativeDialogPlugin::ListenerCount(), before);
}

}  // namespace

namespace {

// Leaves the fixture's settings for the shipped ones and checks that they agree with each other:
// each configured achievement must exist in the account under the same identifier, or its unlock
// would be refused.
TEST_F(GPGManagerTest, TheShippedAccountDefinesEveryConfiguredSlotAndTheLinks) {
  Config::Reload();  // the shipped config/gearline.toml
  std::vector<std::string> slots =
      Config::StringArray("playgames.achievement_ids").value_or(std::vector<std::string>{});
  EXPECT_EQ(slots.size(), 11u) << "the slots the game reports: levels, vehicles and buses";
  std::vector<AchievementInfo> account = PlayGamesService::Achievements();
  for (const std::string& id : slots) {
    bool defined = false;
    // One match is enough. The comparison and the check for a name are evaluated before the |=, so
    // an entry without a name does not count as defined.
    for (const AchievementInfo& a : account) defined |= a.id == id && !a.name.empty();
    EXPECT_TRUE(defined) << id;
  }
  EXPECT_FALSE(PlayGamesService::LeaderboardId().empty());
  EXPECT_EQ(Config::String("links.play_games_app", ""),
            "market://details?id=com.google.android.play.games");
  EXPECT_EQ(Config::StringArray("links.other_apps").value_or(std::vector<std::string>{}).size(),
            4u);
  EXPECT_TRUE(Device::HasLaunchIntent(GPGManager::kPlayGamesPackage));
}

}  // namespace
