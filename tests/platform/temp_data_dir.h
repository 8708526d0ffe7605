#pragma once
// A fresh data directory for store tests: the stores and the progress record start as in a
// new run, and the directory is removed afterwards.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

  /// The names in the data directory, sorted.
  std::vector<std::string> DirNames() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_;
};

/// While it lives, no file may grow past `bytes` (a full disk, also for root): a write past
/// it fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldHandler_ = SIG_DFL;
};

/// Things a store may find where its file should be, none of which is a file it wrote.
enum class SpecialFile { LinkToZero, LinkToRandom, Fifo, Folder, Oversize };

struct SpecialFileCase {
  const char* name;
  SpecialFile kind;
  const char* logged;  // the reason in the log
};

inline const SpecialFileCase kSpecialFiles[] = {
    {"a link to /dev/zero", SpecialFile::LinkToZero, "it is a symbolic link"},
    {"a link to /dev/urandom", SpecialFile::LinkToRandom, "it is a symbolic link"},
    {"a FIFO", SpecialFile::Fifo, "it is a pipe"},
    {"a folder", SpecialFile::Folder, "it is a folder"},
    {"a file over 4 MiB", SpecialFile::Oversize, "it holds 4194305 bytes, more than"},
};

/// Puts `kind` at `path`; an oversize file starts with `goodLine`, so only its size is wrong.
inline void MakeSpecialFile(SpecialFile kind, const std::string& path,
                            const std::string& goodLine) {
  std::filesystem::remove_all(path);
  switch (kind) {
    case SpecialFile::LinkToZero:
      std::filesystem::create_symlink("/dev/zero", path);
      break;
    case SpecialFile::LinkToRandom:
      std::filesystem::create_symlink("/dev/urandom", path);
      break;
    case SpecialFile::Fifo:
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
      break;
    case SpecialFile::Folder:
      std::filesystem::create_directory(path);
      break;
    case SpecialFile::Oversize: {
      std::ofstream out(path, std::ios::binary);
      out << goodLine << std::string((4u << 20) + 1 - goodLine.size(), 'x');
      break;
    }
  }
}
