#pragma once
// Sets the game up on the engine and runs its main loop.

#include <filesystem>
#include <memory>

#include "app/command_line.h"
#include "platform/core/engine.h"

class GameApp {
 public:
  explicit GameApp(const CommandLine& options);
  /// Runs the game; returns the process exit code.
  int run();

  /// The content folder: --assets, else $FURROW_ASSETS, else the one the game was built with.
  static std::filesystem::path assetFolder(const CommandLine& options);
  /// Registers every component type of the game.
  static void registerComponents(furrow::ComponentRegistry& registry);

 private:
  bool writeDump(const std::string& path);
  void printSummary(long long frames) const;

  CommandLine options_;
  std::unique_ptr<furrow::Engine> engine_;
  std::filesystem::path dataFolder_;
};
