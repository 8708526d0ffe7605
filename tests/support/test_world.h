#pragma once
// A fresh headless engine for one test: its own data directory, a log capture, frames of
// exactly 1/60 s, and the engine's and the game's state as in a new run (and again after).

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace testing_support {

/// A temporary directory removed with its contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class TestWorld {
 public:
  TestWorld();
  ~TestWorld();

  /// Runs n headless frames.
  void Frames(int n);
  /// Runs frames until `seconds` of real time have passed (rounded to whole frames).
  void Advance(float seconds);
  /// Adds a scene to the build list and returns its build index.
  int AddScene(std::string name, engine::SceneManager::Builder builder);

  engine::World& world() { return *world_; }
  engine::LogCapture& log() { return log_; }
  const std::string& dataDir() const { return dir_.path(); }

 private:
  TempDir dir_;
  engine::LogCapture log_;
  std::unique_ptr<engine::World> world_;
};

/// Fixture base: a TestWorld per test.
class WorldTest : public ::testing::Test {
 protected:
  TestWorld tw;
};

}  // namespace testing_support
