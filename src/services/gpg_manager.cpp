/*
 * Wraps the Google Play Games calls for sign-in, score, leaderboard and achievements behind
 * handlers that buttons can reach by name. Sign-in first checks that the Play Games app is present
 * and offers to install it if not; a success is remembered in the settings, where GPGEnabler looks
 * at the next start. Score, leaderboard and achievement calls do nothing until the player is
 * authenticated. The numbered unlock methods all lead to ReportAchievement, which turns a slot
 * into an identifier from AchievementIDs.
 */
#include "services/gpg_manager.h"

#include <utility>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/play_games.h"
#include "platform/prefs_store.h"
#include "services/native_dialog.h"
#include "services/store_links.h"

using engine::Log;
using engine::PlayGamesService;

namespace {

using Unlock = void (GPGManager::*)();
// Entry slot - 1 must be the method of that slot, because the constructor pairs it with a name
// built from the same number. When kAchievementSlots changes, this table has to change with it: a
// missing entry would be a null method pointer.
constexpr Unlock kUnlocks[GPGManager::kAchievementSlots] = {
    &GPGManager::UnlockAchievment01, &GPGManager::UnlockAchievment02,
    &GPGManager::UnlockAchievment03, &GPGManager::UnlockAchievment04,
    &GPGManager::UnlockAchievment05, &GPGManager::UnlockAchievment06,
    &GPGManager::UnlockAchievment07, &GPGManager::UnlockAchievment08,
    &GPGManager::UnlockAchievment09, &GPGManager::UnlockAchievment10,
    &GPGManager::UnlockAchievment11, &GPGManager::UnlockAchievment12,
    &GPGManager::UnlockAchievment13, &GPGManager::UnlockAchievment14,
    &GPGManager::UnlockAchievment15, &GPGManager::UnlockAchievment16,
    &GPGManager::UnlockAchievment17, &GPGManager::UnlockAchievment18,
    &GPGManager::UnlockAchievment19, &GPGManager::UnlockAchievment20,
    &GPGManager::UnlockAchievment21, &GPGManager::UnlockAchievment22,
    &GPGManager::UnlockAchievment23, &GPGManager::UnlockAchievment24,
    &GPGManager::UnlockAchievment25, &GPGManager::UnlockAchievment26,
};

// Slots 1 to 5 tell their outcome in the log; the others report silently.
const char* Ordinal(int slot) {
  // Static storage matters: the pointer is captured by the report's completion callback and must
  // still be valid when that runs.
  static const char* const kOrdinals[] = {"1st", "2nd", "3rd", "4th", "5th"};
  return slot >= 1 && slot <= 5 ? kOrdinals[slot - 1] : nullptr;
}

// Pads to two digits to match the method names: slot 7 gives "UnlockAchievment07" and slot 12
// gives "UnlockAchievment12". The same name is used for binding and for the warning in
// ReportAchievement.
std::string UnlockName(int slot) {
  return std::string("UnlockAchievment") + (slot < 10 ? "0" : "") + std::to_string(slot);
}

}  // namespace

GPGManager::GPGManager() {
  Expose("GPGSignIn", &GPGManager::GPGSignIn);
  Expose("postScore", &GPGManager::postScore);
  Expose("ShowLeaderboard", &GPGManager::ShowLeaderboard);
  Expose("ShowAchievement", &GPGManager::ShowAchievement);
  Expose("OnDialogPopUp", &GPGManager::OnDialogPopUp);
  // Slots count from 1 and the table from 0, hence the minus one.
  for (int slot = 1; slot <= kAchievementSlots; ++slot)
    Expose(UnlockName(slot), kUnlocks[slot - 1]);
}

void GPGManager::Awake() {
  Claim();
  // Writes the 0 only when the key is absent, so a 1 left by an earlier sign-in survives the
  // restart and GPGEnabler can sign in by itself.
  if (!engine::PrefsStore::HasKey(kLoggedInKey)) engine::PrefsStore::SetInt(kLoggedInKey, 0);
}

void GPGManager::OnEnable() {
  // The listener captures a Ref, not the raw pointer, and tests it on each call, so a dialog
  // answer that comes after the manager has gone is dropped.
  engine::Ref<GPGManager> self(this);
  dialogListener_ = engine::NativeDialogPlugin::Subscribe([self](engine::MessageState state) {
    if (GPGManager* m = self.Get()) m->OnDialogPopupComplete(state);
  });
}

void GPGManager::OnDisable() {
  // Pairs with the subscription in OnEnable; without it, enabling the manager again would leave
  // two listeners and each answer would be handled twice.
  engine::NativeDialogPlugin::Unsubscribe(dialogListener_);
  dialogListener_ = 0;
}

void GPGManager::Start() { PlayGamesService::Activate(); }

// Passes an empty function, which SignIn tests for before calling.
void GPGManager::GPGSignIn() { SignIn({}); }

void GPGManager::SignIn(std::function<void(bool success)> finished) {
  // Without the app there is no attempt to authenticate: the install dialog opens instead, and
  // finished is not called on this path.
  if (!IsAppInstalled(kPlayGamesPackage)) {
    OnDialogPopUp();
    return;
  }
  // The completion touches only the settings store (and what the caller handed in), so it
  // is safe after this manager went.
  PlayGamesService::Authenticate([finished = std::move(finished)](bool success) {
    // Only a success writes the key. A failed attempt leaves an earlier 1 in place, so the
    // automatic sign-in is tried again at the next start.
    if (success) {
      engine::PrefsStore::SetInt(kLoggedInKey, 1);
    } else {
      Log::Warning("Login Failed");
    }
    // Called after the key is written, so the caller's function already sees the new value.
    if (finished) finished(success);
  });
}

void GPGManager::postScore(int score) {
  // A score posted while signed out is dropped without a log line; it is not kept for later.
  if (!PlayGamesService::IsAuthenticated()) return;
  PlayGamesService::ReportScore(static_cast<int64_t>(score), LeaderboardID, [](bool success) {
    if (success) {
      Log::Info("Score post Success");
    } else {
      Log::Warning("Score post Failed");
    }
  });
}

void GPGManager::ShowLeaderboard() {
  // Being signed out makes the press a silent no-op here and in ShowAchievement; neither starts a
  // sign-in.
  if (!PlayGamesService::IsAuthenticated()) return;
  Log::Info("learderboard");
  PlayGamesService::ShowLeaderboardUI(LeaderboardID);
}

void GPGManager::ShowAchievement() {
  if (!PlayGamesService::IsAuthenticated()) return;
  Log::Info("Achievements");
  PlayGamesService::ShowAchievementsUI();
}

void GPGManager::ReportAchievement(int slot) {
  // Tested before the slot, so the warning about a missing identifier appears only while signed
  // in.
  if (!PlayGamesService::IsAuthenticated()) return;
  // The order of the tests protects the lookup: the range is checked before the entry is read.
  // Slot 1 reads AchievementIDs[0]; with a list of 10 entries, slot 11 stops here, as does a slot
  // whose entry is empty.
  if (slot < 1 || static_cast<size_t>(slot) > AchievementIDs.size() ||
      AchievementIDs[static_cast<size_t>(slot - 1)].empty()) {
    Log::Warning("achievement slot ", slot, " has no configured identifier; ", UnlockName(slot),
                 " reports nothing");
    return;
  }
  const char* ordinal = Ordinal(slot);
  PlayGamesService::ReportProgress(AchievementIDs[static_cast<size_t>(slot - 1)], 100.0,
                                   [ordinal](bool success) {
                                     // The ordinal is null for slots 6 to 26, which is what keeps
                                     // their outcome out of the log.
                                     if (!ordinal) return;
                                     if (success) {
                                       Log::Info(ordinal, " achievement Success");
                                     } else {
                                       Log::Warning(ordinal, " achievement Failed");
                                     }
                                   });
}

// Each handler fixes its slot number, since a bound method of the Unlock type takes no argument.
// The number must agree with the method's name, because the warning text is rebuilt from the slot.
void GPGManager::UnlockAchievment01() { ReportAchievement(1); }
void GPGManager::UnlockAchievment02() { ReportAchievement(2); }
void GPGManager::UnlockAchievment03() { ReportAchievement(3); }
void GPGManager::UnlockAchievment04() { ReportAchievement(4); }
void GPGManager::UnlockAchievment05() { ReportAchievement(5); }
void GPGManager::UnlockAchievment06() { ReportAchievement(6); }
void GPGManager::UnlockAchievment07() { ReportAchievement(7); }
void GPGManager::UnlockAchievment08() { ReportAchievement(8); }
void GPGManager::UnlockAchievment09() { ReportAchievement(9); }
void GPGManager::UnlockAchievment10() { ReportAchievement(10); }
void GPGManager::UnlockAchievment11() { ReportAchievement(11); }
void GPGManager::UnlockAchievment12() { ReportAchievement(12); }
void GPGManager::UnlockAchievment13() { ReportAchievement(13); }
void GPGManager::UnlockAchievment14() { ReportAchievement(14); }
void GPGManager::UnlockAchievment15() { ReportAchievement(15); }
void GPGManager::UnlockAchievment16() { ReportAchievement(16); }
void GPGManager::UnlockAchievment17() { ReportAchievement(17); }
void GPGManager::UnlockAchievment18() { ReportAchievement(18); }
void GPGManager::UnlockAchievment19() { ReportAchievement(19); }
void GPGManager::UnlockAchievment20() { ReportAchievement(20); }
void GPGManager::UnlockAchievment21() { ReportAchievement(21); }
void GPGManager::UnlockAchievment22() { ReportAchievement(22); }
void GPGManager::UnlockAchievment23() { ReportAchievement(23); }
void GPGManager::UnlockAchievment24() { ReportAchievement(24); }
void GPGManager::UnlockAchievment25() { ReportAchievement(25); }
void GPGManager::UnlockAchievment26() { ReportAchievement(26); }

// Takes the app as installed when the device has a launch intent for the package. A reported error
// counts as not installed, whatever the call returned, so SignIn then offers the install dialog.
bool GPGManager::IsAppInstalled(const std::string& bundleID) {
  Log::Info(" ********LaunchOtherApp ");
  std::string error;
  bool installed = engine::Device::HasLaunchIntent(bundleID, &error);
  if (!error.empty()) {
    Log::Warning("exception ", error);
    return false;
  }
  return installed;
}

// Reached from SignIn when the app is missing, and also exposed for direct binding. The store
// address is set on the dialog before init is called.
void GPGManager::OnDialogPopUp() {
  NativeDialog dialog("Install GPG App",
                      "Do you want to install Google Play Games to use Achievements and "
                      "Leaderboard?",
                      "Yes", "No");
  dialog.urlString = StoreLinks::PlayGamesApp();
  dialog.init();
}

// Just logs the answer; states other than NO and YES pass without a trace. It is called through
// the listener, so only between OnEnable and OnDisable.
void GPGManager::OnDialogPopupComplete(engine::MessageState state) {
  if (state == engine::MessageState::NO) {
    Log::Info("No button pressed");
  } else if (state == engine::MessageState::YES) {
    Log::Info("Yes button pressed");
  }
}
