/*
 * Runs automation scripts against a small in-memory world and checks the returned status, the
 * printed report and what the script did to the world. The fixture builds two scenes, and its Run
 * method gives a Runner a callback that advances that world by one frame, while the report
 * collects in `out`. The report is emptied for each Run but the world is not, so within a test a
 * later script starts from the scene, widget state and clock the earlier one left. The last two
 * tests need no world: they cover the quoting of text in messages and the reading of script files.
 */
#include "app/automation/runner.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/device.h"
#include "support/test_world.h"

using namespace engine;
using automation::Runner;
using testing_support::WorldTest;

namespace {

// A stand-in widget: reports a text, a fill and a button state like the real ones do.
class FakeWidget : public Component {
 public:
  // The names given here are the ones a script can use with `call`. Between them they cover a
  // method with a text argument, one without arguments and one that writes to the log.
  FakeWidget() {
    Expose("SetLabel", &FakeWidget::SetLabel);
    Expose("Bump", &FakeWidget::Bump);
    Expose("Shout", &FakeWidget::Shout);
  }
  void Shout() { Log::Info("engine warmed up"); }
  // The three Inspect methods are what the text, fill and interactable conditions and the dump
  // read; a component without them, such as Counter, shows up in the dump by class name alone.
  std::optional<std::string> InspectText() const override { return label; }
  std::optional<float> InspectFill() const override { return fill; }
  std::optional<bool> InspectInteractable() const override { return interactable; }
  void SetLabel(std::string text) { label = std::move(text); }
  // Quarters are exact in a float, so a script can compare the sum with == : 0.5 + 0.25 is 0.75.
  void Bump() { fill += 0.25f; }
  // Counts the updates, which lets a test tell how many frames a script let pass.
  void Update() override { ++frames; }
  std::string label = "Play";
  float fill = 0.5f;
  bool interactable = true;
  int frames = 0;
};

// Has no behaviour of its own; it gives the menu screen a class that a `#Counter` target can find.
class Counter : public Component {};

std::string Repeat(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

class RunnerTest : public WorldTest {
 protected:
  // Two objects share the name PlayButton: one is active and carries the widget, the other is bare
  // and sits under an inactive screen. Tests on target lookup depend on that pair.
  void SetUp() override {
    tw.AddScene("Menu", [] {
      GameObject& screen = CreateGameObject("MainMenuController");
      screen.AddComponent<Counter>();
      GameObject& button = CreateGameObject("PlayButton", &screen.transform());
      button.AddComponent<FakeWidget>();
      GameObject& other = CreateGameObject("OtherScreen");
      // The child made below keeps its own active flag; it is inactive only through this parent.
      other.SetActive(false);
      CreateGameObject("PlayButton", &other.transform());
    });
    tw.AddScene("Level", [] { CreateGameObject("Track"); });
    // Menu was added first, so it is the scene each test starts in.
    tw.world().LoadFirstScene();
  }
  // Returns the script's exit status: 0 when nothing failed, 1 after a failure at run time, 2 when
  // the script cannot be parsed.
  int Run(const std::string& script) {
    out.str("");
    // The runner has no clock of its own here: time passes in the world only when it calls this
    // function, one frame per call.
    Runner runner([this] { tw.Frames(1); }, out);
    return runner.RunText(script);
  }
  // Works on the latest script's report. One trailing newline is dropped, and a text with no other
  // newline comes back whole because npos + 1 wraps to 0.
  std::string LastLine() const {
    std::string text = out.str();
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text.substr(text.rfind('\n') + 1);
  }
  std::ostringstream out;
};

}  // namespace

TEST_F(RunnerTest, FailingExpectExitsOneAndCounts) {
  EXPECT_EQ(Run("# a comment\n\nexpect scene == Menu\nexpect scene == Level\n"), 1);
  EXPECT_NE(out.str().find("FAIL line 4: expect scene == Level — the active scene is `Menu`"),
            std::string::npos)
      << out.str();
  EXPECT_EQ(LastLine(), "1 passed, 1 failed");
}

// The first script has a good `frames 2` ahead of its bad line. The unchanged frame count shows
// that the whole script is parsed before its first step runs.
TEST_F(RunnerTest, UnreadableScriptsExitTwoBeforeRunningAnything) {
  const std::pair<const char*, const char*> cases[] = {
      {"frames 2\nfly away\n", "error line 2: fly away — unknown command `fly`"},
      {"expect active A//B\n", "error line 1"},
      {"expect bogus thing\n", "unknown condition `bogus`"},
      {"frames two\n", "frames takes a whole number"},
      {"expect text PlayButton == \"open\n", "no closing quote"},
      {"until scene == Level within soon\n", "within takes seconds"},
  };
  for (auto [script, message] : cases) {
    long before = Time::frameCount;
    EXPECT_EQ(Run(script), 2) << script;
    EXPECT_NE(out.str().find(message), std::string::npos) << out.str();
    EXPECT_EQ(Time::frameCount, before) << "nothing ran: " << script;
  }
}

TEST_F(RunnerTest, TimePassesOnlyInTimeCommands) {
  auto* widget = FindObjectOfType<FakeWidget>();
  EXPECT_EQ(Run("frames 3\nwait 0.5\nexpect active PlayButton\n"), 0);
  // Half a second takes 30 frames, at 60 a second, on top of the 3 asked for; the expect adds
  // none.
  EXPECT_EQ(widget->frames, 3 + 30);
  EXPECT_EQ(Run("load Level\nuntil scene == Level within 1\nexpect active Track\n"), 0)
      << out.str();
  // The script before this one left Level active, so the wait for Menu runs out. A timeout is a
  // failure, status 1, and the message gives the time waited.
  EXPECT_EQ(Run("until scene == Menu within 0.5\n"), 1);
  EXPECT_NE(out.str().find("the active scene is `Level` after 0.5 s"), std::string::npos);
}

TEST_F(RunnerTest, TargetsByNamePathAndClass) {
  // A plain name finds the active button although an inactive one shares it. A slash leads from
  // parent to child, and # matches a component class instead of a name. An object that does not
  // exist counts as inactive, so both Nowhere lines hold.
  EXPECT_EQ(Run("expect active PlayButton\n"
                "expect active MainMenuController/PlayButton\n"
                "expect inactive OtherScreen/PlayButton\n"
                "expect active #Counter/PlayButton\n"
                "expect active #FakeWidget\n"
                "expect inactive Nowhere\n"
                "expect not active Nowhere\n"),
            0)
      << out.str();
  EXPECT_EQ(Run("expect active OtherScreen\n"), 1);
  EXPECT_NE(out.str().find("`OtherScreen` is inactive"), std::string::npos);
}

TEST_F(RunnerTest, WidgetConditionsAndCalls) {
  // The steps build on each other: the label set by the first call is read by the next condition,
  // and Bump raises the fill from 0.5 to 0.75. Quotes keep the spaces and the colon in one
  // argument.
  EXPECT_EQ(Run("expect text PlayButton == \"Play\"\n"
                "call PlayButton SetLabel \"Go on: now\"\n"
                "expect text PlayButton contains \"on: now\"\n"
                "call #FakeWidget Bump\n"
                "expect fill PlayButton == 0.75\n"
                "expect fill PlayButton > 0.7\n"
                "expect interactable PlayButton\n"
                "expect timescale == 1\n"),
            0)
      << out.str();
  // Both calls parse and fail only when they run, one for an unknown method and one for a number
  // where a text is wanted. The second failure shows that the script goes on after the first.
  EXPECT_EQ(Run("call PlayButton Explode\ncall PlayButton SetLabel 3\n"), 1);
  EXPECT_NE(out.str().find("nothing on `PlayButton` offers Explode"), std::string::npos);
  EXPECT_NE(out.str().find("SetLabel refused the argument 3"), std::string::npos);
  EXPECT_EQ(LastLine(), "0 passed, 2 failed");
}

TEST_F(RunnerTest, DumpShowsTheTree) {
  // An object kept across scene loads is listed in a section of its own, after the scene.
  DontDestroyOnLoad(&CreateGameObject("AudioManager"));
  EXPECT_EQ(Run("dump\n"), 0);
  // The block is matched as one piece, which fixes the order and the indentation too. The second
  // PlayButton reads [on] under an [off] parent because the dump shows an object's own flag, not
  // whether it is active in the tree.
  EXPECT_NE(out.str().find("scene Menu (index 0)\n"
                           "  MainMenuController [on] {Counter}\n"
                           "    PlayButton [on] {FakeWidget} text=\"Play\" fill=0.50 "
                           "button=interactable\n"
                           "  OtherScreen [off]\n"
                           "    PlayButton [on]\n"
                           "persistent\n"
                           "  AudioManager [on]\n"),
            std::string::npos)
      << out.str();
}

TEST_F(RunnerTest, LogClockAndUnavailableCommands) {
  // Written before the Runner exists. The second log condition below shows that a script sees log
  // lines from its own run and not earlier ones.
  Log::Info("said before the script began");
  EXPECT_EQ(Run("call PlayButton Shout\nlog\nexpect log contains \"warmed\"\n"
                "expect not log contains \"before the script\"\n"),
            0);
  EXPECT_NE(out.str().find("log info: engine warmed up"), std::string::npos);

  // A day and a half is 36 hours: from noon on 1 March to midnight at the start of 3 March.
  EXPECT_EQ(Run("clock set 2026-03-01T12:00:00\nclock advance 1.5d\n"), 0);
  std::time_t t = std::chrono::system_clock::to_time_t(Device::Now());
  std::tm local{};
  // A time given to `clock set` is local time, so it is read back as local time.
  localtime_r(&t, &local);
  EXPECT_EQ(local.tm_mday, 3);
  EXPECT_EQ(local.tm_hour, 0);

  // The screenshot fails but does not stop the script; quit does. Had the last expect run, the
  // tally would show two failures.
  EXPECT_EQ(Run("screenshot shot.png\nquit\nexpect scene == Nowhere\n"), 1);
  EXPECT_NE(out.str().find("`screenshot` needs the desktop target"), std::string::npos);
  EXPECT_EQ(LastLine(), "0 passed, 1 failed") << "quit ends the script";
}

TEST_F(RunnerTest, LinesOfOnlySpacesOfAnyKindAreBlank) {
  // Form feed, vertical tab and a stray CR are spaces; none of them is a command.
  const std::pair<std::string, const char*> cases[] = {
      {"\f", "0 passed, 0 failed"},
      {"\v\n", "0 passed, 0 failed"},
      {"\r\r\n", "0 passed, 0 failed"},
      {" \t\f\v\r\n\r\n\n", "0 passed, 0 failed"},
      {"", "0 passed, 0 failed"},
      {"expect scene == Menu\r\r\n", "1 passed, 0 failed"},
      {"\f expect scene == Menu \v\r\n\r\r\n", "1 passed, 0 failed"},
      {"\xEF\xBB\xBF"
       "expect scene == Menu",
       "1 passed, 0 failed"},
      {"  \t# a comment after spaces\r\n\v# and after a vertical tab\n", "0 passed, 0 failed"},
  };
  // Status and tally are both checked: a stray space character taken for a command would give 2,
  // and a swallowed expect would change the count.
  for (const auto& [script, last] : cases) {
    EXPECT_EQ(Run(script), 0) << testing::PrintToString(script) << out.str();
    EXPECT_EQ(LastLine(), last) << testing::PrintToString(script);
  }
  // Blank lines of any kind still count for the line numbers.
  EXPECT_EQ(Run("\r\r\n\f\n\v\nfly\n"), 2);
  // The lines are "\r\r", "\f", "\v" and then "fly", the fourth.
  EXPECT_NE(out.str().find("error line 4: fly — unknown command `fly`"), std::string::npos)
      << out.str();
}

TEST_F(RunnerTest, ChainsOfNotAreCountedNotNested) {
  // 100,000 words: nesting them would copy the rest of the line at every level and recurse as
  // deep; counting them is one pass.
  auto chain = [](size_t nots, const char* condition) {
    std::string line = "expect ";
    for (size_t i = 0; i < nots; ++i) line += "not ";
    return line + condition + "\n";
  };
  // An even number of nots leaves the condition as it is and an odd number turns it round, so
  // 100,000 before a true condition and 100,001 before a false one both pass. Reports are cut to
  // 300 characters here, as the script line is very long.
  EXPECT_EQ(Run(chain(100000, "scene == Menu")), 0) << out.str().substr(0, 300);
  EXPECT_EQ(Run(chain(100001, "scene == Level")), 0) << out.str().substr(0, 300);
  // The reason depends on the parity: an odd chain fails because the condition holds, an even one
  // gives the plain condition's own reason.
  EXPECT_EQ(Run(chain(100001, "scene == Menu")), 1);
  EXPECT_NE(out.str().find("— it holds\n"), std::string::npos) << out.str().substr(0, 300);
  EXPECT_EQ(Run(chain(100000, "scene == Level")), 1);
  EXPECT_NE(out.str().find("— the active scene is `Menu`\n"), std::string::npos)
      << out.str().substr(0, 300);
  // Nots with nothing behind them are a parse error, not a failed expectation.
  EXPECT_EQ(Run(chain(3, "")), 2);
  EXPECT_NE(out.str().find("a condition is missing"), std::string::npos) << out.str();
  EXPECT_EQ(Run("expect \"not\" scene == Menu\n"), 2) << "a quoted not is no operator";
  // Three nots before a true condition can never hold, so the until runs out after 0.1 seconds. It
  // counts as the one failure, and the expect with two nots as the one pass.
  EXPECT_EQ(Run("until not not not scene == Menu within 0.1\nexpect not not scene == Menu\n"), 1);
  EXPECT_EQ(LastLine(), "1 passed, 1 failed");
}

TEST_F(RunnerTest, NumbersAStepCannotHoldAreScriptErrors) {
  // The frame limit matches the limit on seconds: 86400 seconds at 60 frames each are 5184000.
  // 1e39 is a valid double but larger than the biggest float, about 3.4e38, and is refused while
  // parsing, before Bump is looked at. A quoted "3" is text, not a number.
  const std::pair<const char*, const char*> bad[] = {
      {"frames -1", "frames takes a whole number from 0 to 5184000"},
      {"frames 99999999999", "frames takes a whole number from 0 to 5184000"},
      {"frames 5184001", "frames takes a whole number from 0 to 5184000"},
      {"frames 1e300", "frames takes a whole number"},
      {"frames nan", "frames takes a whole number"},
      {"frames inf", "frames takes a whole number"},
      {"frames 2.5", "frames takes a whole number"},
      {"frames \"3\"", "frames takes a whole number"},
      {"wait -1", "wait takes seconds from 0 to 86400"},
      {"wait nan", "wait takes seconds"},
      {"wait inf", "wait takes seconds"},
      {"wait 1e300", "wait takes seconds"},
      {"wait 86401", "wait takes seconds"},
      {"until scene == Menu within 1e300", "within takes seconds from 0 to 86400"},
      {"until scene == Menu within -1", "within takes seconds"},
      {"until scene == Menu within nan", "within takes seconds"},
      {"until scene == Menu within infinity", "within takes seconds"},
      {"call PlayButton Bump 1e39", "the argument 1e39 is beyond what a float holds"},
      {"call PlayButton Bump -1e300", "the argument -1e300 is beyond what a float holds"},
  };
  for (auto [line, message] : bad) {
    long before = Time::frameCount;
    EXPECT_EQ(Run(std::string(line) + "\n"), 2) << line;
    EXPECT_NE(out.str().find(std::string("error line 1: ") + line + " — " + message),
              std::string::npos)
        << out.str();
    EXPECT_EQ(Time::frameCount, before) << line;
  }
  // Zero is allowed in all three time commands and lets no frame pass, and 3.0 counts as whole. An
  // until that already holds ends at once, so the total is 3 frames.
  long before = Time::frameCount;
  EXPECT_EQ(Run("frames 0\nwait 0\nframes 3.0\nuntil scene == Menu within 0\n"), 0) << out.str();
  EXPECT_EQ(Time::frameCount, before + 3);
}

TEST_F(RunnerTest, TheClockTakesOnlyDatesItCanHold) {
  // A well-formed time with a year out of range gets the message about years; a day or hour that
  // does not exist gets the one about dates. A space in place of the T makes two words, so the
  // complaint is about `clock` itself. "nand" and "infs" are nan and inf followed by a unit.
  const std::pair<const char*, const char*> bad[] = {
      {"clock set 99999-01-01T00:00:00", "the clock holds the years 1678 to 2261, not 99999"},
      {"clock set 99999999999999999999-01-01T00:00:00", "the clock holds the years 1678 to 2261"},
      {"clock set 2262-01-01T00:00:00", "the clock holds the years 1678 to 2261, not 2262"},
      {"clock set 1677-12-31T23:59:59", "the clock holds the years 1678 to 2261, not 1677"},
      {"clock set 0000-01-01T00:00:00", "the clock holds the years"},
      {"clock set 2026-02-29T12:00:00", "there is no such date and time as 2026-02-29T12:00:00"},
      {"clock set 2026-13-01T00:00:00", "there is no such date and time"},
      {"clock set 2026-04-31T00:00:00", "there is no such date and time"},
      {"clock set 2026-01-01T24:00:00", "there is no such date and time"},
      {"clock set 2026-01-01T12:60:00", "there is no such date and time"},
      {"clock set 2026-1-01T00:00:00", "clock set takes YYYY-MM-DDTHH:MM:SS"},
      {"clock set -2026-01-01T00:00:00", "clock set takes YYYY-MM-DDTHH:MM:SS"},
      {"clock set 2026-01-01 12:00:00", "clock takes `set TIME` or `advance DURATION`"},
      {"clock set 2026-01-01T12:00:00Z", "clock set takes YYYY-MM-DDTHH:MM:SS"},
      {"clock advance 1e300d", "clock advance moves the clock by at most 100 years (36525d)"},
      {"clock advance 36526d", "clock advance moves the clock by at most 100 years"},
      {"clock advance -36526d", "clock advance moves the clock by at most 100 years"},
      {"clock advance 1e30s", "clock advance moves the clock by at most 100 years"},
      {"clock advance nand", "clock advance takes a duration such as 90s, 17.5h or 2d"},
      {"clock advance infs", "clock advance takes a duration"},
      {"clock advance 5y", "clock advance takes a duration"},
      {"clock advance d", "clock advance takes a duration"},
  };
  for (auto [line, message] : bad) {
    EXPECT_EQ(Run(std::string(line) + "\n"), 2) << line;
    EXPECT_NE(out.str().find(std::string("error line 1: ") + line + " — " + message),
              std::string::npos)
        << out.str();
  }

  // Packs the local date into one number so that a single comparison covers it: 29 February 2024
  // becomes 20240229.
  auto localDay = [] {
    std::time_t t = std::chrono::system_clock::to_time_t(Device::Now());
    std::tm local{};
    localtime_r(&t, &local);
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
  };
  // Takes the last and the first moment allowed, then the largest move allowed.
  EXPECT_EQ(Run("clock set 2261-12-31T23:59:59\nclock set 1678-01-01T00:00:00\n"
                "clock set 2024-02-29T06:00:00\nclock advance 36525d\n"),
            0)
      << out.str();
  // 36524 days lead to 29 February 2124, as 2100 is no leap year, and the last day to 1 March.
  EXPECT_EQ(localDay(), 21240301);  // 100 years hold 24 leap days from here
  // A move past the last year the clock holds fails when it runs and leaves the clock alone.
  EXPECT_EQ(Run("clock set 2261-12-30T12:00:00\nclock advance 2d\nclock advance -1d\n"), 1);
  EXPECT_NE(out.str().find("FAIL line 2: clock advance 2d — the clock would leave the years "
                           "1678 to 2261"),
            std::string::npos)
      << out.str();
  // The failed move changed nothing and the script went on, so the last step goes from 30 to 29
  // December.
  EXPECT_EQ(localDay(), 22611229);
  // The same at the lower end: two days back would be 31 December 1677, so the clock stays on 2
  // January.
  EXPECT_EQ(Run("clock set 1678-01-02T12:00:00\nclock advance -2d\n"), 1);
  EXPECT_EQ(localDay(), 16780102);
}

TEST_F(RunnerTest, ErrorAndFailLinesQuoteTheLineCutAndEscaped) {
  const std::string longTarget(200, 'a');
  // The quoted line is cut after 80 characters: "fly " takes 4 and leaves 76, and the text up to
  // the opening quote takes 27 and leaves 53. Form feed and tab separate words, but the escape
  // character does not, so it stays in the quoted command name.
  const std::pair<std::string, std::string> cases[] = {
      {"fly\fhome\n", "error line 1: fly\\x0chome — unknown command `fly`\n"},
      {"fly\x1b[31m\tred\n", "error line 1: fly\\x1b[31m\\tred — unknown command `fly\\x1b[31m`\n"},
      {"fly " + longTarget + "\n",
       "error line 1: fly " + longTarget.substr(0, 76) + "… — unknown command `fly`\n"},
      // Characters, not bytes, are counted, and a cut never splits one.
      {"fly " + Repeat("\xC3\xA9", 100) + "\n",
       "error line 1: fly " + Repeat("\xC3\xA9", 76) + "… — unknown command `fly`\n"},
      {"expect scene == Le\x01vel\n",
       "FAIL line 1: expect scene == Le\\x01vel — the active scene is `Menu`\n"},
      {"expect text PlayButton == \"" + std::string(100, 'y') + "\"\n",
       "FAIL line 1: expect text PlayButton == \"" + std::string(53, 'y') +
           "… — the text is \"Play\"\n"},
      {"call PlayButton SetLabel \"a\tb\"\nexpect text PlayButton == \"ab\"\n",
       "FAIL line 2: expect text PlayButton == \"ab\" — the text is \"a\\tb\"\n"},
      {"expect scene == \xC3\xA9t\xC3\xA9\xFF\n",
       "FAIL line 1: expect scene == \xC3\xA9t\xC3\xA9\\xff — the active scene is `Menu`\n"},
  };
  for (const auto& [script, line] : cases) {
    // The status is left alone because the table mixes parse errors with failed expectations.
    Run(script);
    EXPECT_NE(out.str().find(line), std::string::npos) << testing::PrintToString(script) << "\n"
                                                       << out.str();
  }
  // The reason is cut too, where it repeats a long word of the line.
  Run(std::string(40000, 'z') + "\n");
  // At most 80 characters of the line and 200 of the reason, with 100 bytes to spare for the fixed
  // words and the ellipses, against an input of 40,000.
  EXPECT_LT(out.str().size(), 80 + 200 + 100u) << out.str().substr(0, 400);
  // "unknown command `" takes 17 of the reason's 200 characters, which leaves 183 for the word.
  EXPECT_NE(out.str().find("unknown command `" + std::string(183, 'z') + "…\n"), std::string::npos)
      << out.str().substr(0, 400);
}

TEST(QuoteText, EscapesControlsAndBrokenUtf8AndCutsByCharacters) {
  const struct {
    // A std::string with an explicit length carries the zero byte in "nul\0byte", where a C string
    // would end.
    std::string text;
    // Counts characters of the source text, not of the result: with 2, three form feeds give two
    // four-character escapes and an ellipsis. A text that fits exactly gets no ellipsis.
    size_t max;
    std::string quoted;
  } cases[] = {
      {"plain", 80, "plain"},
      {"tab\there\r\n", 80, "tab\\there\\r\\n"},
      {std::string("nul\0byte", 8), 80, "nul\\x00byte"},
      {"\x7f\x1b", 80, "\\x7f\\x1b"},
      {"abcdef", 3, "abc…"},
      {"abc", 3, "abc"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9…"},
      {"\xE2\x80\x94 \xF0\x9F\x9A\x97", 80, "\xE2\x80\x94 \xF0\x9F\x9A\x97"},
      {"\xC3", 80, "\\xc3"},                             // cut short
      {"\xC0\xAF", 80, "\\xc0\\xaf"},                    // overlong
      {"\xED\xA0\x80", 80, "\\xed\\xa0\\x80"},           // a surrogate
      {"\xF4\x90\x80\x80", 80, "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"\xC2\x9B"
       "2J",
       80, "\\xc2\\x9b2J"},  // a control character above ASCII
      {"\f\f\f", 2, "\\x0c\\x0c…"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(automation::QuoteText(c.text, c.max), c.quoted) << testing::PrintToString(c.text);
  }
}

TEST(ReadScriptFile, ReadsRegularFilesUpToTheCap) {
  testing_support::TempDir dir;
  // Binary mode keeps carriage returns and zero bytes as they are, and the file is closed before
  // its path is returned.
  auto write = [&](const std::string& name, const std::string& text) {
    std::string path = dir.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  };
  std::string reason;
  // The length is given because of the zero byte: 8 + 2 + 1 + 3 + 1 = 15 bytes.
  std::string text("frames 1\r\n\0nul\n", 15);
  // The bytes come back unchanged; carriage returns are not dealt with at this stage.
  EXPECT_EQ(automation::ReadScriptFile(write("ok.gls", text), reason), text) << reason;
  // Exactly at the cap is still accepted; the first case below adds one byte and is refused.
  std::string full(automation::kMaxScriptBytes, '\n');
  EXPECT_EQ(automation::ReadScriptFile(write("full.gls", full), reason)->size(), full.size());

  const std::pair<std::string, const char*> bad[] = {
      {write("big.gls", full + "\n"), "it is larger than 4 MiB"},
      {dir.path(), "it is a directory"},
      {"/dev/zero", "it is a device, not a regular file"},
      {dir.path() + "/missing.gls", "there is no such file"},
      {"", "there is no such file"},
  };
  for (const auto& [path, message] : bad) {
    // Cleared so that a reason left from the case before cannot pass for this one's.
    reason.clear();
    EXPECT_FALSE(automation::ReadScriptFile(path, reason)) << path;
    EXPECT_EQ(reason, message) << path;
  }
  std::ostringstream out;
  EXPECT_FALSE(automation::LoadScript(dir.path(), out));
  EXPECT_EQ(out.str(),
            "error line 0: cannot read script '" + dir.path() + "': it is a directory\n");
}
