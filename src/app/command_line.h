#pragma once
// The command line of `gearline`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  std::optional<long> frames;     // stop after this many frames
  std::string dataDir;            // empty: the default data directory
  std::string script;             // an automation script to run
  std::string replay;             // a replay file to re-simulate (headless) or watch
  std::string scene;              // start here instead of the start-up scene
  std::string sceneSet = "main";  // "main", or "classic" for the older scene sets
  float slowLoads = 0.0f;         // real seconds every asynchronous load takes
  bool touch = false;             // the mouse acts as one touch
  int windowWidth = 1280;
  int windowHeight = 720;
  bool fullscreen = false;
  bool windowNamed = false;  // --window or --fullscreen was given
  std::optional<uint64_t> seed;
  std::string screenshotDir;
  bool stats = false;
  bool autoplay = false;
  bool help = false;
  bool version = false;  // print the version and stop
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line was fine
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();
/// "gearline VERSION", the version the package, the metainfo and the man page share.
std::string VersionText();
/// VERSION: the version a replay file records.
std::string GameVersion();

}  // namespace app
