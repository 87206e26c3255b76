#pragma once
// The furrow command line. Tools and tests rely on these option names: extend, never rename.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
  bool headless = false;
  std::optional<long long> frames;
  std::optional<std::uint64_t> seed;
  std::optional<std::string> dataDir;
  std::string scene = "bootstrap";
  bool sceneGiven = false;
  std::optional<std::string> dumpState;
  std::optional<std::string> logFile;
  std::optional<std::string> assets;
  bool help = false;
};

/// Parses `args` (without the program name). On a bad argument returns nullopt and sets `error`.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error);

/// The --help text.
std::string usageText();
