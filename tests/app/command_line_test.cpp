/*
 * Checks the command line twice over: the option parser is called in process, and the built game
 * is run as a child process. In-process tests hand an argument list to app::ParseCommandLine and
 * look at the parsed options or the error text. The others go through Gearline, often with a
 * script that WriteScript has put on disk, and judge the exit status and the printed text. Status
 * 0 stands for a run without failures, 1 for a failed expectation, and 2 for arguments or a script
 * that cannot be used.
 */
#include "app/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "app/automation/runner.h"
#include "support/command_run.h"
#include "support/test_world.h"

namespace {

using ProcessRun = testing_support::CommandRun;

// Runs the real binary headless with the given arguments and a fresh data directory.
ProcessRun Gearline(const std::string& args) {
  // Static, so the directory is made on the first call and shared by later runs in this process; a
  // run can meet files that an earlier one saved.
  static testing_support::TempDir dir;
  // The arguments are pasted in unquoted and split by the shell, so a caller must quote an empty
  // value or one with spaces itself. The redirection puts error text into the same output the
  // tests compare.
  std::string command =
      std::string(GEARLINE_BINARY) + " --headless --data-dir " + dir.path() + " " + args + " 2>&1";
  return testing_support::RunCommand(command);
}

// The static directory outlives the call, so the returned path is still good when the game opens
// it. Using a name again overwrites the earlier script.
std::string WriteScript(const std::string& name, const std::string& text) {
  static testing_support::TempDir dir;
  std::string path = dir.path() + "/" + name;
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // path is handed out.
  std::ofstream(path) << text;
  return path;
}

// Trailing newlines go first, or the last line would be empty: "a\nb\n\n" gives "b".
std::string LastLine(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  // Without a newline rfind gives npos, and npos + 1 wraps to 0, so the whole text is returned.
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
  // No --scene-set was given above, so this is the default.
  EXPECT_EQ(ok.options.sceneSet, "main");
  auto classic = app::ParseCommandLine({"--scene-set", "classic"});
  ASSERT_TRUE(classic.error.empty()) << classic.error;
  EXPECT_EQ(classic.options.sceneSet, "classic");

  // The messages are beginnings or parts of the error text, which leaves the rest of the wording
  // free to change.
  const std::pair<std::vector<std::string>, const char*> bad[] = {
      {{"--frames", "-3"}, "--frames takes a whole number"},
      {{"--frames"}, "--frames needs a value"},
      {{"--window", "huge"}, "--window takes WIDTHxHEIGHT"},
      {{"--slow-loads", "soon"}, "--slow-loads takes seconds"},
      {{"--fly"}, "unknown option '--fly'"},
      {{"--scene-set", "old"}, "--scene-set takes main or classic, not 'old'"},
      {{"--scene-set"}, "--scene-set needs a value"},
  };
  for (const auto& [args, message] : bad) {
    auto r = app::ParseCommandLine(args);
    // An empty error fails here too, so an option that is wrongly accepted does not slip through.
    EXPECT_NE(r.error.find(message), std::string::npos) << r.error;
  }
}

TEST(CommandLine, ValuesAnOptionCannotHoldAreRefused) {
  // The table covers values just past a limit as well as malformed ones: 9223372036854775808 is
  // one more than a signed 64-bit number holds, and 18446744073709551616 one more than an unsigned
  // one. Exponents, hexadecimal, leading spaces and trailing units are refused rather than read in
  // part.
  const std::pair<std::vector<std::string>, const char*> bad[] = {
      // An empty value would quietly fall back to the player's own data or the start-up scene.
      {{"--data-dir", ""}, "--data-dir needs a value, not an empty text"},
      {{"--scene", ""}, "--scene needs a value, not an empty text"},
      {{"--script", ""}, "--script needs a value, not an empty text"},
      {{"--screenshot-dir", ""}, "--screenshot-dir needs a value, not an empty text"},
      {{"--frames", ""}, "--frames needs a value, not an empty text"},
      {{"--frames", "-1"}, "--frames takes a whole number from 0 to 9223372036854775807, not '-1'"},
      {{"--frames", "9223372036854775808"}, "--frames takes a whole number from 0 to"},
      {{"--frames", "1.5"}, "--frames takes a whole number"},
      {{"--frames", "1e3"}, "--frames takes a whole number"},
      {{"--frames", " 10"}, "--frames takes a whole number"},
      {{"--window", "0x0"}, "--window takes WIDTHxHEIGHT from 160x120 to 16384x16384"},
      {{"--window", "1280x"}, "--window takes WIDTHxHEIGHT"},
      {{"--window", "x720"}, "--window takes WIDTHxHEIGHT"},
      {{"--window", "1280x720x2"}, "--window takes WIDTHxHEIGHT"},
      {{"--window", "99999999999x720"}, "--window takes WIDTHxHEIGHT"},
      {{"--window", "-1280x720"}, "--window takes WIDTHxHEIGHT"},
      {{"--seed", "-1"}, "--seed takes a whole number from 0 to 18446744073709551615, not '-1'"},
      {{"--seed", "18446744073709551616"}, "--seed takes a whole number from 0 to"},
      {{"--seed", "0x10"}, "--seed takes a whole number"},
      {{"--slow-loads", "nan"}, "--slow-loads takes seconds from 0 to 3600, not 'nan'"},
      {{"--slow-loads", "inf"}, "--slow-loads takes seconds from 0 to 3600"},
      {{"--slow-loads", "-1"}, "--slow-loads takes seconds"},
      {{"--slow-loads", "3601"}, "--slow-loads takes seconds"},
      {{"--slow-loads", "1e39"}, "--slow-loads takes seconds"},
      {{"--slow-loads", "2s"}, "--slow-loads takes seconds"},
  };
  for (const auto& [args, message] : bad) {
    auto r = app::ParseCommandLine(args);
    EXPECT_NE(r.error.find(message), std::string::npos)
        << testing::PrintToString(args) << ": " << r.error;
  }

  // The largest values each option holds are taken as they are.
  auto r = app::ParseCommandLine({"--frames", "99999999999", "--seed", "18446744073709551615",
                                  "--slow-loads", "3600", "--window", "16384x120"});
  ASSERT_TRUE(r.error.empty()) << r.error;
  // This count does not fit in 32 bits, so a narrower field or parse would show up here.
  EXPECT_EQ(r.options.frames, 99999999999L);
  EXPECT_EQ(r.options.seed, 18446744073709551615ULL);
  EXPECT_FLOAT_EQ(r.options.slowLoads, 3600.0f);
  EXPECT_EQ(r.options.windowWidth, 16384);
  EXPECT_EQ(r.options.windowHeight, 120);
  // Zero is a valid value for frames and seconds. The window swaps the extremes of the one above,
  // so width and height are both taken at their smallest and largest.
  r = app::ParseCommandLine({"--frames", "0", "--slow-loads", "0", "--window", "160x16384"});
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.options.frames, 0);
  EXPECT_EQ(r.options.windowWidth, 160);
}

TEST(CommandLine, EmptyValuesAreRefusedBeforeTheGameStarts) {
  for (const char* option : {"--data-dir", "--scene", "--script"}) {
    // The escaped quotes reach the shell as "", which passes on a real empty argument instead of
    // dropping it. The frame limit ends the run soon should the value be accepted after all.
    ProcessRun run = Gearline(std::string(option) + " \"\" --frames 1");
    EXPECT_EQ(run.status, 2) << option;
    // Position 0 means the error is the first thing printed; a start-up log line ahead of it would
    // fail the test.
    EXPECT_EQ(run.output.find(std::string("gearline: ") + option +
                              " needs a value, not an empty text\nusage:"),
              0u)
        << run.output;
  }
}

TEST(CommandLine, VersionPrintsTheVersionFileAndStops) {
  std::ifstream file(std::string(GEARLINE_SOURCE_DIR) + "/VERSION");
  std::string version;
  std::getline(file, version);
  // Without this, an unreadable VERSION file would leave an empty text to compare with.
  ASSERT_FALSE(version.empty());
  EXPECT_TRUE(app::ParseCommandLine({"--version"}).options.version);
  EXPECT_EQ(app::VersionText(), "gearline " + version + "\n");
  // The whole output is compared below, so any line from a game that started despite --version
  // would fail the test.
  ProcessRun run = Gearline("--version --frames 100000");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "gearline " + version + "\n");
}

TEST(CommandLine, ExitStatusTellsTheScriptsVerdict) {
  EXPECT_EQ(Gearline("--frames 10").status, 0);

  // The tally leaves out the frames step: one failed expect gives "0 passed, 1 failed".
  ProcessRun failing =
      Gearline("--script " + WriteScript("fail.gls", "frames 2\nexpect scene == Nowhere\n"));
  EXPECT_EQ(failing.status, 1);
  EXPECT_EQ(LastLine(failing.output), "0 passed, 1 failed");

  ProcessRun unreadable =
      Gearline("--script " + WriteScript("bad.gls", "frames 1\n\nteleport home\n"));
  EXPECT_EQ(unreadable.status, 2);
  EXPECT_NE(unreadable.output.find("error line 3: teleport home"), std::string::npos);

  ProcessRun missing = Gearline("--script /nonexistent/script.gls");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(
      missing.output.find(
          "error line 0: cannot read script '/nonexistent/script.gls': there is no such file"),
      std::string::npos)
      << missing.output;

  ProcessRun badFlag = Gearline("--frames ten");
  EXPECT_EQ(badFlag.status, 2);
  EXPECT_NE(badFlag.output.find("usage: gearline"), std::string::npos);
}

// A script path that is no regular file is refused before the game starts: nothing but the
// error line is printed (not even the start-up log), and nothing waits on a pipe or a device.
TEST(CommandLine, ScriptsThatAreNotRegularFilesAreRefusedAtOnce) {
  testing_support::TempDir dir;
  std::string fifo = dir.path() + "/pipe.gls";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::string, std::string> cases[] = {
      {dir.path(), "it is a directory"},
      {"/dev/zero", "it is a device, not a regular file"},
      {fifo, "it is a pipe, not a regular file"},
      {dir.path() + "/missing.gls", "there is no such file"},
  };
  for (const auto& [path, reason] : cases) {
    // Should the game ever wait for a writer on the pipe, this one arrives and leaves at once,
    // so the game sees an empty script and the test fails instead of hanging.
    std::thread writer([&fifo] {
      // Opening a pipe for writing blocks until someone opens it for reading, hence the separate
      // thread.
      int fd = open(fifo.c_str(), O_WRONLY);
      if (fd >= 0) close(fd);
    });
    ProcessRun run = Gearline("--script " + path);
    // A non-blocking open for reading returns at once even without a writer. It has to come before
    // the join, which would otherwise wait forever on a blocked writer, and it stays open until
    // after the join in case the writer has not reached its own open yet.
    int release = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // lets the writer go if it waits
    writer.join();
    if (release >= 0) close(release);
    EXPECT_EQ(run.status, 2) << path;
    // The whole output is compared, so a single extra log line fails the case.
    EXPECT_EQ(run.output, "error line 0: cannot read script '" + path + "': " + reason + "\n");
  }
  // A script is read only up to its size cap.
  std::string big = dir.path() + "/big.gls";
  // The newline makes the file one byte larger than the cap. The text itself is one long comment,
  // so its size is the reason for the refusal.
  std::ofstream(big) << std::string(automation::kMaxScriptBytes, '#') << "\n";
  ProcessRun run = Gearline("--script " + big);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.output,
            "error line 0: cannot read script '" + big + "': it is larger than 4 MiB\n");
}

TEST(CommandLine, ScriptLinesOfControlBytesRunInTheRealGame) {
  // The first two lines hold nothing but a form feed, and a vertical tab with stray carriage
  // returns; the third ends in two carriage returns. They must read as two blank lines and a plain
  // "frames 1".
  ProcessRun run = Gearline("--script " + WriteScript("spaces.gls",
                                                      "\f\n\v\r\r\nframes 1\r\r\n"
                                                      "expect not scene == Nowhere\n"));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(LastLine(run.output), "1 passed, 0 failed");
}
