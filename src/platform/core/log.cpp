#include "platform/core/log.h"

#include <algorithm>

namespace furrow {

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
