/*
 * Keeps the device requests of the game in one process-wide record and passes effects such as
 * vibration or keep-awake on to a backend when one is installed. The record is updated before the
 * backend is called, so a run without a backend still shows what was asked. Links that fail go to
 * a separate list behind a mutex, since an opener may report from another thread; the rest of the
 * state has no lock and must stay on one thread. Reset rebuilds the record but carries the data
 * directory and the backend over.
 */
#include "platform/device.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/config.h"
#include "platform/link.h"
#include "platform/log.h"

namespace engine {
namespace {

// The default values here are the fresh start that Reset assigns. A new field that must outlive
// Reset has to be carried over there by hand.
struct DeviceState {
  std::string dataDir;
  bool dataDirReady = false;
  bool useSystemClock = true;
  std::chrono::system_clock::time_point fixedNow{};
  bool keepAwake = false;
  BusyIndicatorStyle busyStyle = BusyIndicatorStyle::None;
  bool busyRunning = false;
  int vibrations = 0;
  std::vector<std::string> opened;
  bool linksOpen = true;
  bool quit = false;
  // The transparent comparator lets HasLaunchIntent search with a string_view without building a
  // string.
  std::map<std::string, bool, std::less<>> installedOverrides;
  // Not owned: nothing here deletes it, so it must outlive its use or be replaced through
  // SetBackend.
  Device::Backend* backend = nullptr;
};

DeviceState& State() {
  static DeviceState state;
  return state;
}

// The failed links live apart from the rest: the opener's waiting threads add to them, and
// one may still be waiting as the program ends, so the list is never destroyed.
struct FailedLinks {
  std::mutex lock;
  std::vector<std::string> links;
};

FailedLinks& Failed() {
  static FailedLinks* failed = new FailedLinks;
  return *failed;
}

}  // namespace

// A variable that is set but empty counts as unset. XDG_DATA_HOME=/data gives /data/gearline; with
// neither variable the result is a relative path, so it depends on the working directory.
std::string Device::DefaultDataDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::string(xdg) + "/gearline";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::string(home) + "/.local/share/gearline";
  }
  return "gearline-data";
}

const std::string& Device::DataDirectory() {
  DeviceState& s = State();
  if (s.dataDir.empty()) s.dataDir = DefaultDataDirectory();
  if (!s.dataDirReady) {
    std::error_code ec;
    std::filesystem::create_directories(s.dataDir, ec);
    // A failure is only logged and the path is returned all the same, so callers still have to
    // handle files that cannot be opened.
    if (ec) Log::Warning("cannot create the data directory ", s.dataDir, ": ", ec.message());
    // Set after a failure too: the warning appears once per directory, and creation is tried again
    // only after SetDataDirectory.
    s.dataDirReady = true;
  }
  return s.dataDir;
}

// Creates nothing itself; the next DataDirectory call does. An empty `dir` brings the default
// directory back.
void Device::SetDataDirectory(std::string dir) {
  State().dataDir = std::move(dir);
  State().dataDirReady = false;
}

std::chrono::system_clock::time_point Device::Now() {
  const DeviceState& s = State();
  return s.useSystemClock ? std::chrono::system_clock::now() : s.fixedNow;
}

// Stops the clock: Now returns this same moment until it is set, shifted or handed back to the
// system clock.
void Device::SetNow(std::chrono::system_clock::time_point now) {
  State().useSystemClock = false;
  State().fixedNow = now;
}

// Shifting also freezes the clock. With the system clock at 10:00, advancing by two hours makes
// Now 12:00, and it stays 12:00.
void Device::AdvanceNow(std::chrono::system_clock::duration by) { SetNow(Now() + by); }
void Device::UseSystemClock() { State().useSystemClock = true; }

RuntimePlatform Device::Platform() { return RuntimePlatform::Desktop; }

bool Device::InBrowser() {
#ifdef __EMSCRIPTEN__
  return true;
#else
  return false;
#endif
}

void Device::SetKeepAwake(bool on) {
  State().keepAwake = on;
  if (State().backend) State().backend->SetKeepAwake(on);
}
bool Device::KeepAwake() { return State().keepAwake; }

void Device::SetBusyIndicatorStyle(BusyIndicatorStyle style) { State().busyStyle = style; }
void Device::StartBusyIndicator() {
  State().busyRunning = true;
  if (State().backend) State().backend->ShowBusyIndicator(true);
}
void Device::StopBusyIndicator() {
  State().busyRunning = false;
  if (State().backend) State().backend->ShowBusyIndicator(false);
}
bool Device::BusyIndicatorRunning() { return State().busyRunning; }

void Device::Vibrate() {
  ++State().vibrations;
  if (State().backend) State().backend->Vibrate();
}
int Device::VibrationCount() { return State().vibrations; }

bool Device::OpenURL(const std::string& url) {
  DeviceState& s = State();
  if (url.empty()) {
    Log::Warning("there is no link to open");
    ReportLinkFailed(url);
    return false;
  }
  std::string link = PrepareLink(url);
  // Recorded before the attempt and in its prepared form, so links that fail are listed as well.
  s.opened.push_back(link);
  // With linksOpen off the backend is never asked; without a backend the link counts as opened.
  bool opened = s.linksOpen && (!s.backend || s.backend->OpenURL(link));
  if (!opened) {
    Log::Warning("the link \"", link, "\" could not be opened");
    ReportLinkFailed(link);
  }
  return opened;
}
const std::vector<std::string>& Device::OpenedURLs() { return State().opened; }

std::vector<std::string> Device::TakeFailedLinks() {
  std::lock_guard<std::mutex> hold(Failed().lock);
  // Swapping in an empty list under the lock means no report can slip in between reading and
  // clearing.
  return std::exchange(Failed().links, {});
}

void Device::ReportLinkFailed(const std::string& url) {
  std::lock_guard<std::mutex> hold(Failed().lock);
  Failed().links.push_back(url);
}

void Device::SetLinksOpen(bool open) { State().linksOpen = open; }

namespace {

// Dot-separated segments of letters, digits and underscores, each starting with a letter.
bool IsPackageName(std::string_view name) {
  // An empty name must stop here, as the loop would have nothing to reject.
  if (name.empty() || name.size() > 255) return false;
  bool segmentStart = true, sawDot = false;
  for (char ch : name) {
    // std::isalpha and std::isalnum are undefined for negative values, which a plain char can
    // hold.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '.') {
      // Catches a leading dot and a doubled one, as in ".app" or "a..b".
      if (segmentStart) return false;
      segmentStart = true;
      sawDot = true;
    } else if (segmentStart ? std::isalpha(c) : (std::isalnum(c) || c == '_')) {
      segmentStart = false;
    } else {
      return false;
    }
  }
  // At least one dot is needed and the last segment may not be empty: "com.example" passes, "game"
  // and "com." do not.
  return sawDot && !segmentStart;
}

}  // namespace

// `error` is written only for a malformed name; an app that is just not installed leaves it
// untouched.
bool Device::HasLaunchIntent(std::string_view packageName, std::string* error) {
  if (!IsPackageName(packageName)) {
    if (error) *error = "\"" + std::string(packageName) + "\" is not a package name";
    return false;
  }
  const auto& overrides = State().installedOverrides;
  // An override wins in both directions, so a listed app can also be played as removed.
  if (auto it = overrides.find(packageName); it != overrides.end()) return it->second;
  std::vector<std::string> installed =
      Config::StringArray("device.installed_apps").value_or(std::vector<std::string>{});
  return std::find(installed.begin(), installed.end(), packageName) != installed.end();
}

void Device::SetAppInstalled(std::string packageName, bool installed) {
  State().installedOverrides[std::move(packageName)] = installed;
}

void Device::Quit() { State().quit = true; }
bool Device::QuitRequested() { return State().quit; }

void Device::Reset() {
  DeviceState& s = State();
  std::string dir = s.dataDir;
  Backend* backend = s.backend;
  s = DeviceState{};
  s.dataDir = std::move(dir);
  s.backend = backend;
  // The failed links are not part of DeviceState, so they are emptied separately.
  TakeFailedLinks();
}

void Device::SetBackend(Backend* backend) { State().backend = backend; }

}  // namespace engine
