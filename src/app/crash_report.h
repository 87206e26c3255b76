#pragma once
// Crash reports. When the game dies of a fatal signal (SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS) or an
// uncaught exception, it writes a folder into the data folder before it goes:
//
//   DATA/crashes/2026-12-25T06-00-12Z/      the time of the crash, UTC (-2, -3... when taken)
//     report.txt       version, time, cause, frame, seed, data folder, command line, how to replay,
//                      backtrace, the last log lines
//     recording.json   the input recording of the run up to and including the frame that crashed,
//                      in the --record format: furrow --replay plays it
//     seen             made by the next launch once it has said where the report is
//
// The report is written from the signal handler, so all of it is made ready while the game runs: the
// recording's text is kept up to date frame by frame (CrashRecording), the log keeps its last lines in
// static storage, and the handler only makes the folder and writes bytes.

#include <filesystem>
#include <string>
#include <vector>

#include "app/crash_recording.h"

namespace furrow {
class Log;
}

class CrashReporter {
 public:
  /// The one reporter of the process: a signal handler has no other way to reach it. Never destroyed,
  /// so a crash while the process exits is still reported.
  static CrashReporter& instance();

  /// Installs the handlers for the fatal signals and std::terminate. `arguments` is the command line,
  /// the program name first.
  void install(const std::vector<std::string>& arguments);
  /// Reports go to `dataFolder`/crashes from now on.
  void setDataFolder(const std::filesystem::path& dataFolder);
  /// Starts the copy of the run's recording (and takes the seed from it); then `follow` after each frame.
  void startRecording(const Recording& recording);
  void follow(const Recording& recording) { recording_.follow(recording); }
  /// On a crash, write the recording to `path` too (--record, which otherwise writes it at exit).
  void alsoWriteRecordingTo(const std::string& path);

  /// Writes the report of a crash whose cause is `cause` (once per process; later calls do nothing) and
  /// says on standard error where it is. Safe in a signal handler.
  void report(const char* cause);

 private:
  CrashReporter() = default;
  /// Makes the report's folder, named after `seconds` since 1970, in `out`; false when it cannot.
  bool makeReportFolder(long long seconds, char* out, std::size_t capacity) const;
  void writeReportText(int fd, const char* folder, const char* cause, const char* when) const;
  void writeRecording(const char* path) const;

  CrashRecording recording_;
  std::atomic<bool> reported_{false};
  // Fixed buffers, filled before the run: the handler reads them as they are.
  char crashes_[4096] = {};      // DATA/crashes, empty before the data folder is known
  char dataFolder_[4096] = {};
  char recordPath_[4096] = {};
  char version_[64] = {};
  char seed_[32] = {};
  char commandLine_[8192] = {};
};

/// The reports in `dataFolder`/crashes that no launch has named yet, oldest first: says in the log
/// where each is and how to replay it, and marks it seen.
std::vector<std::filesystem::path> announceCrashReports(const std::filesystem::path& dataFolder, furrow::Log& log);
