// Two real games on one data directory: the second says so in one line and exits with 3,
// before it reads or writes anything there.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/data_dir_lock.h"
#include "support/command_run.h"
#include "support/test_world.h"

extern char** environ;

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using GameRun = testing_support::CommandRun;

GameRun RunGearline(const std::string& args) {
  std::string command = std::string(GEARLINE_BINARY) + " " + args + " 2>&1";
  return testing_support::RunCommand(command);
}

// Starts a game that runs until it is stopped (or its script ends), its output in `log`.
pid_t SpawnGearline(const std::vector<std::string>& args, const std::string& log) {
  std::string binary = GEARLINE_BINARY;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<std::string> words = {binary};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits up to a minute for `done`; true once it holds.
template <typename Pred>
bool WaitFor(Pred done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

TEST(DataDirLockBinary, ASecondGameOnTheSameDataDirectoryExitsWith3) {
  testing_support::TempDir dir;
  std::string data = dir.path() + "/data";
  // The first game runs headless with no frame limit until it is stopped.
  std::string binary = GEARLINE_BINARY;
  std::string log = dir.path() + "/first.log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::string a0 = binary, a1 = "--headless", a2 = "--data-dir", a3 = data;
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
  pid_t first = -1;
  ASSERT_EQ(posix_spawn(&first, binary.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  // It holds the lock once its process id is in the lock file.
  std::string pid = std::to_string(first) + "\n";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (ReadText(data + "/.lock") != pid && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  bool locked = ReadText(data + "/.lock") == pid;

  GameRun second = RunGearline("--headless --frames 1 --data-dir " + data);

  kill(first, SIGKILL);
  int status = 0;
  waitpid(first, &status, 0);
  ASSERT_TRUE(locked) << "the first game did not take the lock; its output:\n" << ReadText(log);

  EXPECT_EQ(second.status, 3);
  EXPECT_EQ(second.output, "gearline: the data directory " + data +
                               " is in use by another Gearline (process " + std::to_string(first) +
                               "); close it, or give this one another --data-dir\n");

  // The first game's end frees the directory, even killed.
  GameRun third = RunGearline("--headless --frames 1 --data-dir " + data);
  EXPECT_EQ(third.status, 0) << third.output;
}

// A lock file that is a link or a folder cannot be locked: the game says so in one line and
// exits with 3 before it writes anything there, rather than run unguarded.
TEST(DataDirLockBinary, ALockFileThatCannotBeLockedStopsTheGameWith3) {
  testing_support::TempDir dir;
  const std::string data = dir.path() + "/data";
  const struct {
    const char* what;
    void (*plant)(const std::string& lockPath);
  } cases[] = {
      {"a symbolic link", [](const std::string& p) { std::filesystem::create_symlink("x", p); }},
      {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(data);
    std::filesystem::create_directory(data);
    c.plant(data + "/.lock");
    GameRun run = RunGearline("--headless --frames 1 --data-dir " + data);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.output, "gearline: the lock file " + data + "/.lock is " + c.what +
                              "; without its lock a second game could save over this one's "
                              "progress, so it does not start (fix or remove that file, or give "
                              "it another --data-dir)\n");
    EXPECT_FALSE(std::filesystem::exists(data + "/a.bin"));
  }
}

// What the holder's lock file says is shown escaped: a terminal never receives its bytes.
TEST(DataDirLockBinary, TheInUseLineEscapesTheLockFilesBytes) {
  testing_support::TempDir dir;
  const std::string data = dir.path() + "/data";
  std::filesystem::create_directory(data);
  engine::DataDirLock holder;
  std::string message;
  ASSERT_EQ(holder.Acquire(data, message), engine::DataDirLock::Result::Held) << message;
  std::ofstream(data + "/.lock", std::ios::binary | std::ios::trunc) << "\x1b]0;pwned\x07\n";
  GameRun second = RunGearline("--headless --frames 1 --data-dir " + data);
  EXPECT_EQ(second.status, 3);
  EXPECT_EQ(second.output, "gearline: the data directory " + data +
                               " is in use by another Gearline (process \\x1b]0;pwned\\x07); "
                               "close it, or give this one another --data-dir\n");
}

// The data directory removed while a game runs: another game that takes the new directory
// owns it, and the first one's saves no longer reach it.
TEST(DataDirLockBinary, AGameWhoseDirectoryWasTakenOverSavesNothingMoreThere) {
  testing_support::TempDir dir;
  const std::string data = dir.path() + "/data";
  const std::string script = dir.path() + "/first.gls";
  std::ofstream(script) << "until scene == MainMenu within 60\n"
                           "set DataCentre.Coins 5\n"
                           "progress save\n"
                           "until saved \"Coins : 222 : System.Int32\" within 3600\n"
                           "set DataCentre.Coins 111\n"
                           "progress save\n"
                           "expect saved \"Coins : 222 : System.Int32\"\n"
                           "expect log contains \"another Gearline took the data directory\"\n";
  const std::string log = dir.path() + "/first.log";
  pid_t first = SpawnGearline({"--headless", "--script", script, "--data-dir", data}, log);
  ASSERT_GT(first, 0);
  bool started =
      WaitFor([&] { return ReadText(data + "/a.bin").find("Coins : 5 ") != std::string::npos; });

  // Another game finds no directory, makes a new one and takes it.
  std::filesystem::remove_all(data);
  std::filesystem::create_directory(data);
  engine::DataDirLock other;
  std::string message;
  auto taken = other.Acquire(data, message);
  std::ofstream(data + "/a.bin", std::ios::binary) << "Coins : 222 : System.Int32\n";

  int status = 0;
  bool ended = false;
  WaitFor([&] { return ended = ended || waitpid(first, &status, WNOHANG) == first; });
  if (!ended) {
    kill(first, SIGKILL);
    waitpid(first, &status, 0);
  }
  ASSERT_TRUE(started) << ReadText(log);
  ASSERT_EQ(taken, engine::DataDirLock::Result::Held) << message;
  ASSERT_TRUE(ended) << ReadText(log);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(log);
  EXPECT_EQ(ReadText(data + "/a.bin"), "Coins : 222 : System.Int32\n");
}

}  // namespace
