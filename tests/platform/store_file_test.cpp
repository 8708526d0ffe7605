// The engine's store file code as its callers word it: which check refused a file, under the
// caller's own size limit, and which step of a replace failed.

#include "platform/store_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/temp_data_dir.h"

using namespace engine;

namespace {

class StoreFileTest : public TempDataDirTest {};

struct RefusalCase {
  const char* name;
  std::function<void(const std::string& path)> make;
  StoreFileRead result;
  StoreFileFault fault;
  // An empty string matches every reason, since starts_with("") holds, so the missing and readable
  // rows do not check the text.
  const char* why;  // the start of the reason
};

// A limit of the caller's own, far below the stores' 4 MiB, is the one checked.
TEST_F(StoreFileTest, EachRefusalNamesItsCheckUnderTheCallersLimit) {
  // Small enough to write both sides of the edge: 100 bytes are still read, 101 are refused.
  constexpr std::size_t kLimit = 100;
  const RefusalCase cases[] = {
      {"missing", [](const std::string&) {}, StoreFileRead::Missing, StoreFileFault::None, ""},
      {"at the limit", [](const std::string& p) { WriteText(p, std::string(kLimit, 'x')); },
       StoreFileRead::Read, StoreFileFault::None, ""},
      {"one byte over", [](const std::string& p) { WriteText(p, std::string(kLimit + 1, 'x')); },
       StoreFileRead::Unusable, StoreFileFault::TooLarge,
       "it holds 101 bytes, more than the 100 a store file may have"},
      {"a link", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
       StoreFileRead::Unusable, StoreFileFault::Open, "it is a symbolic link"},
      {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); },
       StoreFileRead::Unusable, StoreFileFault::NotRegular, "it is a folder"},
      {"a pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
       StoreFileRead::Unusable, StoreFileFault::NotRegular, "it is a pipe"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Path("store");
    // Every row uses the same path, and an earlier row may have left a folder there. A link is
    // removed itself, never followed to its target.
    std::filesystem::remove_all(path);
    c.make(path);
    // Filled beforehand, so that a read which fails without emptying the caller's string is
    // noticed: anything but Read must leave it empty.
    std::string contents = "left from before";
    StoreFileRefusal refusal;
    EXPECT_EQ(ReadStoreFile(path, kLimit, contents, refusal), c.result);
    EXPECT_EQ(refusal.fault, c.fault);
    EXPECT_TRUE(refusal.why.starts_with(c.why)) << refusal.why;
    // Only the link row fails at opening. ELOOP is the error open gives for a symbolic link it was
    // told not to follow.
    if (c.fault == StoreFileFault::Open) {
      EXPECT_EQ(refusal.error, ELOOP);
    }
    EXPECT_EQ(contents, c.result == StoreFileRead::Read ? std::string(kLimit, 'x') : "");
  }
}

// Each caller keeps its own file mode, and learns whether the replaced file became the backup.
TEST_F(StoreFileTest, AReplaceUsesTheCallersModeAndSaysWhetherTheBackupWasKept) {
  // Fixes the mask so that the modes do not depend on who runs the tests. 022 takes away only
  // group and other write, which neither 0600 nor 0644 has, so both must arrive whole.
  mode_t oldMask = ::umask(022);
  for (mode_t mode : {mode_t{0600}, mode_t{0644}}) {
    SCOPED_TRACE(mode);
    std::string path = Path("records");
    // Each mode starts with neither file nor backup; otherwise the second round's first replace
    // would find the previous "second" and keep it.
    std::filesystem::remove(path);
    std::filesystem::remove(path + ".aside");
    ReplaceReport report;
    ASSERT_TRUE(ReplaceFileAtomically(path, "first\n", path + ".aside", mode, report));
    EXPECT_FALSE(report.backupKept) << "there was nothing to keep";
    ASSERT_TRUE(ReplaceFileAtomically(path, "second\n", path + ".aside", mode, report));
    EXPECT_TRUE(report.backupKept);
    EXPECT_EQ(ReadText(path), "second\n");
    EXPECT_EQ(ReadText(path + ".aside"), "first\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, mode);
  }
  ::umask(oldMask);
}

struct StepCase {
  const char* name;
  // Run just before its own row's replace, not when the table is built, since the rows set up
  // conditions that would disturb each other.
  std::function<std::string()> prepare;  // gives the path to replace
  ReplaceStep step;
  int error;
  const char* text;
};

TEST_F(StoreFileTest, AFailedReplaceNamesItsStepAndError) {
  // Declared outside the table so that the "disk full" row can set the limit and the loop can lift
  // it again.
  std::unique_ptr<FileSizeLimit> limit;
  const StepCase cases[] = {
      {"no folder", [&] { return Path("gone/file"); }, ReplaceStep::Create, ENOENT,
       "cannot create the temporary file: "},
      {"disk full",
       [&] {
         limit = std::make_unique<FileSizeLimit>(100);
         return Path("file");
       },
       ReplaceStep::Write, EFBIG, "cannot write: "},
      {"a folder in the way",
       [&] {
         // The child keeps the target a folder with something in it; renaming a plain file over a
         // folder gives EISDIR.
         std::filesystem::create_directories(Path("file/inside"));
         return Path("file");
       },
       ReplaceStep::Rename, EISDIR, "cannot rename the temporary file: "},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = c.prepare();
    ReplaceReport report;
    // 5000 bytes go well past the 100 allowed in the "disk full" row, so the write itself fails
    // there.
    EXPECT_FALSE(ReplaceFileAtomically(path, std::string(5000, 'n'), "", 0600, report));
    // The limit holds for the whole process, so it goes before the checks write any output of
    // their own.
    limit.reset();
    EXPECT_EQ(report.failed, c.step);
    EXPECT_EQ(report.error, c.error);
    EXPECT_TRUE(report.text.starts_with(c.text)) << report.text;
    // Only the folder row leaves a name behind, its own "file"; in the other two the directory
    // must be empty.
    EXPECT_EQ(DirNames().size(), std::filesystem::exists(Path("file")) ? 1u : 0u)
        << "no temporary file stays";
    std::filesystem::remove_all(Path("file"));
  }
}

// The app's check (that the game still holds its data directory) comes before anything is
// written: a refused replace leaves the old file and its backup alone.
TEST_F(StoreFileTest, AWriteTheCheckRefusesTouchesNothing) {
  WriteText(Path("a.bin"), "old\n");
  std::string asked;
  // The check is set for the whole process and captures a local, so it is taken out again right
  // after the one replace, before any expectation runs.
  SetStoreWriteCheck([&](std::string& why) {
    asked = "asked";
    why = "another game has the folder";
    return false;
  });
  ReplaceReport report;
  bool written = ReplaceFileAtomically(Path("a.bin"), "new\n", Path("a.bin.bak"), 0644, report);
  SetStoreWriteCheck(nullptr);
  EXPECT_FALSE(written);
  EXPECT_EQ(asked, "asked");
  EXPECT_EQ(report.failed, ReplaceStep::Refused);
  EXPECT_EQ(report.text, "another game has the folder");
  EXPECT_EQ(ReadText(Path("a.bin")), "old\n");
  // Neither a temporary file nor "a.bin.bak" appeared, so the check ran before the first step on
  // disk.
  EXPECT_EQ(DirNames(), (std::vector<std::string>{"a.bin"}));
  EXPECT_TRUE(ReplaceFileAtomically(Path("a.bin"), "new\n", Path("a.bin.bak"), 0644, report))
      << "without a check every write goes ahead";
}

}  // namespace
