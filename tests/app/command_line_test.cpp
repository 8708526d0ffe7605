#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "app/command_line.h"
#include "support/test_world.h"

namespace {

struct ProcessRun {
  int status;
  std::string output;
};

// Runs the real binary headless with the given arguments and a fresh data directory.
ProcessRun Gearline(const std::string& args) {
  static testing_support::TempDir dir;
  std::string command = std::string(GEARLINE_BINARY) + " --headless --data-dir " + dir.path() +
                        " " + args + " 2>&1";
  ProcessRun run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string WriteScript(const std::string& name, const std::string& text) {
  static testing_support::TempDir dir;
  std::string path = dir.path() + "/" + name;
  std::ofstream(path) << text;
  return path;
}

std::string LastLine(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text.substr(text.rfind('\n') + 1);
}

}  // namespace

TEST(CommandLine, ParsesOptionsAndRejectsBadOnes) {
  auto ok = app::ParseCommandLine({"--headless", "--frames", "10", "--window", "800x600",
                                   "--slow-loads", "2.5", "--seed", "7", "--scene", "MainMenu"});
  ASSERT_TRUE(ok.error.empty()) << ok.error;
  EXPECT_TRUE(ok.options.headless);
  EXPECT_EQ(ok.options.frames, 10);
  EXPECT_EQ(ok.options.windowWidth, 800);
  EXPECT_FLOAT_EQ(ok.options.slowLoads, 2.5f);
  EXPECT_EQ(ok.options.seed, 7u);
  EXPECT_EQ(ok.options.scene, "MainMenu");

  const std::pair<std::vector<std::string>, const char*> bad[] = {
      {{"--frames", "-3"}, "--frames takes a whole number"},
      {{"--frames"}, "--frames needs a value"},
      {{"--window", "huge"}, "--window takes WIDTHxHEIGHT"},
      {{"--slow-loads", "soon"}, "--slow-loads takes seconds"},
      {{"--fly"}, "unknown option '--fly'"},
  };
  for (const auto& [args, message] : bad) {
    auto r = app::ParseCommandLine(args);
    EXPECT_NE(r.error.find(message), std::string::npos) << r.error;
  }
}

TEST(CommandLine, ExitStatusTellsTheScriptsVerdict) {
  EXPECT_EQ(Gearline("--frames 10").status, 0);

  ProcessRun failing = Gearline("--script " + WriteScript("fail.gls", "frames 2\nexpect scene == Nowhere\n"));
  EXPECT_EQ(failing.status, 1);
  EXPECT_EQ(LastLine(failing.output), "0 passed, 1 failed");

  ProcessRun unreadable = Gearline("--script " + WriteScript("bad.gls", "frames 1\n\nteleport home\n"));
  EXPECT_EQ(unreadable.status, 2);
  EXPECT_NE(unreadable.output.find("error line 3: teleport home"), std::string::npos);

  ProcessRun missing = Gearline("--script /nonexistent/script.gls");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.output.find(
                "error line 0: cannot read script '/nonexistent/script.gls': there is no such file"),
            std::string::npos)
      << missing.output;

  ProcessRun badFlag = Gearline("--frames ten");
  EXPECT_EQ(badFlag.status, 2);
  EXPECT_NE(badFlag.output.find("usage: gearline"), std::string::npos);
}
