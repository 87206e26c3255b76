/*
 * Turns a fatal signal or an uncaught exception into a folder of files, and later names the
 * folders that carry no mark yet. install, setDataFolder and startRecording prepare text while the
 * game runs normally. onFatalSignal and onTerminate both lead to report, which works from that
 * text and from buffers on the stack. reported_ lets one call through, so the abort that ends
 * onTerminate writes no second report. announceCrashReports reads the "name: value" lines back, so
 * what writeReportText writes and what it looks for must stay in step.
 */
#include "app/crash_report.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <typeinfo>

#include "app/command_line.h"
#include "platform/core/log.h"

namespace {

using signal_safe::writeNumber;
using signal_safe::writeText;

// Shared by report and announceCrashReports: after a rename, folders written under the old names
// are no longer recognised.
constexpr const char* kReportFile = "report.txt";
constexpr const char* kRecordingFile = "recording.json";
constexpr const char* kSeenFile = "seen";
// A signal added here also needs a case in signalCause, or its report says just "a fatal signal".
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
constexpr int kBacktraceDepth = 64;

// The handler runs here: a crash from a stack overflow has no stack left of its own.
alignas(16) char alternateStack[256 * 1024];

const char* signalCause(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGABRT: return "SIGABRT (abort)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGBUS: return "SIGBUS (bus error)";
  }
  return "a fatal signal";
}

/// A bounded text in a fixed buffer, for paths made in the handler.
class FixedText {
 public:
  FixedText(char* buffer, std::size_t capacity) : p_(buffer), capacity_(capacity) { p_[0] = '\0'; }
  // Keeps one byte for the terminator and cuts what does not fit, so the buffer holds a whole C
  // string after each call.
  FixedText& operator<<(const char* s) {
    while (*s && n_ + 1 < capacity_) p_[n_++] = *s++;
    p_[n_] = '\0';
    return *this;
  }
  FixedText& operator<<(unsigned number) {
    // Digits come out lowest first and are copied back in reverse; the do loop makes 0 give "0".
    // Twelve places are enough for the ten digits of a 32-bit number.
    char digits[12];
    int k = 0;
    do {
      digits[k++] = char('0' + number % 10);
      number /= 10;
    } while (number > 0);
    while (k > 0 && n_ + 1 < capacity_) p_[n_++] = digits[--k];
    p_[n_] = '\0';
    return *this;
  }
  /// Two digits at least.
  FixedText& twoDigits(unsigned number) {
    if (number < 10) *this << "0";
    return *this << number;
  }

 private:
  char* p_;
  std::size_t capacity_;
  std::size_t n_ = 0;
};

struct CivilTime {
  unsigned year, month, day, hour, minute, second;
};

/// UTC calendar time of `seconds` since 1970, by arithmetic alone (gmtime is not safe in a handler).
CivilTime civilTime(long long seconds) {
  long long days = seconds / 86400;
  long long rest = seconds % 86400;
  // Division rounds toward zero, so times before 1970 leave a negative rest: -1 becomes day -1
  // with 86399 seconds, which is 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Days to a date in the proleptic Gregorian calendar, counting eras of 400 years from 0000-03-01.
  days += 719468;
  // An era has 146097 days. 1970-01-01 is day 719468: era 4, day 135080 of it, year 369 of it, day
  // 306 of that year, shifted month 10, which comes out as 1 January 1970. The adjustment for
  // negative days makes the division round down.
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = unsigned(days - era * 146097);
  // Takes the leap days out first, so that dividing by 365 cannot run into the next year on the
  // last days of a leap cycle.
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Years start in March here, which puts the leap day at the very end and lets one formula give
  // the month: 153 is the length of the five months March to July.
  const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
  CivilTime t;
  t.day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  t.month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  // January and February close a year that began in March, so they belong to the next calendar
  // year: 1600 + 369 + 1 is 1970.
  t.year = unsigned(yearOfEra + era * 400 + (t.month <= 2));
  t.hour = unsigned(rest / 3600);
  t.minute = unsigned(rest / 60 % 60);
  t.second = unsigned(rest % 60);
  return t;
}

/// "2026-12-25", then `between`, then "06", `clock`, "00", `clock`, "12".
void putTime(FixedText& out, const CivilTime& t, const char* between, const char* clock) {
  out << t.year << "-";
  out.twoDigits(t.month) << "-";
  out.twoDigits(t.day) << between;
  out.twoDigits(t.hour) << clock;
  out.twoDigits(t.minute) << clock;
  out.twoDigits(t.second);
}

int createFile(const char* path) {
  return ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

/// An argument as a shell reads it back: quoted when it holds anything but plain characters.
std::string shellQuoted(const std::string& arg) {
  // An empty argument has to be quoted or it would vanish from the line. The cast matters because
  // isalnum is undefined for negative char values.
  const bool plain = !arg.empty() && std::all_of(arg.begin(), arg.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_./=:,+-@%", c);
  });
  if (plain) return arg;
  std::string out = "'";
  // A quote cannot stand inside single quotes, so it closes them, adds an escaped one and opens
  // them again: it's becomes 'it'\''s'.
  for (char c : arg)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A different fatal signal raised while report is running enters here again, passes through report
// at once because of reported_, and ends the process.
extern "C" void onFatalSignal(int sig) {
  CrashReporter::instance().report(signalCause(sig));
  // The handler was reset on entry (SA_RESETHAND): the signal raised again ends the process as it would
  // have without us, once this returns.
  ::raise(sig);
}

/// What the exception being thrown is, when there is one: its type and message.
std::string uncaughtCause() {
  std::exception_ptr current = std::current_exception();
  if (!current) return "std::terminate without an exception";
  std::string type = "unknown type";
  if (const std::type_info* info = abi::__cxa_current_exception_type()) {
    int status = 0;
    // The demangled name is allocated with malloc, hence the free. When demangling fails the raw
    // name is used.
    char* name = abi::__cxa_demangle(info->name(), nullptr, nullptr, &status);
    type = status == 0 && name ? name : info->name();
    std::free(name);
  }
  std::string cause = "uncaught exception (" + type + ")";
  try {
    // Throwing it again gives access to what(). Anything not derived from std::exception keeps its
    // type name alone.
    std::rethrow_exception(current);
  } catch (const std::exception& e) {
    cause += ": " + std::string(e.what());
  } catch (...) {
  }
  // The cause must stay on one line, because reportField reads a single line back.
  std::replace(cause.begin(), cause.end(), '\n', ' ');
  return cause;
}

[[noreturn]] void onTerminate() {
  const std::string cause = uncaughtCause();
  CrashReporter::instance().report(cause.c_str());
  std::abort();  // its SIGABRT finds the report written and only ends the process
}

}  // namespace

CrashReporter& CrashReporter::instance() {
  // The first call allocates. install can be reached only through instance, so the object exists
  // before a handler asks for it.
  static CrashReporter* reporter = new CrashReporter;
  return *reporter;
}

void CrashReporter::install(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& a : arguments)
    line += (line.empty() ? "" : " ") + shellQuoted(a);
  signal_safe::copyText(line, commandLine_, sizeof commandLine_);
  signal_safe::copyText(gameVersion(), version_, sizeof version_);
  // The first backtrace loads the unwinder, which allocates: done now, not in the handler.
  void* frames[2];
  (void)backtrace(frames, 2);

  // An alternate stack belongs to the thread that sets it, so install has to run on the thread
  // whose stack overflow is to be reported.
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = onFatalSignal;
  sigemptyset(&action.sa_mask);
  // SA_ONSTACK is what moves the handler to the alternate stack; without it an overflow would
  // fault again on entry.
  action.sa_flags = SA_RESETHAND | SA_ONSTACK;
  for (int sig : kFatalSignals)
    sigaction(sig, &action, nullptr);
  std::set_terminate(onTerminate);
}

void CrashReporter::setDataFolder(const std::filesystem::path& dataFolder) {
  // Whole paths: the report and the next launch's message are read from other folders.
  std::error_code ec;
  const std::filesystem::path whole = std::filesystem::absolute(dataFolder, ec);
  // If the path cannot be made absolute, the one given is used as it is.
  const std::filesystem::path& folder = ec ? dataFolder : whole;
  signal_safe::copyText(folder.string(), dataFolder_, sizeof dataFolder_);
  signal_safe::copyText((folder / "crashes").string(), crashes_, sizeof crashes_);
}

void CrashReporter::startRecording(const Recording& recording) {
  signal_safe::copyText(std::to_string(recording.seed), seed_, sizeof seed_);
  recording_.start(recording);
}

void CrashReporter::alsoWriteRecordingTo(const std::string& path) {
  signal_safe::copyText(path, recordPath_, sizeof recordPath_);
}

bool CrashReporter::makeReportFolder(long long seconds, char* out, std::size_t capacity) const {
  ::mkdir(crashes_, 0755);  // there already, most of the time
  const CivilTime t = civilTime(seconds);
  // mkdir is itself the test for a free name, so two processes crashing in the same second cannot
  // share a folder: the second gets "-2". After twenty taken names it gives up.
  for (unsigned attempt = 1; attempt <= 20; ++attempt) {
    FixedText path(out, capacity);
    path << crashes_ << "/";
    putTime(path, t, "T", "-");
    path << "Z";
    if (attempt > 1) path << "-" << attempt;
    if (::mkdir(out, 0755) == 0) return true;
    // Any other error, such as a read-only disk, would not go away with another name.
    if (errno != EEXIST) return false;
  }
  return false;
}

void CrashReporter::report(const char* cause) {
  if (reported_.exchange(true)) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  char when[64];
  FixedText whenText(when, sizeof when);
  putTime(whenText, civilTime(now.tv_sec), " ", ":");
  whenText << " UTC";

  // Room for the longest crashes_ (4095 characters), a slash, the 20 characters of the time and
  // "-20". path has 100 more for the file name.
  char folder[4200];
  const bool made = crashes_[0] && makeReportFolder(now.tv_sec, folder, sizeof folder);
  char path[4300];
  if (made) {
    // The recording first: it is what a report is most wanted for.
    if (recording_.started()) {
      FixedText(path, sizeof path) << folder << "/" << kRecordingFile;
      writeRecording(path);
    }
    FixedText(path, sizeof path) << folder << "/" << kReportFile;
    const int fd = createFile(path);
    if (fd >= 0) {
      writeReportText(fd, folder, cause, when);
      ::close(fd);
    }
  }
  // Outside the test of made: this copy is written even when no report folder could be created.
  if (recordPath_[0]) writeRecording(recordPath_);

  writeText(2, "furrow: crashed: ");
  writeText(2, cause);
  if (made) {
    writeText(2, "\nfurrow: crash report: ");
    writeText(2, folder);
  } else {
    writeText(2, crashes_[0] ? "\nfurrow: no crash report: cannot make a folder in " : "\nfurrow: no crash report: the data folder was not known yet");
    writeText(2, crashes_);
  }
  writeText(2, "\nbacktrace:\n");
  // backtrace_symbols_fd writes straight to the descriptor, where backtrace_symbols would allocate
  // its result.
  void* frames[kBacktraceDepth];
  backtrace_symbols_fd(frames, backtrace(frames, kBacktraceDepth), 2);
}

void CrashReporter::writeRecording(const char* path) const {
  const int fd = createFile(path);
  if (fd < 0) return;
  recording_.writeTo(fd);
  ::close(fd);
}

void CrashReporter::writeReportText(int fd, const char* folder, const char* cause, const char* when) const {
  auto field = [fd](const char* name, const char* value) {
    writeText(fd, name);
    writeText(fd, ": ");
    writeText(fd, value);
    writeText(fd, "\n");
  };
  writeText(fd, "furrow crash report\n");
  field("version", version_);
  field("time", when);
  field("cause", cause);
  // The number must come first with a space after it, since announceCrashReports cuts the field
  // there.
  writeText(fd, "frames: ");
  writeNumber(fd, recording_.frames());
  writeText(fd, " (the frames run, the last the one the crash came in or right after)\n");
  field("seed", seed_[0] ? seed_ : "(not chosen yet)");
  field("data folder", dataFolder_);
  field("command line", commandLine_);
  if (recording_.started()) {
    writeText(fd, "replay: furrow --replay ");
    writeText(fd, folder);
    writeText(fd, "/");
    writeText(fd, kRecordingFile);
    writeText(fd,
              "\n  (the same run on a copy of the data folder as this run found it, or on an empty folder when\n"
              "  it started from one; the replay stops after the recorded frames: add --frames N to go on)\n");
  } else {
    writeText(fd, "replay: none, the run crashed before its first frame\n");
  }
  writeText(fd, "\nbacktrace (innermost first; the first lines are the crash handler's own):\n");
  void* frames[kBacktraceDepth];
  backtrace_symbols_fd(frames, backtrace(frames, kBacktraceDepth), fd);
  writeText(fd, "\nlast log lines (oldest first):\n");
  furrow::writeRecentLogLines(fd);
}

namespace {

/// The value of the line "name: value" of a report, or "" when it has none.
std::string reportField(const std::filesystem::path& report, const std::string& name) {
  std::ifstream in(report);
  std::string line;
  // Stops at the first empty line, which the report puts before its backtrace, so a backtrace or
  // log line is not taken for a field. For "cause", the line "cause: SIGABRT (abort)" gives
  // "SIGABRT (abort)".
  while (std::getline(in, line) && !line.empty())
    if (line.rfind(name + ": ", 0) == 0) return line.substr(name.size() + 2);
  return "";
}

}  // namespace

std::vector<std::filesystem::path> announceCrashReports(const std::filesystem::path& dataFolder, furrow::Log& log) {
  namespace fs = std::filesystem;
  std::vector<fs::path> unseen;
  std::error_code ec;
  const fs::path whole = fs::absolute(dataFolder, ec);
  const fs::path crashes = (ec ? dataFolder : whole) / "crashes";
  // Without a crashes folder the iterator sets ec and the loop is skipped, with no exception.
  for (fs::directory_iterator it(crashes, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path folder = it->path();
    // A folder without report.txt, left when that file could not be created, is passed over.
    if (fs::is_regular_file(folder / kReportFile, ec) && !fs::exists(folder / kSeenFile, ec)) unseen.push_back(folder);
  }
  // The names are the times of the crashes.
  std::sort(unseen.begin(), unseen.end());
  // After the sort the newest comes last: of three reports, two are called an earlier run and the
  // third the last run.
  for (std::size_t i = 0; i < unseen.size(); ++i) {
    const fs::path& folder = unseen[i];
    const std::string frames = reportField(folder / kReportFile, "frames");
    std::string message = std::string(i + 1 == unseen.size() ? "furrow: the last run crashed" : "furrow: an earlier run crashed") +
                          " (" + reportField(folder / kReportFile, "cause") + ", after " +
                          frames.substr(0, frames.find(' ')) + " frames); report: " + folder.string();
    // There is no recording when the crash came before startRecording, so the replay hint is left
    // out.
    if (fs::exists(folder / kRecordingFile, ec))
      message += "; replay it with: furrow --replay " + (folder / kRecordingFile).string() +
                 " (on a copy of the data folder as that run found it)";
    log.warning(message);
    // Marked after the warning: a launch that dies in between leaves the report to be named again.
    std::ofstream seen(folder / kSeenFile);
    seen << "named by the launch that followed\n";
    if (!seen) log.info("cannot mark " + folder.string() + " as seen: it will be named again");
  }
  return unseen;
}
