#include "app/automation/runner.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "platform/clock.h"
#include "platform/device.h"

namespace automation {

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
  if (end != s.c_str() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string FormatNumber(double value) {
  std::ostringstream out;
  out << std::setprecision(7) << value;
  return out.str();
}

engine::MethodArg ParseArg(const Token& token) {
  if (token.quoted) return token.text;
  if (token.text == "True" || token.text == "False") return token.text == "True";
  if (auto n = ParseNumber(token.text)) {
    bool integral = token.text.find_first_of(".eE") == std::string::npos;
    if (integral && *n >= -2147483648.0 && *n <= 2147483647.0) return static_cast<int>(*n);
    return static_cast<float>(*n);
  }
  return token.text;
}

Runner::Runner(std::function<void()> frame, std::ostream& out)
    : frame_(std::move(frame)), out_(out) {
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
  AddCommand(name, [name](Runner&, const std::vector<Token>&, std::string&) -> Step {
    return [name] { return StepResult::Fail("`" + name + "` is not available yet"); };
  });
}

void Runner::AddCondition(ConditionParser parser) {
  // Later registrations are asked first, so a subsystem can refine a built-in.
  conditions_.insert(conditions_.begin(), std::move(parser));
}

std::optional<Condition> Runner::ParseCondition(const std::vector<Token>& words,
                                                std::string& error) {
  if (words.empty()) {
    error = "a condition is missing";
    return std::nullopt;
  }
  for (auto& parser : conditions_) {
    std::optional<Condition> c = parser(*this, words, error);
    if (!error.empty()) return std::nullopt;
    if (c) return c;
  }
  error = "unknown condition `" + words.front().text + "`";
  return std::nullopt;
}

void Runner::RunFrames(int n) {
  for (int i = 0; i < n && !engine::Device::QuitRequested(); ++i) frame_();
}

void Runner::RunSeconds(float seconds) {
  double start = engine::Time::realtimeSinceStartup;
  while (engine::Time::realtimeSinceStartup - start + 1e-4 < seconds &&
         !engine::Device::QuitRequested()) {
    frame_();
  }
}

int Runner::RunFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    out_ << "error: cannot read the script " << path << "\n";
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  return RunText(text.str());
}

int Runner::RunText(std::string_view text) {
  // Check the whole script first: an unreadable line stops it before anything runs.
  std::vector<CompiledLine> lines;
  int number = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(pos, end - pos));
    pos = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    line = line.substr(first);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();

    std::string error;
    std::vector<Token> tokens = Tokenize(line, &error);
    Step step;
    if (error.empty()) {
      const std::string& name = tokens.front().text;
      auto it = std::find_if(commands_.begin(), commands_.end(),
                             [&](const auto& c) { return c.first == name && !tokens.front().quoted; });
      if (it == commands_.end()) {
        error = "unknown command `" + name + "`";
      } else {
        std::vector<Token> args(tokens.begin() + 1, tokens.end());
        step = it->second(*this, args, error);
        if (!step && error.empty()) error = "cannot read `" + name + "`";
      }
    }
    if (!error.empty()) {
      out_ << "error line " << number << ": " << line << " — " << error << "\n";
      return 2;
    }
    lines.push_back({number, line, std::move(step)});
    if (end == text.size()) break;
  }

  int passed = 0, failed = 0;
  for (auto& line : lines) {
    if (engine::Device::QuitRequested()) break;
    StepResult result = line.step();
    if (result.kind == StepResult::Kind::Passed) ++passed;
    if (result.kind == StepResult::Kind::Failed) {
      ++failed;
      out_ << "FAIL line " << line.number << ": " << line.text << " — " << result.found << "\n";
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
        child->gameObject().VisitTree(true, [&](engine::GameObject& go) {
          if (Matches(go, parts[i]) && std::find(next.begin(), next.end(), &go) == next.end())
            next.push_back(&go);
          return true;
        });
      }
    }
    candidates = std::move(next);
  }
  for (engine::GameObject* go : candidates)
    if (go->activeInHierarchy()) return go;
  return candidates.empty() ? nullptr : candidates.front();
}

}  // namespace automation
