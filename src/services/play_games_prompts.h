#pragma once
// What the play-games buttons of the menus tell the player: the sign-in button says whether
// it worked, and the leaderboard and achievements buttons, while signed out, say that
// sign-in is needed and offer it (the screen asked for opens once signed in). The manager's
// own calls stay silent, as its reports are.

#include <string>

namespace play_games_prompts {

inline constexpr const char* kSignedIn = "SIGNED IN TO PLAY GAMES";
inline constexpr const char* kSignInFailed = "SIGN-IN FAILED - PLEASE TRY AGAIN";
inline constexpr const char* kOfferTitle = "Sign in needed";
inline constexpr const char* kOfferYes = "Sign in";
inline constexpr const char* kOfferNo = "Not now";

/// Signs in and shows how it went (or the install offer when the service's app is missing).
void SignInAndTell();
/// The leaderboard, or while signed out the sign-in offer.
void ShowLeaderboardOrOffer();
/// The achievements, or while signed out the sign-in offer.
void ShowAchievementsOrOffer();
/// The offer's text for what it is needed for ("the leaderboard", "your achievements").
std::string OfferMessage(const std::string& what);

}  // namespace play_games_prompts
