#pragma once
// A fresh data directory for store tests: the stores and the progress record start as in a
// new run, and the directory is removed afterwards.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/device.h"
#include "platform/engine_state.h"
#include "platform/prefs_store.h"
#include "platform/save_store.h"
#include "progress/data_centre.h"
#include "shell/game_state.h"

class TempDataDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/gearline-store-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    engine::Device::SetDataDirectory(dir_);
    FreshRun();
  }
  void TearDown() override {
    FreshRun();
    std::filesystem::remove_all(dir_);
  }

  /// The in-memory state of a new run; the files stay.
  static void FreshRun() {
    engine::ResetEngineState();
    ResetGameState();
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string SavePath() const { return Path("a.bin"); }

  static std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }

  std::string dir_;
};
