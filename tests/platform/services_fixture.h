/*
 * Gives each derived test the same starting point and takes it away again. SetUp puts the test
 * configuration in place and clears stored prefs and input before it adds the systems to the
 * world. Tests then call SignIn when they need an account. TearDown resets the services, dialogs
 * and prefs, which are shared static state, and reloads the configuration last.
 */
#pragma once
// A headless world with the platform's dialog and play-games systems, and a small account
// configuration in place of the shipped settings file.

#include <string>

#include "platform/config.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/native_dialog.h"
#include "platform/play_games.h"
#include "platform/prefs_store.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace testing_support {

// There are seven ids but only six achievement tables: "ach.gone" has no entry, so tests have an
// id that is listed and yet not described.
inline constexpr const char* kTestAccount = R"(
[device]
installed_apps = ["com.google.android.play.games"]
[links]
play_games_app = "market://details?id=com.google.android.play.games"
[playgames]
sign_in_succeeds = true
leaderboard_id = "board"
leaderboard_title = "Best Score"
achievement_ids = ["ach.one", "ach.two", "ach.three", "ach.four", "ach.five", "ach.six", "ach.gone"]
[[playgames.achievements]]
id = "ach.one"
name = "One"
[[playgames.achievements]]
id = "ach.two"
name = "Two"
[[playgames.achievements]]
id = "ach.three"
name = "Three"
[[playgames.achievements]]
id = "ach.four"
name = "Four"
[[playgames.achievements]]
id = "ach.five"
name = "Five"
[[playgames.achievements]]
id = "ach.six"
name = "Six"
)";

class ServicesTest : public WorldTest {
 protected:
  void SetUp() override {
    engine::Config::LoadFromText(kTestAccount);
    engine::PrefsStore::Reset();
    engine::Input::Reset();
    tw.world().AddSystem<engine::InputSystem>();
    tw.world().AddSystem<engine::UISystem>();
    tw.world().AddSystem<engine::NativeDialogSystem>();
    tw.world().AddSystem<engine::PlayGamesSystem>();
  }
  void TearDown() override {
    engine::PlayGamesService::Reset();
    engine::NativeDialogPlugin::Reset();
    engine::PrefsStore::Reset();
    engine::Config::Reload();
  }

  /// Activates the service and signs in, waiting for the completion.
  void SignIn() {
    engine::PlayGamesService::Activate();
    // The null argument passes no callback; the frame that follows lets the sign-in finish, so
    // callers can use its result at once.
    engine::PlayGamesService::Authenticate(nullptr);
    tw.Frames(1);
  }
  std::string RecordsPath() const { return tw.dataDir() + "/playgames.txt"; }
};

}  // namespace testing_support
