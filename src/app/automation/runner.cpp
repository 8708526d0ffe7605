/*
 * Turns a text script into steps and runs them against the live game. RunText first compiles each
 * line through Tokenize and the compilers in the command registry; only when all lines compile
 * does it call the steps in order and count the passed and failed ones. The registries must be
 * filled before that, which the constructor does with the built-ins and then the extensions.
 * Conditions become callables and targets stay text until Resolve looks them up, so both can
 * reflect what earlier steps did. Script text echoed in error and FAIL lines goes through
 * QuoteText.
 */
#include "app/automation/runner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "platform/clock.h"
#include "platform/device.h"

namespace automation {

// Splits at white space, except between double quotes. An empty pair of quotes gives a quoted
// token with empty text, which callers can tell from a missing word. Quotes only count at the
// start of a word and have no escapes. An unclosed quote drops the tokens read so far and returns
// an empty list, as a blank line also does, so callers must test `error` to tell them apart.
std::vector<Token> Tokenize(std::string_view line, std::string* error) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    Token token;
    if (line[i] == '"') {
      token.quoted = true;
      size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) {
        if (error) *error = "a text has no closing quote";
        return {};
      }
      token.text = std::string(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      size_t end = i;
      while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
      token.text = std::string(line.substr(i, end - i));
      i = end;
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

bool IsComparison(std::string_view op) {
  return op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

// The tolerance applies to every operator, so for finite numbers exactly one of `<`, `==` and `>`
// holds. With 0.99995 and 1 the gap of 0.00005 counts as equal, which makes `<` false and `<=`
// true. An unknown operator gives false.
bool CompareNumbers(double a, std::string_view op, double b) {
  constexpr double kTolerance = 1e-4;
  bool equal = std::fabs(a - b) <= kTolerance;
  if (op == "==") return equal;
  if (op == "!=") return !equal;
  if (op == "<") return a < b && !equal;
  if (op == "<=") return a < b || equal;
  if (op == ">") return a > b && !equal;
  if (op == ">=") return a > b || equal;
  return false;
}

std::optional<double> ParseNumber(std::string_view text) {
  if (text == "True" || text == "true") return 1.0;
  if (text == "False" || text == "false") return 0.0;
  if (text.empty()) return std::nullopt;
  std::string s(text);
  char* end = nullptr;
  double value = std::strtod(s.c_str(), &end);
  // The whole text has to be the number: `12x` stops strtod at the x and is refused, as are
  // infinities and NaN.
  if (end != s.c_str() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string FormatNumber(double value) {
  std::ostringstream out;
  // Seven significant digits hide the noise of a float widened to double: 0.1f prints as 0.1.
  out << std::setprecision(7) << value;
  return out.str();
}

std::optional<float> ParseStepSeconds(const Token& token) {
  std::optional<double> n = token.quoted ? std::nullopt : ParseNumber(token.text);
  // Both ends of the range are allowed. NaN would slip through these comparisons, but ParseNumber
  // has already refused it.
  if (!n || *n < 0 || *n > kMaxStepSeconds) return std::nullopt;
  return static_cast<float>(*n);
}

namespace {

// The length of the well-formed UTF-8 character at the start of `s`, or 0.
size_t Utf8Length(std::string_view s) {
  // Past the end this reads as 0, which none of the ranges below accept, so a character cut off by
  // the end of the text counts as malformed.
  auto byte = [&](size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
  unsigned lead = byte(0);
  size_t length = 0;
  // C0 and C1 are left out because they could only begin overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else {
    return 0;
  }
  // The second byte's range also rules out overlong forms, surrogates and values past U+10FFFF.
  unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

void AppendEscaped(std::string& out, unsigned char c) {
  switch (c) {
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    default: {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      // The high half of the byte comes first: 0x1b gives 1, then b.
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
}

}  // namespace

std::string QuoteText(std::string_view text, size_t maxChars) {
  std::string out;
  size_t i = 0;
  // The limit counts characters read, not written: an escaped byte may add four characters to the
  // output but uses up only one of `maxChars`.
  for (size_t chars = 0; i < text.size() && chars < maxChars; ++chars) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    size_t length = c >= 0x80 ? Utf8Length(text.substr(i)) : 0;
    // U+0080..U+009F are controls too: some terminals act on them.
    bool control = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (length > 0 && !control) {
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    // A two-byte control has both bytes escaped, so C2 85 becomes `\xc2\x85`. A broken byte has
    // length 0; raising it to 1 keeps the loop moving.
    size_t bytes = std::max<size_t>(length, 1);
    for (size_t k = 0; k < bytes; ++k) AppendEscaped(out, static_cast<unsigned char>(text[i + k]));
    i += bytes;
  }
  if (i < text.size()) out += "…";
  return out;
}

// `reason` must be empty on entry, because after the read loop an empty `reason` is what marks
// success.
std::optional<std::string> ReadScriptFile(const std::string& path, std::string& reason) {
  // Non-blocking, so that a FIFO without a writer or a terminal answers at once; only a
  // regular file is read after that.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    reason = err == ENOENT ? "there is no such file" : std::strerror(err);
    return std::nullopt;
  }
  struct stat st {};
  std::optional<std::string> text;
  // Asking the open descriptor instead of the path means the file examined is the file read, even
  // if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    reason = std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    reason = "it is a directory";
  } else if (!S_ISREG(st.st_mode)) {
    reason = S_ISFIFO(st.st_mode)  ? "it is a pipe, not a regular file"
             : S_ISCHR(st.st_mode) ? "it is a device, not a regular file"
                                   : "it is not a regular file";
  } else if (static_cast<unsigned long long>(st.st_size) > kMaxScriptBytes) {
    reason = "it is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
  } else {
    // The size can be wrong (a file still growing, /proc): read up to one byte past the cap.
    std::string buffer(kMaxScriptBytes + 1, '\0');
    size_t used = 0;
    for (;;) {
      ssize_t n = ::read(fd, buffer.data() + used, buffer.size() - used);
      // A signal can interrupt the read before any byte arrives; that is no failure, so try again.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        reason = std::strerror(errno);
        break;
      }
      used += static_cast<size_t>(n);
      if (n == 0 || used == buffer.size()) break;
    }
    // The buffer holds one byte more than the cap, so filling it proves the file too big, while a
    // file of exactly 4 MiB still passes.
    if (reason.empty() && used > kMaxScriptBytes) {
      reason = "it is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
    } else if (reason.empty()) {
      buffer.resize(used);
      text = std::move(buffer);
    }
  }
  ::close(fd);
  return text;
}

std::optional<std::string> LoadScript(const std::string& path, std::ostream& out) {
  std::string reason;
  std::optional<std::string> text = ReadScriptFile(path, reason);
  if (!text) {
    out << "error line 0: cannot read script '" << QuoteText(path, kQuotedReasonChars)
        << "': " << reason << "\n";
    out.flush();
  }
  return text;
}

engine::MethodArg ParseArg(const Token& token) {
  if (token.quoted) return token.text;
  // Tested before ParseNumber, which would turn these words into 1 or 0 and lose the bool.
  if (token.text == "True" || token.text == "False") return token.text == "True";
  if (auto n = ParseNumber(token.text)) {
    bool integral = token.text.find_first_of(".eE") == std::string::npos;
    // The spelling chooses the type: `42` becomes an int and `42.0` a float. `3000000000` becomes
    // a float too, since casting a value outside int's range would be undefined.
    if (integral && *n >= -2147483648.0 && *n <= 2147483647.0) return static_cast<int>(*n);
    return static_cast<float>(*n);
  }
  return token.text;
}

Runner::Runner(std::function<void()> frame, std::ostream& out)
    : frame_(std::move(frame)), out_(out) {
  // The order matters: AddCommand replaces a command of the same name and AddCondition puts the
  // newest parser first, so extensions can override built-ins.
  AddBuiltins();
  RegisterExtensions(*this);
}

Runner::~Runner() = default;

void Runner::AddCommand(std::string name, CommandCompiler compiler) {
  for (auto& [existing, c] : commands_) {
    if (existing == name) {
      c = std::move(compiler);
      return;
    }
  }
  commands_.emplace_back(std::move(name), std::move(compiler));
}

void Runner::AddUnavailableCommand(std::string name) {
  // Accepts any arguments, so the script still compiles and starts; the failure comes only when
  // the step runs.
  AddCommand(name, [name](Runner&, const std::vector<Token>&, std::string&) -> Step {
    return [name] { return StepResult::Fail("`" + name + "` is not available yet"); };
  });
}

void Runner::AddCondition(ConditionParser parser) {
  // Later registrations are asked first, so a subsystem can refine a built-in.
  conditions_.insert(conditions_.begin(), std::move(parser));
}

// `error` must come in empty, since any text in it after a parser's turn is taken as that parser's
// complaint. Parsers get at least one word, so they may look at the front one without a check.
std::optional<Condition> Runner::ParseCondition(const std::vector<Token>& words,
                                                std::string& error) {
  size_t nots = 0;
  while (nots < words.size() && words[nots].text == "not" && !words[nots].quoted) ++nots;
  if (nots == words.size()) {
    error = "a condition is missing";
    return std::nullopt;
  }
  std::vector<Token> rest;
  // Refers to `rest` before it is filled below; without a `not` the words are used uncopied.
  const std::vector<Token>& inner = nots == 0 ? words : rest;
  if (nots > 0) rest.assign(words.begin() + static_cast<long>(nots), words.end());
  std::optional<Condition> found;
  for (auto& parser : conditions_) {
    found = parser(*this, inner, error);
    // Tested before `found`, because a malformed condition comes back as an optional holding an
    // empty function, which would throw when called.
    if (!error.empty()) return std::nullopt;
    if (found) break;
  }
  if (!found) {
    error = "unknown condition `" + inner.front().text + "`";
    return std::nullopt;
  }
  // Pairs cancel out: `not not X` is X, and three `not`s act as one.
  if (nots % 2 == 0) return found;
  return Condition([c = std::move(*found)] {
    Verdict v = c();
    return Verdict{!v.holds, v.holds ? "it holds" : v.found};
  });
}

void Runner::RunFrames(int n) {
  for (int i = 0; i < n && !engine::Device::QuitRequested(); ++i) frame_();
}

void Runner::RunSeconds(float seconds) {
  double start = engine::Time::realtimeSinceStartup;
  // The small allowance absorbs rounding: sixty frames of 1/60 s may add up to just under 1, and
  // without it a 61st frame would run. For 0 seconds no frame runs.
  while (engine::Time::realtimeSinceStartup - start + 1e-4 < seconds &&
         !engine::Device::QuitRequested()) {
    frame_();
  }
}

int Runner::RunFile(const std::string& path) {
  std::optional<std::string> text = LoadScript(path, out_);
  return text ? RunText(*text) : 2;
}

namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// One line without the spaces around it (CR, form feed and vertical tab count as spaces).
std::string_view Trimmed(std::string_view line) {
  size_t first = 0, last = line.size();
  while (first < last && IsSpace(line[first])) ++first;
  while (last > first && IsSpace(line[last - 1])) --last;
  return line.substr(first, last - first);
}

}  // namespace

int Runner::RunText(std::string_view text) {
  // A byte-order mark from an editor is not part of the first command.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // Check the whole script first: an unreadable line stops it before anything runs.
  std::vector<CompiledLine> lines;
  int number = 0;
  for (size_t pos = 0; pos <= text.size();) {
    size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view view = Trimmed(text.substr(pos, end - pos));
    // On the last line `end` is the text's size, so this steps past it and ends the loop. For two
    // one-letter lines, three bytes in all, `pos` goes 0, 2, 4.
    pos = end + 1;
    // Blank lines and comments are counted too, so reported numbers match those in an editor.
    ++number;
    if (view.empty() || view.front() == '#') continue;
    std::string line(view);

    std::string error;
    std::vector<Token> tokens = Tokenize(line, &error);
    Step step;
    if (error.empty() && tokens.empty()) error = "a command is missing";
    if (error.empty()) {
      const std::string& name = tokens.front().text;
      auto it = std::find_if(commands_.begin(), commands_.end(), [&](const auto& c) {
        return c.first == name && !tokens.front().quoted;
      });
      if (it == commands_.end()) {
        error = "unknown command `" + name + "`";
      } else {
        std::vector<Token> args(tokens.begin() + 1, tokens.end());
        // `args` is gone before any step runs, so a compiler has to copy what its step needs.
        step = it->second(*this, args, error);
        if (!step && error.empty()) error = "cannot read `" + name + "`";
      }
    }
    if (!error.empty()) {
      out_ << "error line " << number << ": " << QuoteText(line, kQuotedLineChars) << " — "
           << QuoteText(error, kQuotedReasonChars) << "\n";
      out_.flush();
      return 2;
    }
    lines.push_back({number, std::move(line), std::move(step)});
  }

  int passed = 0, failed = 0;
  for (auto& line : lines) {
    // A quit request ends the script without failing it: the remaining steps go uncounted, and the
    // summary and status cover those that ran.
    if (engine::Device::QuitRequested()) break;
    StepResult result = line.step();
    if (result.kind == StepResult::Kind::Passed) ++passed;
    if (result.kind == StepResult::Kind::Failed) {
      ++failed;
      out_ << "FAIL line " << line.number << ": " << QuoteText(line.text, kQuotedLineChars) << " — "
           << QuoteText(result.found, kQuotedReasonChars) << "\n";
    }
    if (result.kind == StepResult::Kind::Quit) break;
  }
  out_ << passed << " passed, " << failed << " failed\n";
  out_.flush();
  return failed == 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------------------
// Targets: `Name`, `A/B` (B anywhere below A), `#Class`, and paths mixing them.

namespace {

std::vector<std::string_view> SplitPath(std::string_view target) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t slash = target.find('/', start);
    // Without a further slash the count is huge, and substr cuts it to what is left. `A//B` gives
    // `A`, an empty part and `B`. There is at least one part even for an empty target, which lets
    // Resolve use the front one.
    parts.push_back(target.substr(start, slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return parts;
}

bool Matches(engine::GameObject& go, std::string_view part) {
  if (!part.empty() && part.front() == '#') {
    std::string_view cls = part.substr(1);
    for (auto& c : go.Components())
      if (!c->IsBeingDestroyed() && c->ClassName() == cls) return true;
    return false;
  }
  return go.name == part;
}

}  // namespace

// Checks only the form, so it can run while the script is compiled, before the object exists.
bool Runner::ValidTarget(std::string_view target, std::string& error) {
  if (target.empty()) {
    error = "a target is missing";
    return false;
  }
  for (std::string_view part : SplitPath(target)) {
    if (part.empty() || part == "#") {
      error = "bad target `" + std::string(target) + "`";
      return false;
    }
  }
  return true;
}

// Works level by level: the first part picks the candidates, and each further part replaces them
// with the matches anywhere below. For `A/B` the list goes from the As to the Bs under them. Each
// call searches afresh, so the result reflects the scene at that moment.
engine::GameObject* Runner::Resolve(std::string_view target) {
  std::vector<std::string_view> parts = SplitPath(target);
  std::vector<engine::GameObject*> candidates;
  engine::World::Get().VisitObjects(true, [&](engine::GameObject& go) {
    if (Matches(go, parts.front())) candidates.push_back(&go);
    return true;
  });
  for (size_t i = 1; i < parts.size() && !candidates.empty(); ++i) {
    std::vector<engine::GameObject*> next;
    for (engine::GameObject* above : candidates) {
      for (engine::Transform* child : above->transform().children()) {
        // Starting at the children keeps an object from counting as its own descendant: `A/A`
        // needs two objects.
        child->gameObject().VisitTree(true, [&](engine::GameObject& go) {
          // Nested candidates share descendants: with one A inside another, the same B is reached
          // twice but must be listed once.
          if (Matches(go, parts[i]) && std::find(next.begin(), next.end(), &go) == next.end())
            next.push_back(&go);
          return true;
        });
      }
    }
    candidates = std::move(next);
  }
  // An active match wins over an earlier inactive one. With none active the first match is
  // returned, so callers must be ready for an inactive object.
  for (engine::GameObject* go : candidates)
    if (go->activeInHierarchy()) return go;
  return candidates.empty() ? nullptr : candidates.front();
}

}  // namespace automation
