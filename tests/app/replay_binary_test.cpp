// The real binary: a level run recorded while the autopilot drives (with a revive, a pause, a
// stuck reset or nitro in some) and saved with `replay save` re-simulates headless to the same
// end (exit 0); one changed byte is refused (2); a changed input behind a right checksum
// diverges (1) and the first differing step is named. The finish keeps the level's best run.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "driving/replay_file.h"
#include "platform/crc32.h"
#include "support/command_run.h"
#include "support/test_world.h"

namespace {

using testing_support::RunCommand;
using testing_support::TempDir;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct LevelRun {
  int mode;
  int level;                                   // index
  const char* extra;                           // script lines before the autopilot takes over
  std::vector<replay::EventKind> events = {};  // what the recording must hold, in order
};

void PrintTo(const LevelRun& c, std::ostream* os) {
  *os << "mode " << c.mode << " level index " << c.level << " with " << c.events.size()
      << " events";
}

// The controls come alive half a second in.
constexpr const char* kPlain = "wait 0.6\n";

// No interstitial gets between the pause and the run.
constexpr const char* kNoInterstitials =
    "ads cap 0 0\n"
    "ads admob interstitial nofill\n"
    "ads chartboost interstitial nofill\n"
    "ads facebook interstitial nofill\n"
    "ads vendor interstitial nofill\n";

// Full throttle straight ahead leaves the first bend's road; the offer's video buys the revive.
constexpr const char* kRevive =
    "wait 1\n"
    "drive throttle 1 steer 0 brake 0 for 20\n"
    "until active RevivePanelScript within 1\n"
    "click busdown_btn\n"
    "until ad showing rewarded within 3\n"
    "ad complete\n"
    "until active HUDMenuController within 1\n"
    "expect log contains \"revive: the run goes on\"\n";

constexpr const char* kPause =
    "wait 0.6\n"
    "drive throttle 1 steer 0 brake 0 for 1\n"
    "press Escape\n"
    "until active PauseMenuController within 2\n"
    "frames 40\n"
    "click Resume\n"
    "until inactive PauseMenuController within 2\n";

// Into the first bend's barrier until stuck, then R; nitro on the way out.
constexpr const char* kResetAndNitro =
    "until visible GoBanner within 1\n"
    "wait 1\n"
    "drive throttle 1 steer 0 brake 0 for 14\n"
    "frames 30\n"
    "expect active ResetHint\n"
    "press R\n"
    "frames 2\n"
    "expect log contains \"reset: back on the road\"\n"
    "hold Space 0.5\n";

using enum replay::EventKind;
const std::vector<replay::EventKind> kPaused = {Pause, Resume};
const std::vector<replay::EventKind> kResetThenNitro = {Reset, NitroOn, NitroOff};

std::string Script(const LevelRun& c, const std::string& replayFile) {
  std::string s = kNoInterstitials;
  s += "until scene == MainMenu within 10\n";
  s += "set DataCentre.EnvID " + std::to_string(c.mode) + "\n";
  s += "set DataCentre.CurrentLevel " + std::to_string(c.level) + "\n";
  s += "progress save\n";
  s += "load GamePlay0" + std::to_string(c.mode) + "\n";
  s += "frames 2\n";
  s += c.extra;
  s += "drive autopilot within 300\n";
  s += "replay save " + replayFile + "\n";
  return s;
}

class ReplayOfALevel : public ::testing::TestWithParam<LevelRun> {
 protected:
  std::string Game(const std::string& args) {
    return std::string(GEARLINE_BINARY) + " --headless " + args + " 2>&1";
  }
  // Records the run; the path of its replay.
  std::string Record() {
    std::string file = dir.path() + "/run.replay";
    std::string script = dir.path() + "/run.gls";
    std::ofstream(script) << Script(GetParam(), file);
    auto run = RunCommand(Game("--data-dir " + dir.path() + "/data --script " + script));
    EXPECT_EQ(run.status, 0) << run.output;
    return file;
  }
  TempDir dir;
};

TEST_P(ReplayOfALevel, VerifiesAndRefusesDamageAndNamesTheStepOfAChangedInput) {
  std::string file = Record();
  std::string bytes = ReadBytes(file);
  replay::DecodeError error;
  std::optional<replay::Run> run = replay::Decode(bytes, error);
  ASSERT_TRUE(run) << error.reason;
  EXPECT_NE(run->finishStep, replay::kNoFinish);
  EXPECT_EQ(run->header.mode, GetParam().mode);
  EXPECT_EQ(run->header.level, GetParam().level);
  std::vector<replay::EventKind> events;
  for (const replay::Event& e : run->events) events.push_back(e.kind);
  EXPECT_EQ(events, GetParam().events);

  auto same = RunCommand(Game("--replay " + file));
  EXPECT_EQ(same.status, 0) << same.output;
  EXPECT_NE(same.output.find("ends as recorded"), std::string::npos) << same.output;

  // The finish kept the level's best run, the same run.
  std::string kept = dir.path() + "/data/replays/mode" + std::to_string(GetParam().mode) +
                     "_level" + std::to_string(GetParam().level + 1) + ".replay";
  EXPECT_EQ(ReadBytes(kept), bytes);

  // One byte changed, anywhere: refused before the game starts.
  for (size_t at : {size_t{5}, bytes.size() / 2, bytes.size() - 1}) {
    std::string damaged = bytes;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
    WriteBytes(dir.path() + "/damaged.replay", damaged);
    auto refused = RunCommand(Game("--replay " + dir.path() + "/damaged.replay"));
    EXPECT_EQ(refused.status, 2) << "byte " << at << ": " << refused.output;
    EXPECT_NE(refused.output.find("cannot replay"), std::string::npos) << refused.output;
  }

  // One step's input changed five seconds before the finish (the autopilot drives then, in
  // every run), the checksum made right again.
  std::uint32_t target = run->finishStep - 300, step = 0;
  for (replay::Frame& f : run->frames) {
    if (step + f.steps.size() > target) {
      engine::VehicleInput& in = f.steps[target - step];
      in.throttle = in.throttle > 0.5f ? 0.0f : 1.0f;
      in.steer = in.steer > 0 ? -1.0f : 1.0f;
      break;
    }
    step += static_cast<std::uint32_t>(f.steps.size());
  }
  WriteBytes(dir.path() + "/changed.replay", replay::Encode(*run));
  auto diverged = RunCommand(Game("--replay " + dir.path() + "/changed.replay"));
  EXPECT_EQ(diverged.status, 1) << diverged.output;
  // The first checkpoint after the change is the first state that differs.
  std::uint32_t checkpoint = (target / replay::kCheckpointSteps + 1) * replay::kCheckpointSteps;
  EXPECT_NE(diverged.output.find("diverges at step " + std::to_string(checkpoint) + " "),
            std::string::npos)
      << "changed step " << target << ": " << diverged.output;
}

// Ten levels over both modes, from the first to the last of each, some with a revive, a
// pause, a stuck reset and nitro.
INSTANTIATE_TEST_SUITE_P(
    TenLevels, ReplayOfALevel,
    ::testing::Values(LevelRun{1, 0, kRevive, {Revive}},
                      LevelRun{1, 0, kResetAndNitro, kResetThenNitro},
                      LevelRun{1, 12, kPause, kPaused}, LevelRun{1, 37, kPlain},
                      LevelRun{1, 64, kPause, kPaused}, LevelRun{1, 109, kPlain},
                      LevelRun{2, 0, kPause, kPaused}, LevelRun{2, 7, kPlain},
                      LevelRun{2, 15, kRevive, {Revive}}, LevelRun{2, 29, kPause, kPaused}),
    [](const ::testing::TestParamInfo<LevelRun>& info) {
      return "Mode" + std::to_string(info.param.mode) + "Level" +
             std::to_string(info.param.level + 1) + "_" + std::to_string(info.index);
    });

TEST(ReplayBinary, LeavesTheDataDirectoryItIsGivenAlone) {
  TempDir dir;
  std::string data = dir.path() + "/data";
  std::string file = dir.path() + "/run.replay";
  std::string script = dir.path() + "/run.gls";
  std::ofstream(script) << Script({1, 0, kPlain}, file);
  auto rec = RunCommand(std::string(GEARLINE_BINARY) + " --headless --data-dir " + data +
                        " --script " + script + " 2>&1");
  ASSERT_EQ(rec.status, 0) << rec.output;
  std::filesystem::remove_all(data + "/replays");
  auto before = std::filesystem::directory_iterator(data);
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : before) files.push_back({e.path().string(), ReadBytes(e.path().string())});

  auto run = RunCommand(std::string(GEARLINE_BINARY) + " --headless --data-dir " + data +
                        " --replay " + file + " 2>&1");
  EXPECT_EQ(run.status, 0) << run.output;
  // Nothing written: no best run kept, no coins, stars or times saved.
  EXPECT_FALSE(std::filesystem::exists(data + "/replays"));
  size_t count = 0;
  for (const auto& e : std::filesystem::directory_iterator(data)) {
    ++count;
    auto it = std::find_if(files.begin(), files.end(),
                           [&](const auto& f) { return f.first == e.path().string(); });
    ASSERT_NE(it, files.end()) << "new file " << e.path();
    EXPECT_EQ(ReadBytes(e.path().string()), it->second) << e.path();
  }
  EXPECT_EQ(count, files.size());
}

TEST(ReplayBinary, AFileThatIsNoReplayIsRefusedWithAReason) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string path;
    const char* says;
  };
  std::filesystem::create_directory(dir.path() + "/folder.replay");
  WriteBytes(dir.path() + "/script.gls", "frames 1\n");
  replay::Run future;
  std::string bytes = replay::Encode(future);
  bytes[4] = 9;  // format version 9
  bytes.resize(bytes.size() - 4);
  std::uint32_t crc = engine::Crc32(bytes);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(crc >> (8 * i)));
  WriteBytes(dir.path() + "/future.replay", bytes);
  std::vector<Case> cases = {
      {"missing", dir.path() + "/none.replay", "no file"},
      {"folder", dir.path() + "/folder.replay", "cannot read"},
      {"another game's", dir.path() + "/script.gls", "not a replay"},
      {"a later format", dir.path() + "/future.replay", "format version 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run =
        RunCommand(std::string(GEARLINE_BINARY) + " --headless --replay " + c.path + " 2>&1");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

}  // namespace
