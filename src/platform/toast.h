#pragma once
// A short line of text drawn above everything near the bottom of the screen for a few
// seconds ("screenshot saved", "signed in"): an answer that needs no reply. It takes no
// pointer and no key, survives scene loads, and counts real time, so it also goes while the
// game clock stands still. A new one replaces the one showing. The links that could not be
// opened are told this way too.

#include <string>

#include "platform/scene.h"

namespace engine {

class Toast {
 public:
  static constexpr float kDefaultSeconds = 3.0f;
  /// What a link that could not be opened shows.
  static constexpr const char* kLinkFailedText = "COULD NOT OPEN THE LINK";

  /// Shows `text` for `seconds` of real time ("Toast", its text in "Toast/Text"). Without
  /// a running engine it only logs.
  static void Show(std::string text, float seconds = kDefaultSeconds);
  static bool Showing();
  /// The text showing, or empty.
  static std::string CurrentText();
  /// Lets `seconds` of real time pass (ToastSystem does, each frame).
  static void Tick(float seconds);
  /// A fresh run: nothing shows.
  static void Reset();
};

/// Tells the failed links and times the toast, before the components' Update (add to the
/// World once).
class ToastSystem final : public EngineSystem {
 public:
  ToastSystem();
  void BeforeUpdate() override;
};

}  // namespace engine
