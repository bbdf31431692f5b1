/*
 * Sends each line to stderr and to the registered sinks under one mutex, so lines from several
 * threads keep one order everywhere. LogCapture is such a sink: it copies lines into its own list
 * under a second mutex. During a write the log's mutex is taken first and the capture's second;
 * keep that order.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {
struct LogState {
  std::mutex mutex;
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
  bool console = true;
  LogLevel consoleMin = LogLevel::Info;
};
LogState& State() {
  static LogState* state = new LogState();  // never destroyed: logging during static teardown stays safe
  return *state;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  auto& s = State();
  // The copy supplies the terminating null that "%s" needs and the std::string that sinks expect.
  std::string line(text);
  // The mutex is not recursive and stays held through the sink calls, so a sink must not add or
  // remove sinks either.
  std::lock_guard lock(s.mutex);
  // The minimum level filters the console only; sinks receive every level.
  if (s.console && level >= s.consoleMin) {
    // Indexed by the numeric level, so the order must match LogLevel.
    static const char* tags[] = {"[I] ", "[W] ", "[E] "};
    std::fprintf(stderr, "%s%s\n", tags[static_cast<int>(level)], line.c_str());
  }
  for (auto& [id, sink] : s.sinks) sink(level, line);
}

int Log::AddSink(Sink sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  // Ids only grow and the map iterates by id, which is what gives registration order.
  s.sinks[id] = std::move(sink);
  return id;
}

void Log::RemoveSink(int id) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // Once this returns the sink is not running and will not be called again, since Write calls
  // sinks under the same lock. An unknown id erases nothing.
  s.sinks.erase(id);
}

void Log::SetConsoleEnabled(bool enabled) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.console = enabled;
}

void Log::SetConsoleMinLevel(LogLevel level) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.consoleMin = level;
}

LogCapture::LogCapture(bool silenceConsole) : silenced_(silenceConsole) {
  if (silenced_) {
    // The lock must end with this block, because AddSink takes the same mutex.
    auto& s = State();
    std::lock_guard lock(s.mutex);
    previousConsole_ = s.console;
    s.console = false;
  }
  sinkId_ = Log::AddSink([this](LogLevel level, const std::string& text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, text});
  });
}

LogCapture::~LogCapture() {
  // Removed before the members go away, so no write can reach a destroyed lines_.
  Log::RemoveSink(sinkId_);
  if (silenced_) Log::SetConsoleEnabled(previousConsole_);
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(mutex_);
  for (auto& l : lines_)
    if (l.level == level && l.text == text) return true;
  return false;
}

int LogCapture::CountContaining(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (auto& l : lines_)
    if (l.level == level && l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

bool LogCapture::AnyContaining(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  for (auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

std::string Log::Excerpt(std::string_view body, size_t max) {
  if (body.size() <= max) return std::string(body);
  // body[cut] is the first byte left out. For "aé" (3 bytes) with max 2 it is a continuation byte,
  // so cut drops to 1 and the result is "a [... 3 bytes]".
  size_t cut = max;
  // Step back over continuation bytes so a multi-byte character is not split.
  while (cut > 0 && (static_cast<unsigned char>(body[cut]) & 0xC0) == 0x80) --cut;
  return std::string(body.substr(0, cut)) + " [... " + std::to_string(body.size()) + " bytes]";
}

}  // namespace engine
