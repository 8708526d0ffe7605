#include "platform/data_dir_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/temp_data_dir.h"

using engine::DataDirLock;

namespace {

class DataDirLockTest : public TempDataDirTest {};

// flock belongs to an open file description, so a second lock in the same process stands
// for a second game.
TEST_F(DataDirLockTest, ASecondLockFailsWhileTheFirstIsHeld) {
  DataDirLock first;
  std::string message;
  ASSERT_EQ(first.Acquire(dir_, message), DataDirLock::Result::Held) << message;
  EXPECT_TRUE(first.Held());
  EXPECT_EQ(ReadText(Path(".lock")), std::to_string(getpid()) + "\n");

  DataDirLock second;
  EXPECT_EQ(second.Acquire(dir_, message), DataDirLock::Result::Busy);
  EXPECT_FALSE(second.Held());
  EXPECT_EQ(message, "the data directory " + dir_ + " is in use by another Gearline (process " +
                         std::to_string(getpid()) +
                         "); close it, or give this one another "
                         "--data-dir");
  EXPECT_EQ(message.find('\n'), std::string::npos);

  first.Release();
  EXPECT_EQ(second.Acquire(dir_, message), DataDirLock::Result::Held) << message;
  // Another directory is another lock.
  std::string otherDir = dir_ + "/other";
  std::filesystem::create_directory(otherDir);
  DataDirLock third;
  EXPECT_EQ(third.Acquire(otherDir, message), DataDirLock::Result::Held) << message;
}

TEST_F(DataDirLockTest, ALockThatCannotBeTakenSaysWhy) {
  DataDirLock lock;
  std::string message;
  EXPECT_EQ(lock.Acquire(dir_ + "/missing", message), DataDirLock::Result::Failed);
  EXPECT_TRUE(message.starts_with("cannot open the lock file " + dir_ + "/missing/.lock"))
      << message;
  // A link planted as the lock file is not followed.
  std::filesystem::create_symlink(Path("elsewhere"), Path(".lock"));
  EXPECT_EQ(lock.Acquire(dir_, message), DataDirLock::Result::Failed);
  EXPECT_FALSE(std::filesystem::exists(Path("elsewhere")));
}

// With the lock held no other game writes here, so what a save cut short left goes; the
// stores' own files and anything else stay.
TEST_F(DataDirLockTest, TakingTheLockRemovesLeftoverTemporaryFiles) {
  for (const char* name : {"a.bin", "a.bin.bak", "prefs.txt", "prefs.txt.bak", "a.bin.tmp",
                           "a.bin.tmp-12-abcdefgh", "a.bin.bak.tmp-3-x", "prefs.txt.tmp-9-y",
                           "prefs.txt.bak.tmp", "notes.tmp-1", "a.bin.tmpfile"}) {
    WriteText(Path(name), "x");
  }
  DataDirLock lock;
  std::string message;
  ASSERT_EQ(lock.Acquire(dir_, message), DataDirLock::Result::Held) << message;
  EXPECT_EQ(DirNames(), (std::vector<std::string>{".lock", "a.bin", "a.bin.bak", "a.bin.tmpfile",
                                                  "notes.tmp-1", "prefs.txt", "prefs.txt.bak"}));
}

}  // namespace
