#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/desktop_loop.h"
#include "app/headless_loop.h"
#include "app/replay_check.h"
#include "app/web_loop.h"
#include "platform/data_dir_lock.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/store_file.h"

namespace {

// The script runner's verdicts take 0, 1 and 2. 3: the data directory is another game's, or
// cannot be locked.
constexpr int kExitDataDirInUse = 3;

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::cerr << "gearline: " << parsed.error << "\n" << app::Usage();
    return 2;
  }
  if (parsed.options.help) {
    std::cout << app::Usage();
    return 0;
  }
  if (parsed.options.version) {
    std::cout << app::VersionText();
    return 0;
  }
  // A replay is read before anything else and plays in a data directory of its own.
  std::optional<replay::Run> replayRun;
  std::string replayDir;
  if (!parsed.options.replay.empty()) {
    replayRun = app::LoadReplay(parsed.options.replay);
    if (!replayRun) return app::kReplayUnreadable;
    replayDir = app::MakeReplayDataDir();
    if (replayDir.empty()) return app::kReplayUnreadable;
    parsed.options.dataDir = replayDir;
  }
  const app::Options& o = parsed.options;
  engine::Device::SetDataDirectory(o.dataDir.empty() ? engine::Device::DefaultDataDirectory()
                                                     : o.dataDir);
#ifdef __EMSCRIPTEN__
  // In the browser the page's tab lock guards the data, and main() returns while the game
  // goes on in the browser's animation frames.
  return app::StartWeb(o);
#endif
  // Taken before anything reads or saves the record, and held until the game ends.
  engine::DataDirLock lock;
  std::string message;
  switch (lock.Acquire(engine::Device::DataDirectory(), message)) {
    case engine::DataDirLock::Result::Busy:
      std::cerr << "gearline: " << message << "\n";
      return kExitDataDirInUse;
    case engine::DataDirLock::Result::Failed:
      std::cerr << "gearline: " << message
                << "; without its lock a second game could save over this one's progress, so "
                   "it does not start (fix or remove that file, or give it another --data-dir)\n";
      return kExitDataDirInUse;
    case engine::DataDirLock::Result::Unsupported:
      engine::Log::Warning(message,
                           "; the filesystem offers no locks, so the game runs without one");
      break;
    case engine::DataDirLock::Result::Held:
      break;
  }
  // A lock on a file that was removed guards nothing: every write checks it first.
  engine::SetStoreWriteCheck([&lock](std::string& why) { return lock.Confirm(why); });
  int status = 0;
  if (replayRun && o.headless)
    status = app::CheckReplay(o, std::move(*replayRun));
  else if (replayRun)
    status = app::RunDesktop(o, std::move(replayRun));
  else
    status = o.headless ? app::RunHeadless(o) : app::RunDesktop(o);
  engine::SetStoreWriteCheck(nullptr);
  lock.Release();
  app::RemoveReplayDataDir(replayDir);
  return status;
}
