/*
 * Holds one pending window request between the game, which makes it, and the desktop loop, which
 * takes it. Request limits the size and at once treats the mode as current, until SetCurrent
 * reports what the window became. A second request made before the first is taken replaces it, but
 * both stay in the history.
 */
#include "platform/display.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

constexpr int kMinSide = 320;
constexpr int kMaxSide = 16384;

struct DisplayState {
  std::optional<DisplayMode> pending;
  std::vector<DisplayMode> requests;
  DisplayMode current;
  bool commandLine = false;
};

DisplayState& D() {
  static DisplayState state;
  return state;
}

// Limits each side on its own: 100 x 20000 becomes 320 x 16384.
DisplayMode Sane(DisplayMode m) {
  m.width = std::clamp(m.width, kMinSide, kMaxSide);
  m.height = std::clamp(m.height, kMinSide, kMaxSide);
  return m;
}

}  // namespace

const std::vector<WindowSize>& Display::CommonSizes() {
  static const std::vector<WindowSize> sizes = {{800, 600},  {1024, 768}, {1280, 720},
                                                {1366, 768}, {1600, 900}, {1920, 1080}};
  return sizes;
}

void Display::Request(const DisplayMode& mode) {
  DisplayState& d = D();
  d.pending = Sane(mode);
  d.requests.push_back(*d.pending);
  d.current = *d.pending;
}

void Display::RequestSaved(const DisplayMode& mode) {
  if (!D().commandLine) Request(mode);
}

void Display::SetCommandLineChoice(bool named) { D().commandLine = named; }

// Empties the slot, so a second call without a new request returns nothing.
std::optional<DisplayMode> Display::TakeRequest() { return std::exchange(D().pending, {}); }

const std::vector<DisplayMode>& Display::Requests() { return D().requests; }

DisplayMode Display::current() { return D().current; }

void Display::SetCurrent(const DisplayMode& mode) { D().current = mode; }

void Display::Reset() {
  bool commandLine = D().commandLine;
  D() = DisplayState{};
  // The command line belongs to the process, not to one engine run.
  D().commandLine = commandLine;
}

}  // namespace engine
