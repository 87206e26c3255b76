#include "platform/core/log.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace furrow {

namespace {

/// The recent lines in fixed slots of static storage: a crash handler reads them while the heap may be
/// broken, and they outlive every Log (a crash while the engine shuts down still has them).
struct RecentLine {
  std::atomic<int> length{0};  // set after the text: a slot being filled reads as its old line or empty
  char text[kRecentLogLineBytes];
};
RecentLine recentRing[kRecentLogLines];
std::atomic<unsigned long long> recentWritten{0};

void keepRecent(LogLevel level, std::string_view message) {
  RecentLine& slot = recentRing[recentWritten.fetch_add(1) % kRecentLogLines];
  slot.length.store(0);
  const std::string_view name = logLevelName(level);
  std::size_t n = 0;
  auto put = [&](std::string_view part) {
    const std::size_t take = std::min(part.size(), sizeof slot.text - n);
    std::memcpy(slot.text + n, part.data(), take);
    n += take;
  };
  put("[");
  put(name);
  put("] ");
  put(message);
  // One line each: a message with line breaks keeps them as spaces.
  std::replace(slot.text, slot.text + n, '\n', ' ');
  slot.length.store(int(n));
}

/// Visits the kept lines oldest first.
template <class F>
void forRecent(F&& visit) {
  const unsigned long long written = recentWritten.load();
  const unsigned long long first = written > kRecentLogLines ? written - kRecentLogLines : 0;
  for (unsigned long long i = first; i < written; ++i) {
    const RecentLine& slot = recentRing[i % kRecentLogLines];
    visit(slot.text, std::size_t(std::clamp(slot.length.load(), 0, kRecentLogLineBytes)));
  }
}

}  // namespace

std::vector<std::string> recentLogLines() {
  std::vector<std::string> lines;
  forRecent([&](const char* text, std::size_t n) { lines.emplace_back(text, n); });
  return lines;
}

void writeRecentLogLines(int fd) {
  forRecent([fd](const char* text, std::size_t n) {
    // Nothing can be done about a short write here: the report is written as far as it goes.
    [[maybe_unused]] ssize_t a = ::write(fd, text, n);
    [[maybe_unused]] ssize_t b = ::write(fd, "\n", 1);
  });
}

std::string_view logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

Log::Log() = default;

Log::~Log() {
  if (file_) std::fclose(file_);
}

void Log::write(LogLevel level, std::string_view message) {
  keepRecent(level, message);
  if (level >= consoleLevel_) {
    std::fprintf(stderr, "[%.*s] %.*s\n", int(logLevelName(level).size()), logLevelName(level).data(),
                 int(message.size()), message.data());
  }
  if (file_) {
    std::fprintf(file_, "[%.*s] %.*s\n", int(logLevelName(level).size()), logLevelName(level).data(),
                 int(message.size()), message.data());
    std::fflush(file_);
  }
  for (auto& [id, sink] : sinks_)
    sink(level, message);
}

bool Log::openFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    error("cannot open the log file " + path);
    return false;
  }
  if (file_) std::fclose(file_);
  file_ = f;
  return true;
}

int Log::addSink(Sink sink) {
  sinks_.emplace_back(nextSinkId_, std::move(sink));
  return nextSinkId_++;
}

void Log::removeSink(int id) {
  std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

LogCapture::LogCapture(Log& log)
    : log_(log), id_(log.addSink([this](LogLevel, std::string_view m) { lines_.emplace_back(m); })) {}

LogCapture::~LogCapture() {
  log_.removeSink(id_);
}

bool LogCapture::contains(std::string_view text) const {
  return count(text) > 0;
}

int LogCapture::count(std::string_view text) const {
  return int(std::count_if(lines_.begin(), lines_.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

}  // namespace furrow
