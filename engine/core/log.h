#pragma once
// Diagnostics with three levels. Every line goes to each registered sink; the
// console sink is on by default, and tests add a LogCapture to assert lines.
// Never pass a secret (token, password, Authorization header) to the log.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Sinks are called under the log's lock, in registration order; a sink must not log.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  // The console sink writes "[I] text" / "[W] text" / "[E] text" to stderr.
  static void SetConsoleEnabled(bool enabled);
  static void SetConsoleMinLevel(LogLevel level);

  // What a log line shows of a body from outside (an answer, a file): its first `max`
  // bytes, cut on a UTF-8 boundary, then " [... N bytes]" when cut. Bodies are logged
  // through it only: a hostile answer of 30 MiB must not write 30 MiB of log.
  static constexpr size_t kExcerptBytes = 300;
  static std::string Excerpt(std::string_view body, size_t max = kExcerptBytes);
};

// Records every line written while it exists (any thread). Typical use in a test:
//   engine::LogCapture log;  ...;  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "..."));
class LogCapture {
 public:
  explicit LogCapture(bool silenceConsole = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  // Exact match of a whole line at the given level.
  bool Contains(LogLevel level, std::string_view text) const;
  // Number of lines at the level that contain the fragment.
  int CountContaining(LogLevel level, std::string_view fragment) const;
  bool AnyContaining(std::string_view fragment) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  int sinkId_ = -1;
  bool silenced_ = false;
  bool previousConsole_ = true;
};

}  // namespace engine
