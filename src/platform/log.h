#pragma once
// The engine's log: information, warning and error lines. Lines go to stderr by default;
// tests and scripts install a capture sink to read them back.

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

std::string_view LogLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  static void Write(LogLevel level, std::string text);

  template <typename... Args>
  static void Info(const Args&... args) {
    Write(LogLevel::Info, Concat(args...));
  }
  template <typename... Args>
  static void Warning(const Args&... args) {
    Write(LogLevel::Warning, Concat(args...));
  }
  template <typename... Args>
  static void Error(const Args&... args) {
    Write(LogLevel::Error, Concat(args...));
  }

  /// Lines at or above this level reach stderr (default Info; scripts raise it to keep quiet).
  static void SetStderrLevel(LogLevel level);
  static void SetStderrEnabled(bool enabled);

  /// Adds a sink that sees every line; returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  template <typename... Args>
  static std::string Concat(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
  }
};

/// Keeps every line written while it lives (tests, the automation runner).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  /// Lines since the last call (the runner's `log` command).
  std::vector<LogLine> TakeNew();
  void Clear();

 private:
  int id_;
  std::vector<LogLine> lines_;
  size_t taken_ = 0;
};

}  // namespace engine
