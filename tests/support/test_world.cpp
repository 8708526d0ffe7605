/*
 * Sets process-wide engine state around one world: data directory first, then world, game reset
 * and clock; teardown drops the world before resetting.
 */
#include "support/test_world.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "shell/game_state.h"

namespace testing_support {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "gearline-test-XXXXXX").string();
  // mkdtemp fills in the X's in place; on failure path_ stays empty and the destructor removes
  // nothing.
  if (char* made = mkdtemp(pattern.data())) path_ = made;
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

TestWorld::TestWorld() {
  engine::Log::SetStderrEnabled(std::getenv("GEARLINE_TEST_LOG") != nullptr);
  engine::Device::SetDataDirectory(dir_.path());
  world_ = std::make_unique<engine::World>();
  ResetGameState();
  // A fixed start, 20000 days after the epoch, whatever today's date.
  engine::Device::SetNow(std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 20000));
}

TestWorld::~TestWorld() {
  world_.reset();
  ResetGameState();
}

void TestWorld::Frames(int n) {
  for (int i = 0; i < n; ++i) world_->Frame(engine::FrameClock::kHeadlessFrame);
}

// 0.5 s gives 30 frames; 0.008 s rounds to none.
void TestWorld::Advance(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0f))); }

int TestWorld::AddScene(std::string name, engine::SceneManager::Builder builder) {
  engine::SceneManager::AddScene(std::move(name), std::move(builder));
  return engine::SceneManager::SceneCountInBuildSettings() - 1;
}

}  // namespace testing_support
