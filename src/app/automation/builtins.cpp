// The commands and conditions that the engine itself can serve: time, scene loads, objects,
// widgets' texts and fills, the log, calls by name, the device clock, dumps.

#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iostream>
#include <limits>

#include "app/automation/runner.h"
#include "platform/clock.h"
#include "platform/device.h"

namespace automation {
namespace {

using Args = std::vector<Token>;

// Wording for the verdicts of `active` and `inactive`; a null object is reported as missing, not
// as inactive.
std::string Describe(engine::GameObject* go, std::string_view target) {
  if (!go) return "no object `" + std::string(target) + "`";
  return "`" + std::string(target) + "` is " + (go->activeInHierarchy() ? "active" : "inactive");
}

using SystemClock = std::chrono::system_clock;

// The device clock counts nanoseconds in 64 bits: about 292 years either side of 1970. These
// are the whole years inside that span, in any time zone.
constexpr int kFirstClockYear = 1678;
constexpr int kLastClockYear = 2261;
// With nanosecond ticks, 292 years of 365.2425 days are about 9.215e18, just under the 64-bit
// maximum of about 9.223e18. A clock with a smaller span stops the build here.
static_assert(SystemClock::duration::max() >=
                  std::chrono::duration_cast<SystemClock::duration>(std::chrono::years(292)),
              "the device clock holds fewer years than `clock set` accepts");
// `clock advance` moves the clock by at most this much either way.
constexpr double kMaxClockAdvanceSeconds = 100 * 365.25 * 86400;

// "90s", "17.5h", "2d", "5m"; negative moves the clock back.
std::optional<SystemClock::duration> ParseDuration(std::string_view text, std::string& error) {
  // The last character is the unit and all before it is the number, so a text of one character has
  // no number and is refused.
  std::optional<double> n =
      text.size() < 2 ? std::nullopt : ParseNumber(text.substr(0, text.size() - 1));
  double seconds = n.value_or(0);
  // The blank stands in for an empty text, on which back() would be undefined; it falls to the
  // default case. "17.5h" takes the 'h' case and becomes 63000 seconds.
  switch (text.empty() ? ' ' : text.back()) {
    case 's':
      break;
    case 'm':
      seconds *= 60;
      break;
    case 'h':
      seconds *= 3600;
      break;
    case 'd':
      seconds *= 86400;
      break;
    default:
      // An unknown unit clears the number, so that it ends in the same error as a malformed
      // number.
      n.reset();
  }
  if (!n) {
    error = "clock advance takes a duration such as 90s, 17.5h or 2d";
    return std::nullopt;
  }
  // Must come before the cast: converting a double too large for the tick count is undefined. The
  // limit of 100 years is about 3.16e18 nanoseconds, which fits in 64 bits.
  if (std::fabs(seconds) > kMaxClockAdvanceSeconds) {
    error = "clock advance moves the clock by at most 100 years (36525d)";
    return std::nullopt;
  }
  return std::chrono::duration_cast<SystemClock::duration>(std::chrono::duration<double>(seconds));
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the table directly; ParseLocalTime checks that
// first.
int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Exactly YYYY-MM-DDTHH:MM:SS, local time; a date that does not exist or a year the clock
// cannot hold is an error, not a date the C library rolls over.
std::optional<SystemClock::time_point> ParseLocalTime(std::string_view text, std::string& error) {
  constexpr std::string_view kShape = "-00-00T00:00:00";
  // Set ahead of the checks so that every mismatch of shape can simply return; later failures
  // overwrite it and success clears it.
  error = "clock set takes YYYY-MM-DDTHH:MM:SS";
  // The shape covers all that follows the year, 15 characters, so a text must be longer than that
  // to have at least one year digit.
  if (text.size() <= kShape.size()) return std::nullopt;
  std::string_view yearDigits = text.substr(0, text.size() - kShape.size());
  std::string_view rest = text.substr(yearDigits.size());
  for (char c : yearDigits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  int fields[5] = {};  // month, day, hour, minute, second
  for (size_t i = 0; i < kShape.size(); ++i) {
    bool digit = std::isdigit(static_cast<unsigned char>(rest[i])) != 0;
    // A '0' in the shape stands for any digit; the other characters must match exactly. A digit
    // that passes this line is therefore always part of a field.
    if (kShape[i] == '0' ? !digit : rest[i] != kShape[i]) return std::nullopt;
    // Each field spans three positions, a separator and two digits, so (i - 1) / 3 picks the
    // field: positions 1 and 2 give the month, 7 and 8 the hour. "T17" leaves 1 and then 1 * 10 +
    // 7 = 17 in fields[2].
    if (digit) fields[(i - 1) / 3] = fields[(i - 1) / 3] * 10 + (rest[i] - '0');
  }
  // More than nine digits cannot be a year the clock holds; int would not hold it either.
  int year = kLastClockYear + 1;
  // When the digits are too many, year keeps its starting value, one past the last allowed year,
  // and the range check below refuses it.
  if (yearDigits.size() <= 9)
    std::from_chars(yearDigits.data(), yearDigits.data() + yearDigits.size(), year);
  if (year < kFirstClockYear || year > kLastClockYear) {
    error = "the clock holds the years " + std::to_string(kFirstClockYear) + " to " +
            std::to_string(kLastClockYear) + ", not " + std::string(yearDigits);
    return std::nullopt;
  }
  auto [month, day, hour, minute, second] = fields;
  // The month is tested before DaysInMonth uses it as an index. No lower bound is needed for the
  // time fields, because two digits cannot be negative. 2023-02-29 fails here, as 2023 is not a
  // leap year and its February has 28 days.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 59) {
    error = "there is no such date and time as " + std::string(text);
    return std::nullopt;
  }
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value leaves it to the C library to find out whether daylight saving time applies
  // at that moment.
  tm.tm_isdst = -1;
  errno = 0;
  std::time_t t = std::mktime(&tm);
  // -1 is also the valid result for the second before 1970 began in UTC, so only errno tells an
  // error apart; it is zeroed first because a successful call need not clear it.
  if (t == -1 && errno != 0) {
    error = "the clock cannot hold " + std::string(text);
    return std::nullopt;
  }
  error.clear();
  return SystemClock::from_time_t(t);
}

// Seconds since 1970 of the first and last moment the clock holds, local time.
long long ClockLimitSeconds(bool last) {
  // Goes through mktime as ParseLocalTime does, so both commands use the same local time zone for
  // the limits: 1 January 1678 00:00:00 and 31 December 2261 23:59:59.
  std::tm tm{};
  tm.tm_year = (last ? kLastClockYear : kFirstClockYear) - 1900;
  tm.tm_mon = last ? 11 : 0;
  tm.tm_mday = last ? 31 : 1;
  tm.tm_hour = last ? 23 : 0;
  tm.tm_min = tm.tm_sec = last ? 59 : 0;
  tm.tm_isdst = -1;
  return static_cast<long long>(std::mktime(&tm));
}

// Moves the device clock unless that would take it out of the years it holds; counted in
// whole seconds, so that the check itself cannot overflow.
StepResult AdvanceClock(SystemClock::duration by) {
  using std::chrono::seconds;
  long long now =
      std::chrono::duration_cast<seconds>(engine::Device::Now().time_since_epoch()).count();
  // Adding in nanoseconds could overflow: from the end of 2261 a step of 100 years passes the
  // 64-bit maximum, while in seconds the sum stays near 12.4e9.
  long long target = now + std::chrono::duration_cast<seconds>(by).count();
  if (target < ClockLimitSeconds(false) || target > ClockLimitSeconds(true)) {
    return StepResult::Fail("the clock would leave the years " + std::to_string(kFirstClockYear) +
                            " to " + std::to_string(kLastClockYear));
  }
  // The unrounded duration is applied, so fractions of a second still move the clock; only the
  // check drops them.
  engine::Device::AdvanceNow(by);
  return StepResult::Done();
}

// A component of the object that answers for widgets (text, fill, interactable).
template <typename Fn>
auto Inspect(engine::GameObject& go, Fn&& fn) -> decltype(fn(*go.Components().front())) {
  // The first component with an answer wins. An optional that holds false counts as an answer, so
  // an inert button is reported and not passed over. The return type above is taken from an
  // unevaluated call, so an object without components is no problem.
  for (auto& c : go.Components())
    if (auto v = fn(*c)) return v;
  return std::nullopt;
}

// Each command is registered as a function that checks its words and returns the step to run
// later. An empty Step together with a filled error refuses the command. Steps keep copies of
// their arguments but only a reference to the Runner, which must outlive them.
void AddTimeCommands(Runner& r) {
  r.AddCommand("frames", [](Runner& runner, const Args& a, std::string& error) -> Step {
    std::optional<double> n = a.size() == 1 && !a[0].quoted ? ParseNumber(a[0].text) : std::nullopt;
    // The range is checked before the cast to int below, and the floor comparison turns away
    // fractions such as 1.5.
    if (!n || *n < 0 || *n > kMaxStepFrames || *n != std::floor(*n)) {
      error = "frames takes a whole number from 0 to " + std::to_string(kMaxStepFrames);
      return {};
    }
    int count = static_cast<int>(*n);
    return [&runner, count] {
      runner.RunFrames(count);
      return StepResult::Done();
    };
  });
  r.AddCommand("wait", [](Runner& runner, const Args& a, std::string& error) -> Step {
    std::optional<float> s = a.size() == 1 ? ParseStepSeconds(a[0]) : std::nullopt;
    if (!s) {
      error = "wait takes seconds from 0 to " + FormatNumber(kMaxStepSeconds);
      return {};
    }
    return [&runner, seconds = *s] {
      runner.RunSeconds(seconds);
      return StepResult::Done();
    };
  });
  r.AddCommand("until", [](Runner& runner, const Args& a, std::string& error) -> Step {
    Args words = a;
    float within = 10.0f;
    // `until scene == Menu within 5` is split into a limit of 5 seconds and the condition `scene
    // == Menu`; without the suffix the limit is 10 seconds. A quoted "within" is left in the
    // condition as ordinary text.
    if (words.size() >= 2 && words[words.size() - 2].text == "within" &&
        !words[words.size() - 2].quoted) {
      std::optional<float> s = ParseStepSeconds(words.back());
      if (!s) {
        error = "within takes seconds from 0 to " + FormatNumber(kMaxStepSeconds);
        return {};
      }
      within = *s;
      words.resize(words.size() - 2);
    }
    // The condition is parsed once, here, and then evaluated again before each frame of the wait.
    std::optional<Condition> cond = runner.ParseCondition(words, error);
    if (!cond) return {};
    return [&runner, c = *cond, within] {
      double start = engine::Time::realtimeSinceStartup;
      for (;;) {
        // Evaluated before any frame runs, so a condition that already holds passes at once, even
        // with a limit of 0.
        Verdict v = c();
        if (v.holds) return StepResult::Pass();
        // The small allowance keeps rounding in the summed frame times from costing an extra
        // frame: with a limit of 10, an elapsed 9.99995 seconds counts as reached. A quit request
        // also ends the wait, as a failure.
        if (engine::Time::realtimeSinceStartup - start + 1e-4 >= within ||
            engine::Device::QuitRequested()) {
          return StepResult::Fail(v.found + " after " + FormatNumber(within) + " s");
        }
        runner.RunFrames(1);
      }
    };
  });
  r.AddCommand("expect", [](Runner& runner, const Args& a, std::string& error) -> Step {
    std::optional<Condition> cond = runner.ParseCondition(a, error);
    if (!cond) return {};
    // Evaluates the condition a single time and runs no frames; a state that needs time to arrive
    // calls for `until`.
    return [c = *cond] { return StepResult::Check(c()); };
  });
  r.AddCommand("quit", [](Runner&, const Args&, std::string&) -> Step {
    return [] { return StepResult{StepResult::Kind::Quit, {}}; };
  });
}

void AddSceneCommands(Runner& r) {
  r.AddCommand("load", [](Runner&, const Args& a, std::string& error) -> Step {
    if (a.size() != 1) {
      error = "load takes a scene name";
      return {};
    }
    return [name = a[0].text] {
      // The name is looked up when the step runs, so an unknown scene fails the step and not the
      // parsing of the script.
      if (engine::SceneManager::BuildIndexOf(name) < 0) {
        return StepResult::Fail("no scene `" + name + "` in the build list");
      }
      engine::SceneManager::LoadScene(name);
      return StepResult::Done();
    };
  });
  r.AddCommand("call", [](Runner& runner, const Args& a, std::string& error) -> Step {
    // The method must be a bare word, while the target and the argument may be quoted.
    if (a.size() < 2 || a.size() > 3 || a[1].quoted) {
      error = "call takes a target, a method and an optional argument";
      return {};
    }
    if (!Runner::ValidTarget(a[0].text, error)) return {};
    // A number past float range would reach the method as infinity.
    std::optional<double> number =
        a.size() == 3 && !a[2].quoted ? ParseNumber(a[2].text) : std::nullopt;
    // Only a bare number is range-checked; a quoted argument is never read as a number here.
    if (number && std::fabs(*number) > std::numeric_limits<float>::max()) {
      error = "the argument " + a[2].text + " is beyond what a float holds";
      return {};
    }
    engine::MethodArg arg = a.size() == 3 ? ParseArg(a[2]) : engine::MethodArg{};
    return [&runner, target = a[0].text, method = a[1].text, arg] {
      // The target is resolved when the step runs, so it may be an object that an earlier step
      // brought into being.
      engine::GameObject* go = runner.Resolve(target);
      if (!go) return StepResult::Fail("no object `" + target + "`");
      for (auto& c : go->Components()) {
        // The first component that offers the method decides the result. If it refuses the
        // argument, later components with a method of the same name are not tried.
        if (c->HasMethod(method)) {
          return c->CallMethod(method, arg) ? StepResult::Done()
                                            : StepResult::Fail(method + " refused the argument " +
                                                               engine::DescribeArg(arg));
        }
      }
      return StepResult::Fail("nothing on `" + target + "` offers " + method);
    };
  });
}

// What a script prints: the object tree and the log lines.
void AddOutputCommands(Runner& r) {
  r.AddCommand("dump", [](Runner& runner, const Args& a, std::string& error) -> Step {
    if (a.size() > 1) {
      error = "dump takes at most a file name";
      return {};
    }
    std::string file = a.empty() ? std::string() : a[0].text;
    return [&runner, file] {
      // No file name means the runner's own output, the same stream that `log` prints to.
      if (file.empty()) {
        DumpTree(engine::World::Get(), runner.out());
        return StepResult::Done();
      }
      // Opening the file empties one that already exists, so each dump replaces the last one of
      // that name.
      std::ofstream out(file);
      if (!out) return StepResult::Fail("cannot write " + file);
      DumpTree(engine::World::Get(), out);
      return StepResult::Done();
    };
  });
  r.AddCommand("log", [](Runner& runner, const Args& a, std::string& error) -> Step {
    if (!a.empty()) {
      error = "log takes no arguments";
      return {};
    }
    return [&runner] {
      for (const engine::LogLine& line : runner.log().TakeNew())
        runner.out() << "log " << engine::LogLevelName(line.level) << ": " << line.text << "\n";
      return StepResult::Done();
    };
  });
}

void AddClockCommands(Runner& r) {
  r.AddCommand("clock", [](Runner&, const Args& a, std::string& error) -> Step {
    // The time is parsed with the script and is absolute, so the step gives the same clock however
    // long the steps before it took.
    if (a.size() == 2 && a[0].text == "set") {
      auto when = ParseLocalTime(a[1].text, error);
      if (!when) return {};
      return [t = *when] {
        engine::Device::SetNow(t);
        return StepResult::Done();
      };
    }
    if (a.size() == 2 && a[0].text == "advance") {
      auto by = ParseDuration(a[1].text, error);
      if (!by) return {};
      // The duration is parsed early, but its effect depends on the clock at the moment the step
      // runs, so leaving the allowed years is a failure of the step and not of parsing.
      return [d = *by] { return AdvanceClock(d); };
    }
    error = "clock takes `set TIME` or `advance DURATION`";
    return {};
  });
}

// Conditions -------------------------------------------------------------------------------

std::optional<Condition> ParseScene(Runner&, const Args& w, std::string& error) {
  // All the condition parsers here answer in three ways: nullopt when the first word is not
  // theirs, an empty Condition with error set when it is theirs but the rest is malformed, and a
  // callable Condition otherwise. They read w.front() unchecked, so the word list must not be
  // empty.
  if (w.front().text != "scene") return std::nullopt;
  if (w.size() != 3 || w[1].text != "==") {
    error = "write `scene == NAME`";
    return Condition{};
  }
  return Condition([name = w[2].text] {
    // Read at each evaluation and not captured, so that `until` sees the scene change between
    // frames.
    const std::string& active = engine::SceneManager::GetActiveSceneName();
    return Verdict{active == name, "the active scene is `" + active + "`"};
  });
}

std::optional<Condition> ParseActive(Runner& r, const Args& w, std::string& error) {
  const std::string& kind = w.front().text;
  // One parser serves three keywords, since they share the form of a keyword and one target.
  if (kind != "active" && kind != "inactive" && kind != "interactable") return std::nullopt;
  if (w.size() != 2) {
    error = kind + " takes one target";
    return Condition{};
  }
  if (!Runner::ValidTarget(w[1].text, error)) return Condition{};
  std::string target = w[1].text;
  if (kind == "active") {
    return Condition([&r, target] {
      engine::GameObject* go = r.Resolve(target);
      // A missing object is not active, so `active` fails for it.
      return Verdict{go && go->activeInHierarchy(), Describe(go, target)};
    });
  }
  if (kind == "inactive") {
    return Condition([&r, target] {
      engine::GameObject* go = r.Resolve(target);
      // A missing object counts as inactive, so `inactive` also holds once the object has been
      // destroyed.
      return Verdict{!go || !go->activeInHierarchy(), Describe(go, target)};
    });
  }
  return Condition([&r, target] {
    engine::GameObject* go = r.Resolve(target);
    // Unlike `inactive`, this needs the object to exist and to have a component that answers; each
    // way of failing gets its own wording.
    if (!go) return Verdict{false, "no object `" + target + "`"};
    auto v = Inspect(*go, [](engine::Component& c) { return c.InspectInteractable(); });
    if (!v) return Verdict{false, "`" + target + "` has no button"};
    return Verdict{*v, "the button of `" + target + "` is inert"};
  });
}

std::optional<Condition> ParseText(Runner& r, const Args& w, std::string& error) {
  if (w.front().text != "text") return std::nullopt;
  // The wanted text must be quoted, even when it is a single word.
  if (w.size() != 4 || (w[2].text != "==" && w[2].text != "contains") || !w[3].quoted) {
    error = "write `text TARGET == \"…\"` or `text TARGET contains \"…\"`";
    return Condition{};
  }
  if (!Runner::ValidTarget(w[1].text, error)) return Condition{};
  return Condition([&r, target = w[1].text, exact = w[2].text == "==", want = w[3].text] {
    engine::GameObject* go = r.Resolve(target);
    if (!go) return Verdict{false, "no object `" + target + "`"};
    auto text = Inspect(*go, [](engine::Component& c) { return c.InspectText(); });
    if (!text) return Verdict{false, "`" + target + "` has no text"};
    // `==` compares the whole text, case included; `contains` looks for a substring, so an empty
    // wanted text matches whatever the widget shows.
    bool holds = exact ? *text == want : text->find(want) != std::string::npos;
    return Verdict{holds, "the text is \"" + *text + "\""};
  });
}

std::optional<Condition> ParseFill(Runner& r, const Args& w, std::string& error) {
  if (w.front().text != "fill") return std::nullopt;
  // The number is read only when there are four words, because w[3] would otherwise lie past the
  // end.
  std::optional<double> x = w.size() == 4 ? ParseNumber(w[3].text) : std::nullopt;
  if (w.size() != 4 || !IsComparison(w[2].text) || !x) {
    error = "write `fill TARGET OP NUMBER`";
    return Condition{};
  }
  if (!Runner::ValidTarget(w[1].text, error)) return Condition{};
  return Condition([&r, target = w[1].text, op = w[2].text, want = *x] {
    engine::GameObject* go = r.Resolve(target);
    if (!go) return Verdict{false, "no object `" + target + "`"};
    auto fill = Inspect(*go, [](engine::Component& c) { return c.InspectFill(); });
    if (!fill) return Verdict{false, "`" + target + "` has no image"};
    // The verdict carries the fill as measured, so a failed `fill Bar >= 0.5` tells how far off it
    // was.
    return Verdict{CompareNumbers(*fill, op, want), "the fill is " + FormatNumber(*fill)};
  });
}

std::optional<Condition> ParseTimescale(Runner&, const Args& w, std::string& error) {
  if (w.front().text != "timescale") return std::nullopt;
  std::optional<double> x = w.size() == 3 ? ParseNumber(w[2].text) : std::nullopt;
  // With a wrong number of words x is empty, and the short circuit then keeps w[1] from being
  // read.
  if (!x || !IsComparison(w[1].text)) {
    error = "write `timescale OP NUMBER`";
    return Condition{};
  }
  return Condition([op = w[1].text, want = *x] {
    double scale = engine::Time::timeScale;
    return Verdict{CompareNumbers(scale, op, want), "the time scale is " + FormatNumber(scale)};
  });
}

std::optional<Condition> ParseLog(Runner& r, const Args& w, std::string& error) {
  if (w.front().text != "log") return std::nullopt;
  if (w.size() != 3 || w[1].text != "contains" || !w[2].quoted) {
    error = "write `log contains \"…\"`";
    return Condition{};
  }
  return Condition([&r, want = w[2].text] {
    // The message is worded for the failing case, though it is filled in either way.
    return Verdict{r.log().Contains(want), "no log line contains \"" + want + "\""};
  });
}

std::optional<Condition> ParseOpened(Runner&, const Args& w, std::string& error) {
  if (w.front().text != "opened") return std::nullopt;
  if (w.size() != 2 || !w[1].quoted) {
    error = "write `opened \"URL\"`";
    return Condition{};
  }
  return Condition([url = w[1].text] {
    const auto& opened = engine::Device::OpenedURLs();
    // A match anywhere in the list of opened links is enough, not just the latest, and the URL
    // must be equal in full. The failure message names the last link only.
    bool holds = std::find(opened.begin(), opened.end(), url) != opened.end();
    std::string found =
        opened.empty() ? "no link was opened" : "last opened \"" + opened.back() + "\"";
    return Verdict{holds, found};
  });
}

}  // namespace

void Runner::AddBuiltins() {
  AddTimeCommands(*this);
  AddSceneCommands(*this);
  AddOutputCommands(*this);
  AddClockCommands(*this);
  for (const char* name : {"click", "press", "hold", "pointer", "touches", "set", "progress", "ads",
                           "ad", "playgames", "drive", "screenshot"}) {
    AddUnavailableCommand(name);
  }
  // The order of the parsers does not matter, as no two claim the same first word. A new condition
  // needs a keyword of its own and an entry in this list.
  for (ConditionParser p :
       {ConditionParser(ParseScene), ConditionParser(ParseActive), ConditionParser(ParseText),
        ConditionParser(ParseFill), ConditionParser(ParseTimescale), ConditionParser(ParseLog),
        ConditionParser(ParseOpened)}) {
    AddCondition(std::move(p));
  }
}

}  // namespace automation
