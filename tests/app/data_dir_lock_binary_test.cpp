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
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "support/test_world.h"

extern char** environ;

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct GameRun {
  int status = -1;
  std::string output;  // stdout and stderr
};

GameRun RunGearline(const std::string& args) {
  GameRun run;
  std::string command = std::string(GEARLINE_BINARY) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
    run.output.append(buffer.data(), n);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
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

}  // namespace
