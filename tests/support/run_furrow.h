#pragma once
// Runs the furrow executable as a tool would, with its output in files.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace test {

/// Runs `program` with `args`, standard output and error to files in `dir` (and standard input from
/// `input` when given); returns its raw wait status (-1 when it could not start), to see a signal it
/// died of.
inline int runProgramStatus(const std::string& program, std::vector<std::string> args,
                            const std::filesystem::path& dir, const std::filesystem::path& input = {}) {
  std::vector<std::string> full{program};
  full.insert(full.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : full)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (!input.empty()) posix_spawn_file_actions_addopen(&fa, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, (dir / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, (dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

/// As runProgramStatus; returns the exit code (-1 when it did not exit by itself).
inline int runProgram(const std::string& program, std::vector<std::string> args,
                      const std::filesystem::path& dir, const std::filesystem::path& input = {}) {
  const int status = runProgramStatus(program, std::move(args), dir, input);
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Runs furrow with `args`, standard output and error to files in `dir`; returns its exit code.
inline int runFurrow(std::vector<std::string> args, const std::filesystem::path& dir) {
  return runProgram(FURROW_BINARY, std::move(args), dir);
}

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

/// An empty folder for one test.
inline std::filesystem::path freshFolder(const std::string& name) {
  const auto p =
      std::filesystem::temp_directory_path() / ("furrow-run-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

}  // namespace test
