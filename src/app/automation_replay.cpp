// Script commands for replays: `replay save FILE` writes the last level run's replay
// (finished or not) to FILE, a path as given like `screenshot` and `dump` take it.

#include "app/automation/runner.h"
#include "driving/replay_recorder.h"
#include "driving/replay_store.h"

namespace automation {

namespace {

Step CompileReplay(Runner&, const std::vector<Token>& a, std::string& error) {
  if (a.size() != 2 || a[0].quoted || a[0].text != "save") {
    error = "write `replay save FILE`";
    return {};
  }
  return [file = a[1].text] {
    replay::ReplayRecorder* recorder = replay::ReplayRecorder::Find();
    std::optional<replay::Run> run = recorder ? recorder->LastRun() : std::nullopt;
    if (!run) return StepResult::Fail("no level run was recorded yet");
    std::string why;
    if (!replay::WriteRun(file, *run, why))
      return StepResult::Fail("the replay could not be written to " + file + ": " + why);
    return StepResult::Done();
  };
}

}  // namespace

void RegisterReplay(Runner& runner) { runner.AddCommand("replay", CompileReplay); }

}  // namespace automation
