#pragma once
// The automation script runner: reads a script, checks every line, then runs it against the
// live game, one command a line. Commands and conditions come from a registry, so each
// subsystem adds its own (see automation_extensions.cpp).

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"
#include "platform/scene.h"

namespace automation {

/// One word of a script line; double-quoted texts keep their spaces and lose their quotes.
struct Token {
  std::string text;
  bool quoted = false;
};
std::vector<Token> Tokenize(std::string_view line, std::string* error);

/// What a condition found: whether it holds and, when not, what was there instead.
struct Verdict {
  bool holds = false;
  std::string found;
};
using Condition = std::function<Verdict()>;

/// What a step did. Checks count as passed or failed; other steps only when they fail.
struct StepResult {
  enum class Kind { Done, Passed, Failed, Quit };
  Kind kind = Kind::Done;
  std::string found;
  static StepResult Done() { return {Kind::Done, {}}; }
  static StepResult Pass() { return {Kind::Passed, {}}; }
  static StepResult Fail(std::string found) { return {Kind::Failed, std::move(found)}; }
  static StepResult Check(const Verdict& v) { return v.holds ? Pass() : Fail(v.found); }
};
using Step = std::function<StepResult()>;

class Runner;

/// Turns a command's arguments into a step; on a syntax error returns an empty step and sets
/// `error`.
using CommandCompiler =
    std::function<Step(Runner&, const std::vector<Token>& args, std::string& error)>;

/// Tries to read a condition. Returns nullopt when the text is not this parser's kind; sets
/// `error` (and returns an empty condition) when it is, but malformed.
using ConditionParser = std::function<std::optional<Condition>(
    Runner&, const std::vector<Token>& words, std::string& error)>;

/// Compares two numbers with a script operator (`==` `!=` `<` `<=` `>` `>=`); floats within 1e-4.
bool CompareNumbers(double a, std::string_view op, double b);
bool IsComparison(std::string_view op);
/// Parses an int, a float or True/False; nullopt when it is none of them.
std::optional<double> ParseNumber(std::string_view text);
std::string FormatNumber(double value);
/// A script argument for a call by name: int, float, True/False or quoted text.
engine::MethodArg ParseArg(const Token& token);

/// The longest stretch of real time one step may run (a day), in seconds and in frames;
/// beyond it a value is a typing error, not a plan.
constexpr double kMaxStepSeconds = 86400;
constexpr int kMaxStepFrames = 86400 * 60;
/// Seconds of real time for a step (`wait 2.5`, `within 10`): unquoted, 0 to kMaxStepSeconds.
std::optional<float> ParseStepSeconds(const Token& token);

/// A piece of script for an error line: control bytes and broken UTF-8 escaped (`\t`,
/// `\x0c`), cut after `maxChars` characters with `…`.
std::string QuoteText(std::string_view text, size_t maxChars);
constexpr size_t kQuotedLineChars = 80;
constexpr size_t kQuotedReasonChars = 200;

/// Scripts are small; a bigger file is a wrong path.
constexpr size_t kMaxScriptBytes = size_t{4} << 20;
/// Reads a script: a regular file of at most kMaxScriptBytes. Never waits on a pipe or a
/// device. On failure returns nullopt and says why in `reason` ("it is a directory").
std::optional<std::string> ReadScriptFile(const std::string& path, std::string& reason);
/// ReadScriptFile, writing `error line 0: cannot read script 'PATH': REASON` on failure.
std::optional<std::string> LoadScript(const std::string& path, std::ostream& out);

class Runner {
 public:
  /// `frame` runs one frame of the game (headless: exactly 1/60 s).
  Runner(std::function<void()> frame, std::ostream& out);
  ~Runner();

  void AddCommand(std::string name, CommandCompiler compiler);
  /// A command whose subsystem is not built: every use is a failed step.
  void AddUnavailableCommand(std::string name);
  void AddCondition(ConditionParser parser);

  /// Runs the script; returns the exit status (0 all held, 1 a step failed, 2 unreadable).
  int RunFile(const std::string& path);
  /// `text` is the script itself; lines end with LF or CR LF.
  int RunText(std::string_view text);

  // For commands and conditions:
  void RunFrames(int n);
  /// Runs frames until `seconds` of real time have passed.
  void RunSeconds(float seconds);
  /// Reads a condition; leading `not`s are counted, not nested, so a long chain costs
  /// nothing but its length.
  std::optional<Condition> ParseCondition(const std::vector<Token>& words, std::string& error);
  /// The object a target names (see the script guide), or null.
  engine::GameObject* Resolve(std::string_view target);
  static bool ValidTarget(std::string_view target, std::string& error);
  engine::LogCapture& log() { return log_; }
  std::ostream& out() { return out_; }

 private:
  void AddBuiltins();
  struct CompiledLine {
    int number;
    std::string text;
    Step step;
  };
  std::function<void()> frame_;
  std::ostream& out_;
  engine::LogCapture log_;
  std::vector<std::pair<std::string, CommandCompiler>> commands_;
  std::vector<ConditionParser> conditions_;
};

/// Writes the scene tree in the script guide's dump format.
void DumpTree(engine::World& world, std::ostream& out);

/// Registers the commands and conditions of the game's subsystems.
void RegisterExtensions(Runner& runner);

}  // namespace automation
