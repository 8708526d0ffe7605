// What the menus' play-games buttons answer: the sign-in offer while signed out (and the
// screen asked for once signed in), and the sign-in button's word on how it went.

#include "services/play_games_prompts.h"

#include <gtest/gtest.h>

#include "platform/device.h"
#include "platform/native_dialog.h"
#include "platform/play_games.h"
#include "platform/services_fixture.h"
#include "platform/toast.h"
#include "services/gpg_manager.h"

using namespace engine;
using testing_support::ServicesTest;

namespace {

// Adds the toast system, which the notices need, and a manager without a GPGEnabler, so no sign-in
// starts unless a test asks for one.
class PlayGamesPromptsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    tw.world().AddSystem<ToastSystem>();
    auto* m = CreateGameObject("GPGManager").AddComponent<GPGManager>();
    m->LeaderboardID = "board";
    tw.Frames(1);  // the manager activates the service when it first runs
  }
};

using Show = void (*)();

// One row per menu button: the function it calls, the offer's message and the screen that must
// open in the end. The label what appears in failure messages.
struct OfferCase {
  const char* what;
  Show show;
  const char* message;
  PlayGamesService::Screen screen;
};

const OfferCase kOffers[] = {
    {"scores", &play_games_prompts::ShowLeaderboardOrOffer,
     "Sign in to Google Play Games to see the leaderboard.", PlayGamesService::Screen::Leaderboard},
    {"awards", &play_games_prompts::ShowAchievementsOrOffer,
     "Sign in to Google Play Games to see your achievements.",
     PlayGamesService::Screen::Achievements},
};

// The screen asked for is remembered across the dialog and the sign-in: Yes starts the sign-in,
// and the service's answer a frame later brings both the notice and the screen.
TEST_F(PlayGamesPromptsTest, SignedOutTheButtonsOfferSignInAndYesOpensTheScreenOnceSignedIn) {
  for (const OfferCase& c : kOffers) {
    // The first row ends signed in, which would skip the offer in the second. After the reset the
    // service must be activated again by hand, because the manager's first run is over.
    PlayGamesService::Reset();
    PlayGamesService::Activate();
    c.show();
    ASSERT_TRUE(NativeDialogPlugin::Showing()) << c.what;
    DialogRequest offer = NativeDialogPlugin::Current();
    EXPECT_EQ(offer.title, "Sign in needed") << c.what;
    EXPECT_EQ(offer.message, c.message);
    EXPECT_EQ(offer.yesButton, "Sign in");
    EXPECT_EQ(offer.noButton, "Not now");
    EXPECT_EQ(PlayGamesService::ShowingScreen(), PlayGamesService::Screen::None);
    NativeDialogPlugin::Answer(0);
    tw.Frames(1);
    EXPECT_TRUE(PlayGamesService::IsAuthenticated()) << c.what;
    // The offer signs in through the manager's own path, so the result is remembered for the next
    // launch as well.
    EXPECT_EQ(PrefsStore::GetInt(GPGManager::kLoggedInKey), 1);
    EXPECT_EQ(Toast::CurrentText(), play_games_prompts::kSignedIn);
    EXPECT_EQ(PlayGamesService::ShowingScreen(), c.screen) << c.what;
    PlayGamesService::CloseScreen();
  }
}

// Both ways of not getting in end without a screen, but differ in the notice: declining shows
// none, while a failed attempt shows kSignInFailed and logs the manager's line.
TEST_F(PlayGamesPromptsTest, NotNowAndAFailedSignInOpenNoScreen) {
  play_games_prompts::ShowLeaderboardOrOffer();
  NativeDialogPlugin::Answer(1);
  tw.Frames(2);
  EXPECT_FALSE(PlayGamesService::IsAuthenticated());
  EXPECT_FALSE(Toast::Showing()) << "no sign-in was tried";

  PlayGamesService::SetSignInSucceeds(false);
  play_games_prompts::ShowAchievementsOrOffer();
  NativeDialogPlugin::Answer(0);
  tw.Frames(1);
  EXPECT_EQ(Toast::CurrentText(), play_games_prompts::kSignInFailed);
  EXPECT_EQ(PlayGamesService::ShowingScreen(), PlayGamesService::Screen::None);
  EXPECT_TRUE(tw.log().Contains("Login Failed"));
}

// No frame runs between the call and the checks, so the screen must open within the call, with no
// dialog before it.
TEST_F(PlayGamesPromptsTest, SignedInTheScreenOpensAtOnce) {
  SignIn();
  play_games_prompts::ShowLeaderboardOrOffer();
  EXPECT_FALSE(NativeDialogPlugin::Showing());
  EXPECT_EQ(PlayGamesService::ShowingScreen(), PlayGamesService::Screen::Leaderboard);
}

// A failure does not block a later attempt, which succeeds here in the same session. No screen
// opens after it, since this button asked for none.
TEST_F(PlayGamesPromptsTest, TheSignInButtonSaysWhetherItWorked) {
  PlayGamesService::SetSignInSucceeds(false);
  play_games_prompts::SignInAndTell();
  EXPECT_FALSE(Toast::Showing()) << "the answer comes with the service's";
  tw.Frames(1);
  EXPECT_EQ(Toast::CurrentText(), play_games_prompts::kSignInFailed);
  PlayGamesService::SetSignInSucceeds(true);
  play_games_prompts::SignInAndTell();
  tw.Frames(1);
  EXPECT_EQ(Toast::CurrentText(), play_games_prompts::kSignedIn);
  EXPECT_EQ(PlayGamesService::ShowingScreen(), PlayGamesService::Screen::None);
}

// Yes to the sign-in offer brings up a second dialog, the manager's install offer. No sign-in was
// attempted, so there is no outcome for a toast to tell.
TEST_F(PlayGamesPromptsTest, WithoutTheAppTheOfferLeadsToTheInstallDialogAndNoNotice) {
  Device::SetAppInstalled(GPGManager::kPlayGamesPackage, false);
  play_games_prompts::ShowLeaderboardOrOffer();
  NativeDialogPlugin::Answer(0);
  tw.Frames(1);
  ASSERT_TRUE(NativeDialogPlugin::Showing());
  EXPECT_EQ(NativeDialogPlugin::Current().title, "Install GPG App");
  EXPECT_FALSE(Toast::Showing());
}

}  // namespace
