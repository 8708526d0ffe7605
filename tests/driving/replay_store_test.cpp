// The best run of each level: kept under replays/ in the data directory, replaced only by a
// faster finish, never by an unfinished run or while the record is read-only; a kept file that
// is damaged or no regular file is never taken for a run.

#include "driving/replay_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/save_store.h"
#include "support/test_world.h"

namespace {

using testing_support::WorldTest;

replay::Run Finished(int mode, int level, std::uint32_t finishStep) {
  replay::Run run;
  run.header.mode = mode;
  run.header.level = level;
  run.header.gameVersion = "test";
  for (std::uint32_t i = 0; i < finishStep; ++i) run.frames.push_back({10000, 1.0f, {{1, 0, 0}}});
  run.checkpoints.assign(finishStep / replay::kCheckpointSteps, 42u);
  run.finishStep = finishStep;
  return run;
}

std::uint32_t KeptFinish(int mode, int level) {
  replay::DecodeError error;
  std::optional<replay::Run> run = replay::ReadRun(replay::BestRunPath(mode, level), error);
  return run ? run->finishStep : 0;
}

class BestRun : public WorldTest {};

TEST_F(BestRun, PathNamesTheModeAndTheLevelAsShown) {
  EXPECT_EQ(replay::BestRunPath(1, 0), tw.dataDir() + "/replays/mode1_level1.replay");
  EXPECT_EQ(replay::BestRunPath(2, 29), tw.dataDir() + "/replays/mode2_level30.replay");
}

TEST_F(BestRun, OnlyAFasterFinishReplacesTheKeptOne) {
  struct Step {
    std::uint32_t finish;  // kNoFinish: a run saved before its end
    bool kept;
    std::uint32_t best;
  };
  const Step steps[] = {
      {replay::kNoFinish, false, 0},  // nothing to keep yet
      {900, true, 900},               // the first finish
      {950, false, 900},              // slower
      {900, false, 900},              // as fast: the first one stays
      {880, true, 880},               // faster
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.finish);
    replay::Run run = Finished(1, 4, s.finish == replay::kNoFinish ? 100 : s.finish);
    run.finishStep = s.finish;
    EXPECT_EQ(replay::KeepIfBest(run), s.kept);
    EXPECT_EQ(KeptFinish(1, 4), s.best);
  }
  // Another level and another mode keep their own.
  EXPECT_TRUE(replay::KeepIfBest(Finished(2, 4, 2000)));
  EXPECT_EQ(KeptFinish(1, 4), 880u);
  EXPECT_EQ(KeptFinish(2, 4), 2000u);
}

TEST_F(BestRun, NothingIsKeptWhileTheRecordIsReadOnly) {
  engine::SaveStore::SetReadOnly(true);
  EXPECT_FALSE(replay::KeepIfBest(Finished(1, 0, 600)));
  engine::SaveStore::SetReadOnly(false);
  EXPECT_FALSE(std::filesystem::exists(replay::BestRunPath(1, 0)));
}

TEST_F(BestRun, ADamagedKeptFileIsNoRunAndTheNextFinishReplacesIt) {
  ASSERT_TRUE(replay::KeepIfBest(Finished(1, 2, 700)));
  std::string path = replay::BestRunPath(1, 2);
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 4);
  std::ofstream(path, std::ios::binary) << bytes;
  replay::DecodeError error;
  EXPECT_FALSE(replay::ReadRun(path, error));
  EXPECT_EQ(error.kind, replay::DecodeError::Damaged);
  EXPECT_TRUE(replay::KeepIfBest(Finished(1, 2, 800)));
  EXPECT_EQ(KeptFinish(1, 2), 800u);
}

TEST_F(BestRun, AKeptNameThatIsNoRegularFileIsNeitherReadNorReplaced) {
  std::string path = replay::BestRunPath(1, 3);
  std::filesystem::create_directories(path);  // a folder where the file would be
  replay::DecodeError error;
  EXPECT_FALSE(replay::ReadRun(path, error));
  EXPECT_NE(error.reason.find("cannot read"), std::string::npos) << error.reason;
  EXPECT_FALSE(replay::KeepIfBest(Finished(1, 3, 500)));
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(BestRun, WriteLeavesNoTemporaryFileBehind) {
  ASSERT_TRUE(replay::KeepIfBest(Finished(2, 0, 300)));
  ASSERT_TRUE(replay::KeepIfBest(Finished(2, 0, 200)));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(tw.dataDir() + "/replays"))
    names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"mode2_level1.replay"});
}

}  // namespace
