#include "services/gpg_enabler.h"

#include "platform/log.h"
#include "platform/prefs_store.h"
#include "services/gpg_manager.h"
#include "services/play_games_prompts.h"

GPGEnabler::GPGEnabler() { Expose("signinbtn_click", &GPGEnabler::signinbtn_click); }

void GPGEnabler::Start() {
  if (engine::PrefsStore::GetInt(GPGManager::kLoggedInKey) != 1) return;
  if (GPGManager* manager = GPGManager::Instance()) {
    manager->GPGSignIn();
  } else {
    engine::Log::Warning("no play-games manager to sign in with");
  }
}

// The button's press is answered: the player hears whether the sign-in worked.
void GPGEnabler::signinbtn_click() { play_games_prompts::SignInAndTell(); }
