/*
 * Sends both screen buttons through ShowOrOffer: a signed-in player goes straight to Open, while
 * anyone else gets a question whose yes runs SignIn with Open as the follow-up. The manager is
 * fetched anew in Open and SignIn and is not carried along in the callbacks.
 */
#include "services/play_games_prompts.h"

#include <functional>

#include "platform/log.h"
#include "platform/native_dialog.h"
#include "platform/play_games.h"
#include "platform/toast.h"
#include "services/gpg_manager.h"

namespace play_games_prompts {
namespace {

enum class Screen { Leaderboard, Achievements };

void Open(Screen screen) {
  GPGManager* manager = GPGManager::Instance();
  if (!manager) return;
  if (screen == Screen::Leaderboard) {
    manager->ShowLeaderboard();
  } else {
    manager->ShowAchievement();
  }
}

// Looked up again when the answer comes: the manager may have gone meanwhile.
void SignIn(std::function<void()> then) {
  GPGManager* manager = GPGManager::Instance();
  if (!manager) {
    engine::Log::Warning("no play-games manager to sign in with");
    return;
  }
  manager->SignIn([then = std::move(then)](bool success) {
    engine::Toast::Show(success ? kSignedIn : kSignInFailed);
    // SignInAndTell passes an empty `then`; calling an empty std::function would throw, hence the
    // test.
    if (success && then) then();
  });
}

void ShowOrOffer(Screen screen, const std::string& what) {
  if (engine::PlayGamesService::IsAuthenticated()) {
    Open(screen);
    return;
  }
  engine::DialogRequest offer{kOfferTitle, OfferMessage(what), kOfferYes, kOfferNo, ""};
  // The answer may come after this function has returned, so the screen is captured by value. Any
  // answer but YES ends the matter silently.
  engine::NativeDialogPlugin::Show(offer, [screen](engine::MessageState answer) {
    if (answer == engine::MessageState::YES) SignIn([screen] { Open(screen); });
  });
}

}  // namespace

std::string OfferMessage(const std::string& what) {
  return "Sign in to Google Play Games to see " + what + ".";
}

void SignInAndTell() { SignIn({}); }

void ShowLeaderboardOrOffer() { ShowOrOffer(Screen::Leaderboard, "the leaderboard"); }

void ShowAchievementsOrOffer() { ShowOrOffer(Screen::Achievements, "your achievements"); }

}  // namespace play_games_prompts
