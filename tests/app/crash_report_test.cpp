// Crash reports: a run that dies of a fatal signal or an uncaught exception leaves a report in the data
// folder (version, seed, command line, backtrace, last log lines and the input recording up to the
// crash), the next launch names it once, and its recording replays the run to the frame of the crash.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "app/crash_recording.h"
#include "platform/core/log.h"
#include "support/run_furrow.h"

namespace fs = std::filesystem;

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using test::freshFolder;
using test::runFurrow;
using test::slurp;
using Kind = furrow::InputEvent::Kind;

/// What `text` becomes when written to a file by `write(fd)`.
template <class Write>
std::string writtenText(const fs::path& file, Write write) {
  std::FILE* f = std::fopen(file.c_str(), "w");
  write(fileno(f));
  std::fclose(f);
  return slurp(file);
}

TEST(CrashRecording, ItsTextIsTheRecordingFileAfterEveryFrame) {
  const fs::path dir = freshFolder("crash-recording");
  Recording r;
  r.version = "9.9.9";
  r.seed = 42;
  r.scene = "battle";
  r.width = 360;
  r.height = 640;
  CrashRecording copy;
  EXPECT_FALSE(copy.started());
  copy.start(r);
  EXPECT_EQ(writtenText(dir / "c.json", [&](int fd) { copy.writeTo(fd); }), r.toJson()) << "before the first frame";
  // Runs of equal frame times that end and go on, frames without events and frames with several.
  const float times[] = {1.f / 45.f, 1.f / 45.f, 0.0171234f, 0.0171234f, 1.f / 45.f, 1.f / 60.f, 1.f / 60.f};
  for (int f = 0; f < 7; ++f) {
    r.addFrame(times[f]);
    if (f % 3 == 1) r.events.push_back({f, {Kind::PointerDown, 0, {100.125f, 200.3f}, furrow::Key::Unknown}});
    if (f >= 4) r.events.push_back({f, {Kind::KeyDown, 0, {0.f, 0.f}, furrow::Key::Escape}});
    copy.follow(r);
    EXPECT_EQ(copy.frames(), f + 1);
    EXPECT_EQ(writtenText(dir / "c.json", [&](int fd) { copy.writeTo(fd); }), r.toJson()) << "after frame " << f;
  }
}

TEST(RecentLogLines, KeepTheLastLinesInOrderEachOnOneLineCutToLength) {
  furrow::Log log;
  log.setConsoleLevel(furrow::LogLevel::Error);
  for (int i = 0; i < furrow::kRecentLogLines + 5; ++i)
    log.info("line " + std::to_string(i));
  log.debug("two\nlines");
  log.warning(std::string(2 * furrow::kRecentLogLineBytes, 'x'));
  const auto lines = furrow::recentLogLines();
  ASSERT_EQ(int(lines.size()), furrow::kRecentLogLines);
  EXPECT_EQ(lines.front(), "[info] line 7") << "the oldest are dropped";
  EXPECT_EQ(lines[lines.size() - 2], "[debug] two lines");
  EXPECT_EQ(int(lines.back().size()), furrow::kRecentLogLineBytes);
  EXPECT_EQ(lines.back().substr(0, 12), "[warning] xx");

  std::string joined;
  for (const auto& l : lines)
    joined += l + "\n";
  EXPECT_EQ(writtenText(freshFolder("recent-log") / "log.txt", [](int fd) { furrow::writeRecentLogLines(fd); }),
            joined);
}

/// Runs furrow as runFurrow does and returns its raw wait status (to see the signal it died of).
int runFurrowStatus(std::vector<std::string> args, const fs::path& dir) {
  // Crashes on purpose leave no core files about.
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  return test::runProgramStatus(FURROW_BINARY, std::move(args), dir);
}

struct CrashCase {
  const char* kind;
  int signal;         // the signal the process dies of
  const char* cause;  // the report's cause line begins so
};

void PrintTo(const CrashCase& c, std::ostream* os) {
  *os << c.kind;
}

class ACrash : public ::testing::TestWithParam<CrashCase> {};

constexpr int kCrashFrame = 120;

TEST_P(ACrash, LeavesAReportThatTheNextLaunchNamesOnceAndThatReplaysToTheCrash) {
  const CrashCase& c = GetParam();
  const fs::path dir = freshFolder(std::string("crash-") + c.kind);
  const fs::path data = dir / "data";
  const std::vector<std::string> battle = {"--headless", "--autoplay", "--scene", "battle", "--chapter", "1",
                                           "--seed", "7"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = battle;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  const int status = runFurrowStatus(with({"--data-dir", data.string(), "--record", (dir / "rec.json").string(),
                                           "--debug-crash-at-frame", std::to_string(kCrashFrame),
                                           "--debug-crash-kind", c.kind}),
                                     dir);
  const std::string crashErr = slurp(dir / "stderr.txt");
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status << "\n" << crashErr;
  EXPECT_EQ(WTERMSIG(status), c.signal);

  std::vector<fs::path> reports;
  for (const auto& entry : fs::directory_iterator(data / "crashes"))
    reports.push_back(entry.path());
  ASSERT_EQ(reports.size(), 1u) << crashErr;
  const fs::path report = fs::absolute(reports[0]);
  EXPECT_THAT(report.filename().string(), ::testing::MatchesRegex("20[0-9][0-9]-[01][0-9]-[0-3][0-9]T[0-2][0-9]-[0-5][0-9]-[0-5][0-9]Z"));
  EXPECT_THAT(crashErr, HasSubstr("furrow: crash report: " + report.string()));
  const std::string text = slurp(report / "report.txt");
  EXPECT_THAT(text, HasSubstr("\nversion: " FURROW_VERSION "\n"));
  EXPECT_THAT(text, HasSubstr("\ncause: " + std::string(c.cause)));
  EXPECT_THAT(text, HasSubstr("\nframes: " + std::to_string(kCrashFrame) + " "));
  EXPECT_THAT(text, HasSubstr("\nseed: 7\n"));
  EXPECT_THAT(text, HasSubstr("\ndata folder: " + fs::absolute(data).string() + "\n"));
  EXPECT_THAT(text, HasSubstr(" --seed 7 --data-dir " + data.string()));
  EXPECT_THAT(text, HasSubstr("--debug-crash-kind " + std::string(c.kind) + "\n"));
  const std::string backtrace = text.substr(text.find("\nbacktrace"));
  EXPECT_THAT(backtrace, HasSubstr("crashOnPurpose")) << "the function that crashed is named";
  EXPECT_THAT(backtrace, HasSubstr("GameApp"));
  const std::string logLines = text.substr(text.find("\nlast log lines"));
  EXPECT_THAT(logLines, HasSubstr("[info] furrow: content "));
  EXPECT_THAT(logLines, HasSubstr("crashing on purpose after frame " + std::to_string(kCrashFrame)));

  std::string error;
  const std::string recordingText = slurp(report / "recording.json");
  const auto recording = parseRecording(recordingText, gameVersion(), error);
  ASSERT_TRUE(recording) << error;
  EXPECT_EQ(recording->frames, kCrashFrame);
  EXPECT_EQ(recording->seed, 7u);
  EXPECT_EQ(recording->scene, "battle");
  EXPECT_EQ(recording->chapter, 1);
  EXPECT_FALSE(recording->events.empty()) << "the built-in player's hands are in it";
  EXPECT_EQ(slurp(dir / "rec.json"), recordingText) << "--record's file is written on a crash too";

  // The next launch says where the report is and how to replay it; the one after says nothing.
  ASSERT_EQ(runFurrow({"--headless", "--frames", "1", "--data-dir", data.string()}, dir), 0);
  const std::string next = slurp(dir / "stderr.txt");
  EXPECT_THAT(next, HasSubstr("furrow: the last run crashed (" + std::string(c.cause)));
  EXPECT_THAT(next, HasSubstr("report: " + report.string() + ";"));
  EXPECT_THAT(next, HasSubstr("replay it with: furrow --replay " + (report / "recording.json").string()));
  EXPECT_TRUE(fs::exists(report / "seen"));
  ASSERT_EQ(runFurrow({"--headless", "--frames", "1", "--data-dir", data.string()}, dir), 0);
  EXPECT_THAT(slurp(dir / "stderr.txt"), Not(HasSubstr("crashed")));

  // The replay on an empty folder, as the crashed run had, reaches the state the run had at the crash:
  // the same as that of the run without the crash switch stopped at that frame.
  ASSERT_EQ(runFurrow({"--headless", "--replay", (report / "recording.json").string(), "--data-dir",
                       (dir / "again").string(), "--dump-state", (dir / "replayed.json").string()},
                      dir),
            0)
      << slurp(dir / "stderr.txt");
  ASSERT_EQ(runFurrow(with({"--frames", std::to_string(kCrashFrame), "--data-dir", (dir / "clean").string(),
                            "--dump-state", (dir / "clean.json").string()}),
                      dir),
            0)
      << slurp(dir / "stderr.txt");
  const std::string replayed = slurp(dir / "replayed.json");
  EXPECT_GT(replayed.size(), 1000u);
  EXPECT_TRUE(replayed == slurp(dir / "clean.json")) << "the replay's state differs from the run's";
  // Without the crash switch the replay goes on past the crash when asked to.
  EXPECT_EQ(runFurrow({"--headless", "--replay", (report / "recording.json").string(), "--data-dir",
                       (dir / "past").string(), "--frames", std::to_string(2 * kCrashFrame)},
                      dir),
            0)
      << slurp(dir / "stderr.txt");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ACrash,
                         ::testing::Values(CrashCase{"segv", SIGSEGV, "SIGSEGV (invalid memory access)"},
                                           CrashCase{"abort", SIGABRT, "SIGABRT (abort)"},
                                           CrashCase{"exception", SIGABRT,
                                                     "uncaught exception (std::runtime_error): a crash on purpose"}),
                         [](const auto& info) { return std::string(info.param.kind); });

TEST(CrashReports, ADataFolderThatCannotTakeTheReportStillGetsTheCrashOnStandardError) {
  const fs::path dir = freshFolder("crash-no-folder");
  const fs::path data = dir / "data";
  fs::create_directories(data);
  std::ofstream(data / "crashes") << "a file where the reports' folder would go\n";
  const int status = runFurrowStatus({"--headless", "--scene", "battle", "--seed", "3", "--data-dir", data.string(),
                                      "--debug-crash-at-frame", "3", "--debug-crash-kind", "abort"},
                                     dir);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  const std::string err = slurp(dir / "stderr.txt");
  EXPECT_THAT(err, HasSubstr("furrow: crashed: SIGABRT (abort)"));
  EXPECT_THAT(err, HasSubstr("furrow: no crash report: cannot make a folder in " + fs::absolute(data / "crashes").string()));
  EXPECT_THAT(err, HasSubstr("crashOnPurpose")) << "the backtrace goes to standard error too";
}

}  // namespace
