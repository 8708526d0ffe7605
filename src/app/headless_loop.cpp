#include "app/headless_loop.h"

#include <iostream>
#include <optional>
#include <string>

#include "app/automation/runner.h"
#include "app/game_session.h"
#include "platform/clock.h"
#include "platform/device.h"

namespace app {

int RunHeadless(const Options& options) {
  // The script is read before the game starts: a wrong path touches no save file.
  std::optional<std::string> script;
  if (!options.script.empty()) {
    script = automation::LoadScript(options.script, std::cout);
    if (!script) return 2;
  }
  GameSession session(options);
  if (!session.Start()) return 2;
  constexpr float kFrame = engine::FrameClock::kHeadlessFrame;

  if (script) {
    engine::Log::SetStderrLevel(engine::LogLevel::Warning);
    automation::Runner runner([&] { session.Frame(kFrame); }, std::cout);
    return runner.RunText(*script);
  }
  // No sleeping between frames: a headless run goes as fast as the machine allows.
  for (long frame = 0; !engine::Device::QuitRequested(); ++frame) {
    if (options.frames && frame >= *options.frames) break;
    session.Frame(kFrame);
  }
  return 0;
}

}  // namespace app
