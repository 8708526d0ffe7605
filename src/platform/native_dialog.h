#pragma once
// The native-dialog plugin: a modal two-button question drawn above the game, and the one
// completion event every listener hears. While a dialog shows, the game below takes no
// pointer and no back key. Answering yes opens the dialog's link first.

#include <functional>
#include <string>

#include "platform/scene.h"

namespace engine {

/// The plugin's answers; a yes/no dialog gives only YES and NO.
enum class MessageState {
  OK = 0,
  YES = 1,
  NO = 2,
  RATED = 3,
  REMIND = 4,
  DECLINED = 5,
  CLOSED = 6
};
const char* MessageStateName(MessageState state);

struct DialogRequest {
  std::string title;
  std::string message;
  std::string yesButton = "Yes";
  std::string noButton = "No";
  std::string url;  ///< opened on yes; nothing is opened when empty
};

class NativeDialogPlugin {
 public:
  using Listener = std::function<void(MessageState)>;

  /// Creates and shows the dialog as a scene object of its own ("NativeDialog", with
  /// "YesButton" and "NoButton"); it lives until answered. `answered` hears this dialog's
  /// own answer (YES or NO), after the shared completion event.
  static void Show(const DialogRequest& request, Listener answered = {});
  static bool Showing();
  /// The title and message of the dialog on top (empty when none shows).
  static DialogRequest Current();

  /// What the device reports for the dialog on top: 0 yes (opens its link, then the event
  /// with YES), 1 no (the event with NO), any other index no event. The dialog goes in
  /// every case.
  static void Answer(int buttonIndex);

  /// The shared completion event; ids stay valid until unsubscribed.
  static int Subscribe(Listener listener);
  static void Unsubscribe(int id);
  static int ListenerCount();

  /// A fresh run: no dialog, no listener.
  static void Reset();
};

/// Takes the back key while a dialog shows: the dialog goes without an answer, as a native
/// one does when cancelled. A new one starts the plugin afresh (add to the World once,
/// before the systems of overlays below it).
class NativeDialogSystem final : public EngineSystem {
 public:
  NativeDialogSystem();
  void BeforeUpdate() override;
};

}  // namespace engine
