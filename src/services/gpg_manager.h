#pragma once
// The one play-games manager of the run: sign-in (offering to install the service's app
// when it is missing), the score leaderboard, the achievements and the service's screens.
// Every report and screen is skipped while the player is not signed in.

#include <functional>
#include <string>
#include <vector>

#include "menu/persistent_manager.h"
#include "platform/native_dialog.h"
#include "platform/scene.h"

class GPGManager : public PersistentManager<GPGManager> {
 public:
  GPGManager();

  /// Identifier of the score leaderboard (account configuration).
  std::string LeaderboardID;
  /// Achievement identifiers: slot k (from 1) is entry k - 1, reported by UnlockAchievment k.
  std::vector<std::string> AchievementIDs;

  static constexpr const char* kPlayGamesPackage = "com.google.android.play.games";
  static constexpr const char* kLoggedInKey = "GPGLoggedIn";

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void GPGSignIn();
  /// GPGSignIn, and `finished` hears whether the sign-in worked (not called when the
  /// install offer shows instead).
  void SignIn(std::function<void(bool success)> finished);
  void postScore(int score);
  void ShowLeaderboard();
  void ShowAchievement();
  void UnlockAchievment01();
  void UnlockAchievment02();
  void UnlockAchievment03();
  void UnlockAchievment04();
  void UnlockAchievment05();
  void UnlockAchievment06();
  void UnlockAchievment07();
  void UnlockAchievment08();
  void UnlockAchievment09();
  void UnlockAchievment10();
  void UnlockAchievment11();
  void UnlockAchievment12();
  void UnlockAchievment13();
  void UnlockAchievment14();
  void UnlockAchievment15();
  void UnlockAchievment16();
  void UnlockAchievment17();
  void UnlockAchievment18();
  void UnlockAchievment19();
  void UnlockAchievment20();
  void UnlockAchievment21();
  void UnlockAchievment22();
  void UnlockAchievment23();
  void UnlockAchievment24();
  void UnlockAchievment25();
  void UnlockAchievment26();
  /// Whether an app with that package name can be launched on the device.
  bool IsAppInstalled(const std::string& bundleID);
  /// Offers to install the play-games app.
  void OnDialogPopUp();
  void OnDialogPopupComplete(engine::MessageState state);

  static constexpr int kAchievementSlots = 26;

 private:
  /// Reports slot `slot` (from 1) as complete.
  void ReportAchievement(int slot);

  int dialogListener_ = 0;
};
