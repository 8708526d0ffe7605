#pragma once
// Device services the game asks of the platform: the private data directory, the local
// date and time, keeping the screen awake, the busy indicator, vibration, opening links,
// quitting. Headless, the effects are recorded so that tests and scripts can check them.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class BusyIndicatorStyle { None, Large, Small, InvertedLarge, InvertedSmall };
enum class RuntimePlatform { Desktop, Android };

class Device {
 public:
  /// The app's private data directory (created on first use).
  static const std::string& DataDirectory();
  static void SetDataDirectory(std::string dir);
  /// `--data-dir`, else $XDG_DATA_HOME/gearline, else ~/.local/share/gearline.
  static std::string DefaultDataDirectory();

  /// The local date and time the game sees; tests and scripts can set or shift it.
  static std::chrono::system_clock::time_point Now();
  static void SetNow(std::chrono::system_clock::time_point now);
  static void AdvanceNow(std::chrono::system_clock::duration by);
  static void UseSystemClock();

  static RuntimePlatform Platform();
  /// The game runs in a browser tab: the page owns full screen and closing, not the game.
  static bool InBrowser();

  static void SetKeepAwake(bool on);
  static bool KeepAwake();

  static void SetBusyIndicatorStyle(BusyIndicatorStyle style);
  static void StartBusyIndicator();
  static void StopBusyIndicator();
  static bool BusyIndicatorRunning();

  static void Vibrate();
  static int VibrationCount();

  /// Asks the system to open a link, made safe first (see PrepareLink); every link is
  /// recorded as it left the game (an empty one leaves nothing). False when it could not be
  /// opened: an empty link, one the system's opener refuses or cannot be started for, or
  /// (headless) as a script said. A link that fails, now or once the opener has finished,
  /// joins the failed links, which the toast tells the player of.
  static bool OpenURL(const std::string& url);
  static const std::vector<std::string>& OpenedURLs();
  /// Takes the links that could not be opened since the last call (the opener may report
  /// from another thread; this is the main thread's side).
  static std::vector<std::string> TakeFailedLinks();
  /// Called by the opener, from any thread, when a link it took turned out not to open.
  static void ReportLinkFailed(const std::string& url);
  /// Headless: whether the next links open (true at start).
  static void SetLinksOpen(bool open);

  /// The installed-package query: whether an app with that package name can be launched.
  /// The answer comes from `device.installed_apps` in the settings, unless a test or script
  /// said otherwise. A name that is no package name cannot be asked about: false, with the
  /// reason in `error`.
  static bool HasLaunchIntent(std::string_view packageName, std::string* error = nullptr);
  /// Plays an app being installed or removed for the rest of the run.
  static void SetAppInstalled(std::string packageName, bool installed);

  /// Asks the app to end after the current frame.
  static void Quit();
  static bool QuitRequested();

  /// Back to a fresh start (a new engine instance calls it); keeps the data directory.
  static void Reset();

  /// Hooks the desktop runtime installs (the system opener, rumble, screen saver).
  struct Backend {
    virtual ~Backend() = default;
    /// False when the link cannot be handed to the system's opener; a failure found later
    /// goes to ReportLinkFailed.
    virtual bool OpenURL(const std::string&) { return true; }
    virtual void Vibrate() {}
    virtual void SetKeepAwake(bool) {}
    virtual void ShowBusyIndicator(bool) {}
  };
  static void SetBackend(Backend* backend);
};

}  // namespace engine
