/*
 * Checks the lock that keeps two running games out of one data directory. Acquire opens .lock in
 * the directory, takes a flock on it and writes the process id there; a second taker reads that id
 * back for its message. Confirm is asked later, to learn whether the lock still stands for the
 * directory at that path. Several DataDirLock objects in one process play the rival games, and the
 * message string is filled in when a call does not succeed.
 */
#include "platform/data_dir_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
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
  // This number is what a rival finds in the file and quotes in its Busy message.
  EXPECT_EQ(ReadText(Path(".lock")), std::to_string(getpid()) + "\n");

  DataDirLock second;
  EXPECT_EQ(second.Acquire(dir_, message), DataDirLock::Result::Busy);
  EXPECT_FALSE(second.Held());
  EXPECT_EQ(message, "the data directory " + dir_ + " is in use by another Gearline (process " +
                         std::to_string(getpid()) +
                         "); close it, or give this one another "
                         "--data-dir");
  // The file ends in a newline, which must not be carried into the message.
  EXPECT_EQ(message.find('\n'), std::string::npos);

  first.Release();
  // An object that was told Busy can simply try again; it needs no reset.
  EXPECT_EQ(second.Acquire(dir_, message), DataDirLock::Result::Held) << message;
  // Another directory is another lock.
  std::string otherDir = dir_ + "/other";
  std::filesystem::create_directory(otherDir);
  DataDirLock third;
  EXPECT_EQ(third.Acquire(otherDir, message), DataDirLock::Result::Held) << message;
}

TEST_F(DataDirLockTest, ALockFileThatIsNoRegularFileFailsAndSaysWhat) {
  DataDirLock lock;
  std::string message;
  EXPECT_EQ(lock.Acquire(dir_ + "/missing", message), DataDirLock::Result::Failed);
  EXPECT_TRUE(message.starts_with("cannot open the lock file " + dir_ + "/missing/.lock"))
      << message;
  struct Case {
    const char* what;
    void (*plant)(const std::string& lockPath, const std::string& dir);
    const char* said;
  } cases[] = {
      {"a link (not followed)",
       [](const std::string& p, const std::string& d) {
         // The link's target does not exist, so an open that followed the link and created the
         // file would leave "elsewhere" behind. The last check of the loop looks for that.
         std::filesystem::create_symlink(d + "/elsewhere", p);
       },
       " is a symbolic link"},
      {"a folder",
       [](const std::string& p, const std::string&) { std::filesystem::create_directory(p); },
       " is a folder"},
      {"a pipe (not waited on)",
       [](const std::string& p, const std::string&) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
       " is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the round before planted, be it link, folder or pipe. remove_all deletes a link
    // itself, not its target, and finding nothing is no error.
    std::filesystem::remove_all(Path(".lock"));
    c.plant(Path(".lock"), dir_);
    EXPECT_EQ(lock.Acquire(dir_, message), DataDirLock::Result::Failed);
    EXPECT_FALSE(lock.Held());
    EXPECT_EQ(message, "the lock file " + Path(".lock") + c.said);
    EXPECT_FALSE(std::filesystem::exists(Path("elsewhere")));
  }
}

// The holder's file may hold any bytes: the message shows them escaped, on one line.
TEST_F(DataDirLockTest, TheBusyMessageEscapesWhatTheLockFileHolds) {
  DataDirLock first;
  std::string message;
  ASSERT_EQ(first.Acquire(dir_, message), DataDirLock::Result::Held) << message;
  // One closing newline is dropped; other control bytes, spaces, backslashes and bytes above ASCII
  // turn into \x and two hex digits. 200 digits are cut to 20 and "...", and an empty file leaves
  // the process part out.
  const struct {
    std::string contents, shown;
  } cases[] = {
      {"\x1b[2J\r12\n", " (process \\x1b[2J\\x0d12)"},
      {"7\nsecond line\n", " (process 7\\x0asecond\\x20line)"},
      {std::string(200, '9'), " (process " + std::string(20, '9') + "...)"},
      {"\xff\\", " (process \\xff\\x5c)"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // flock does not stop writes, so the contents can change while the first lock stays held.
    WriteText(Path(".lock"), c.contents);
    DataDirLock second;
    ASSERT_EQ(second.Acquire(dir_, message), DataDirLock::Result::Busy);
    EXPECT_EQ(message, "the data directory " + dir_ + " is in use by another Gearline" + c.shown +
                           "; close it, or give this one another --data-dir");
  }
}

// A lock on a file that was removed with its directory guards nothing: it is taken again on
// a new file, unless another game took the new one first.
TEST_F(DataDirLockTest, ConfirmTakesARemovedLockAgainOrSaysAnotherGameHasIt) {
  DataDirLock first;
  std::string message;
  ASSERT_EQ(first.Acquire(dir_, message), DataDirLock::Result::Held) << message;
  EXPECT_TRUE(first.Confirm(message));

  std::filesystem::remove_all(dir_);
  // The directory is gone along with the file, so Confirm has to make both again before it can
  // lock.
  EXPECT_TRUE(first.Confirm(message)) << message;
  EXPECT_EQ(ReadText(Path(".lock")), std::to_string(getpid()) + "\n");
  DataDirLock other;
  EXPECT_EQ(other.Acquire(dir_, message), DataDirLock::Result::Busy) << "held again";

  std::filesystem::remove_all(dir_);
  std::filesystem::create_directory(dir_);
  // The directory is made anew and locked by the other object before the first one looks, so this
  // time Confirm finds the path taken.
  ASSERT_EQ(other.Acquire(dir_, message), DataDirLock::Result::Held) << message;
  EXPECT_FALSE(first.Confirm(message));
  EXPECT_EQ(message, "another Gearline took the data directory " + dir_ + " while this one ran");
  other.Release();
  // Losing the directory is final: a free lock is not taken back by Confirm.
  EXPECT_FALSE(first.Confirm(message)) << "the directory may hold the other game's record now";
}

// With the lock held no other game writes here, so what a save cut short left goes; the
// stores' own files and anything else stay.
TEST_F(DataDirLockTest, TakingTheLockRemovesLeftoverTemporaryFiles) {
  // Names where .tmp follows a .bin, .txt or .bak ending and is itself followed by nothing or a
  // dash are removed. notes.tmp-1 lacks such an ending, and a.bin.tmpfile runs on in letters, so
  // both stay.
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
