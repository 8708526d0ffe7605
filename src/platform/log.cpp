/*
 * Passes each log line to stderr, subject to a level filter, and to the registered sinks, all held
 * in one process-wide state. A capture registers itself as a sink when built and unregisters when
 * destroyed, collecting lines in between; a cursor into that collection separates the lines
 * already taken from the new ones.
 */
#include "platform/log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace engine {
namespace {

struct LogState {
  LogLevel stderrLevel = LogLevel::Info;
  bool stderrEnabled = true;
  int nextId = 1;
  std::vector<std::pair<int, Log::Sink>> sinks;
};

LogState& State() {
  // Built on first use, so logging works even from another file's static initialiser.
  static LogState state;
  return state;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string text) {
  LogState& state = State();
  LogLine line{level, std::move(text)};
  if (state.stderrEnabled && level >= state.stderrLevel) {
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(level).data(), line.text.c_str());
  }
  // A sink may remove itself while it runs, so walk a copy.
  auto sinks = state.sinks;
  for (auto& [id, sink] : sinks) sink(line);
}

void Log::SetStderrLevel(LogLevel level) { State().stderrLevel = level; }
void Log::SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }

int Log::AddSink(Sink sink) {
  LogState& state = State();
  int id = state.nextId++;
  state.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  auto& sinks = State().sinks;
  std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

LogCapture::LogCapture() {
  // The sink holds this object's address, so the object must stay where it is and unregister
  // before it goes.
  id_ = Log::AddSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
    return line.text.find(text) != std::string::npos;
  });
}

std::vector<LogLine> LogCapture::TakeNew() {
  std::vector<LogLine> fresh(lines_.begin() + static_cast<long>(taken_), lines_.end());
  taken_ = lines_.size();
  return fresh;
}

void LogCapture::Clear() {
  lines_.clear();
  // The cursor must go back with the lines, or TakeNew would start past the end of the vector.
  taken_ = 0;
}

}  // namespace engine
