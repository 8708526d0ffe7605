/*
 * Turns the argument list into an Options record and supplies the usage and version texts.
 * ParseCommandLine walks the arguments from left to right: ParseSwitch takes options that stand
 * alone, TakesValue recognises those that need a value, and ParseValue checks and stores the
 * argument that follows. The first mistake ends the walk with a message in `error` and the options
 * read so far still filled in, so callers must look at `error` before using them. When an option
 * is repeated, the later value wins.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace app {
namespace {

// The whole text must be the number: `12x` stops at the `x` and fails the end check. An empty
// text, a leading space or plus sign, and a value too large for T are refused as well.
template <typename T>
bool ParseInteger(const std::string& text, T& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// A slow device takes seconds to load a scene; an hour is already far past any of them.
constexpr float kMaxSlowLoads = 3600.0f;

bool ParseSeconds(const std::string& text, float& out) {
  float value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads `inf` and `nan`, hence the isfinite test. `out` is written only after
  // all checks pass.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0 ||
      value > kMaxSlowLoads) {
    return false;
  }
  out = value;
  return true;
}

// For `1280x720` the parts are 1280 and 720; in `640x480x2` the second part is `480x2`, which
// ParseInteger refuses. `w` and `h` may already be overwritten when this returns false.
bool ParseSize(const std::string& text, int& w, int& h) {
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  return ParseInteger(text.substr(0, x), w) && ParseInteger(text.substr(x + 1), h) && w >= 160 &&
         h >= 120 && w <= 16384 && h <= 16384;
}

// The options without a value; false when `a` is none of them.
bool ParseSwitch(const std::string& a, Options& o) {
  if (a == "--headless") {
    o.headless = true;
  } else if (a == "--touch") {
    o.touch = true;
  } else if (a == "--fullscreen") {
    o.fullscreen = true;
    o.windowNamed = true;
  } else if (a == "--stats") {
    o.stats = true;
  } else if (a == "--autoplay") {
    o.autoplay = true;
  } else if (a == "--help" || a == "-h") {
    o.help = true;
  } else if (a == "--version") {
    o.version = true;
  } else {
    return false;
  }
  return true;
}

// Keep this list in step with ParseValue: a name found only here would have its value silently
// dropped, and one found only there would be reported as unknown.
bool TakesValue(const std::string& a) {
  for (const char* name : {"--frames", "--data-dir", "--script", "--scene", "--scene-set",
                           "--screenshot-dir", "--slow-loads", "--seed", "--window", "--replay"}) {
    if (a == name) return true;
  }
  return false;
}

// Checks and stores the value `v` of option `a`; false with `error` set when it is refused.
bool ParseValue(const std::string& a, const std::string& v, Options& o, std::string& error) {
  if (a == "--frames") {
    long n = 0;
    if (!ParseInteger(v, n) || n < 0) {
      error = "--frames takes a whole number from 0 to " +
              std::to_string(std::numeric_limits<long>::max()) + ", not '" + v + "'";
      return false;
    }
    o.frames = n;
  } else if (a == "--data-dir") {
    o.dataDir = v;
  } else if (a == "--script") {
    o.script = v;
  } else if (a == "--replay") {
    o.replay = v;
  } else if (a == "--scene") {
    o.scene = v;
  } else if (a == "--scene-set") {
    if (v != "main" && v != "classic") {
      error = "--scene-set takes main or classic, not '" + v + "'";
      return false;
    }
    o.sceneSet = v;
  } else if (a == "--screenshot-dir") {
    o.screenshotDir = v;
  } else if (a == "--slow-loads") {
    if (!ParseSeconds(v, o.slowLoads)) {
      error = "--slow-loads takes seconds from 0 to " +
              std::to_string(static_cast<int>(kMaxSlowLoads)) + ", not '" + v + "'";
      return false;
    }
  } else if (a == "--seed") {
    uint64_t seed = 0;
    // Parsed as unsigned, so `-1` is refused instead of wrapping. A seed of 0 is stored and stays
    // distinct from no seed at all.
    if (!ParseInteger(v, seed)) {
      error = "--seed takes a whole number from 0 to " +
              std::to_string(std::numeric_limits<uint64_t>::max()) + ", not '" + v + "'";
      return false;
    }
    o.seed = seed;
  } else if (a == "--window") {
    o.windowNamed = true;
    if (!ParseSize(v, o.windowWidth, o.windowHeight)) {
      error = "--window takes WIDTHxHEIGHT from 160x120 to 16384x16384 such as 1280x720, not '" +
              v + "'";
      return false;
    }
  }
  return true;
}

}  // namespace

std::string Usage() {
  return "usage: gearline [--headless] [--frames N] [--data-dir DIR] [--script FILE]\n"
         "                [--scene NAME] [--scene-set main|classic] [--slow-loads S]\n"
         "                [--touch] [--window WxH]\n"
         "                [--fullscreen] [--seed N] [--screenshot-dir DIR] [--stats]\n"
         "                [--autoplay] [--replay FILE] [--help] [--version]\n";
}

std::string VersionText() { return std::string("gearline ") + GEARLINE_VERSION + "\n"; }
std::string GameVersion() { return GEARLINE_VERSION; }

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  Options& o = result.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (ParseSwitch(a, o)) continue;
    if (!TakesValue(a)) {
      result.error = "unknown option '" + a + "'";
      break;
    }
    // An empty value would quietly mean the default (the player's own data directory, the
    // start-up scene), so it is refused like a missing one.
    if (i + 1 >= args.size()) {
      result.error = a + " needs a value";
      break;
    }
    if (args[i + 1].empty()) {
      result.error = a + " needs a value, not an empty text";
      break;
    }
    // The increment consumes the value, so it is never read as an option itself: `--script
    // --stats` takes `--stats` as the file name.
    if (!ParseValue(a, args[++i], o, result.error)) break;
  }
  return result;
}

}  // namespace app
