#pragma once
/// The development log: lines with a level, written to standard error, optionally to a file, and to any
/// number of sinks (tests capture lines with LogCapture). The player never sees the log.

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace furrow {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

/// Name of a level as written in log lines ("debug", "info", "warning", "error").
std::string_view logLevelName(LogLevel level);

/// The last lines written to any log of the process, oldest first, as "[level] message" (a crash
/// report carries them). At most kRecentLogLines are kept, each cut to kRecentLogLineBytes.
constexpr int kRecentLogLines = 128;
constexpr int kRecentLogLineBytes = 480;
std::vector<std::string> recentLogLines();
/// Writes the same lines to the file descriptor `fd`, one a line. Safe in a signal handler: no
/// allocation, no lock, only write(2).
void writeRecentLogLines(int fd);

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  Log();
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  /// Writes one line. Lines below the console level are not printed to standard error but still reach
  /// the file and the sinks.
  void write(LogLevel level, std::string_view message);
  void debug(std::string_view message) { write(LogLevel::Debug, message); }
  void info(std::string_view message) { write(LogLevel::Info, message); }
  void warning(std::string_view message) { write(LogLevel::Warning, message); }
  void error(std::string_view message) { write(LogLevel::Error, message); }

  /// Lowest level printed to standard error (default Info). Tests raise it to keep their output quiet.
  void setConsoleLevel(LogLevel level) { consoleLevel_ = level; }
  /// Also writes every line to `path` (truncated). Returns false and logs an error when it cannot be opened.
  bool openFile(const std::string& path);

  /// Adds a sink that receives every line; returns an id for removeSink.
  int addSink(Sink sink);
  void removeSink(int id);

 private:
  LogLevel consoleLevel_ = LogLevel::Info;
  std::FILE* file_ = nullptr;
  std::vector<std::pair<int, Sink>> sinks_;
  int nextSinkId_ = 1;
};

/// Collects the log lines written while it exists (for tests).
class LogCapture {
 public:
  explicit LogCapture(Log& log);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  /// True when some captured line contains `text`.
  bool contains(std::string_view text) const;
  /// Number of captured lines that contain `text`.
  int count(std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  Log& log_;
  int id_;
  std::vector<std::string> lines_;
};

}  // namespace furrow
