#pragma once
// The play-games service as the game reaches it: activation as the social platform, sign-in,
// one score leaderboard, achievements with progress, and the service's own leaderboard and
// achievements screens. No real service is reachable, so this is a local one: it keeps the
// leaderboard and the achievements in "playgames.txt" in the data directory (replaced
// atomically on every change), and draws its screens as overlays above the game.
//
// Completions arrive at the start of a later frame, on the main thread, through
// PlayGamesSystem (installed with the engine's other systems).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene.h"

namespace engine {

struct LeaderboardEntry {
  int64_t score = 0;
  int64_t postedAt = 0;  ///< seconds since 1970 (the device's local clock)
};

/// One achievement of the account, as its screen lists it.
struct AchievementInfo {
  std::string id;
  std::string name;
  std::string description;
};

struct AchievementState {
  double percent = 0;      ///< 0 to 100
  bool unlocked = false;   ///< reached 100
  int64_t unlockedAt = 0;  ///< seconds since 1970, 0 while locked
};

class PlayGamesService {
 public:
  static constexpr std::string_view kFileName = "playgames.txt";
  /// The leaderboard keeps this many of the best distinct scores.
  static constexpr int kLeaderboardRows = 10;

  using Completion = std::function<void(bool success)>;

  /// Makes the service the active social platform; sign-in fails before this.
  static void Activate();
  static bool IsActive();
  /// Signs the local player in; succeeds as configured (`playgames.sign_in_succeeds`) or
  /// as a test or script set it.
  static void Authenticate(Completion done);
  static bool IsAuthenticated();
  /// Posts a score; the board keeps the best ones. Fails while signed out and for an
  /// unknown leaderboard.
  static void ReportScore(int64_t score, std::string_view leaderboardId, Completion done);
  /// Raises an achievement's progress (never lowers it); 100 unlocks it. Fails while signed
  /// out, for an unknown achievement and for a percent that is no number.
  static void ReportProgress(std::string_view achievementId, double percent, Completion done);
  /// Opens the screens (nothing while signed out).
  static void ShowAchievementsUI();
  static void ShowLeaderboardUI(std::string_view leaderboardId);

  enum class Screen { None, Leaderboard, Achievements };
  static Screen ShowingScreen();
  /// What the screens' close buttons and the back key do.
  static void CloseScreen();

  /// The account as configured: the leaderboard's identifier and title, the achievements.
  static std::string LeaderboardId();
  static std::string LeaderboardTitle();
  static std::vector<AchievementInfo> Achievements();

  /// What the service holds, read from its file on first use.
  static std::vector<LeaderboardEntry> Scores();  ///< best first
  static std::optional<int64_t> BestScore();
  static AchievementState Achievement(std::string_view achievementId);

  /// The simulated service: whether the next sign-ins succeed.
  static void SetSignInSucceeds(bool succeeds);
  static std::string FilePath();
  /// A fresh run: not active, signed out, no pending completions, no screen; the file is
  /// read again on next use.
  static void Reset();

  /// Hands out the completions that are due (PlayGamesSystem calls it each frame).
  static void DeliverCompletions();
};

/// Delivers completions at the start of each frame and closes the service's screen on the
/// back key. A new one starts the service's session afresh (add to the World once).
class PlayGamesSystem final : public EngineSystem {
 public:
  PlayGamesSystem();
  void BeforeUpdate() override;
};

}  // namespace engine
