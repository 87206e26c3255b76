#include "app/game_app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/core/state_dump.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/key_value_store.h"
#include "shell/player_attributes.h"
#include "shell/shell_components.h"

#ifndef FURROW_DEFAULT_ASSET_DIR
#define FURROW_DEFAULT_ASSET_DIR "assets"
#endif

namespace {
constexpr float kHeadlessFrameSeconds = 1.f / 45.f;
constexpr long long kDefaultHeadlessFrames = 45;
}  // namespace

GameApp::GameApp(const CommandLine& options) : options_(options) {}

std::filesystem::path GameApp::assetFolder(const CommandLine& options) {
  if (options.assets) return *options.assets;
  if (const char* env = std::getenv("FURROW_ASSETS"); env && *env) return env;
  return FURROW_DEFAULT_ASSET_DIR;
}

void GameApp::registerComponents(furrow::ComponentRegistry& registry) {
  registerShellComponents(registry);
}

int GameApp::run() {
  engine_ = std::make_unique<furrow::Engine>(assetFolder(options_));
  furrow::Engine& e = *engine_;
  if (options_.logFile && !e.log().openFile(*options_.logFile)) return 1;

  dataFolder_ = furrow::defaultDataFolder(
      options_.dataDir ? std::optional<std::filesystem::path>(*options_.dataDir) : std::nullopt);
  std::string error;
  if (!furrow::ensureFolder(dataFolder_, &error)) {
    e.log().error(error);
    return 1;
  }
  e.setStore(furrow::KeyValueStore::openFile(dataFolder_ / "prefs.sqlite3", e.log()));

  const std::uint64_t seed = options_.seed
                                 ? *options_.seed
                                 : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  e.random().reseed(seed);
  registerComponents(e.components());

  // The window and renderer are not part of the game yet: every run is headless for now, and a run
  // without --headless says so in its summary.
  const bool headless = true;
  const long long frames = options_.frames.value_or(kDefaultHeadlessFrames);

  e.log().info("furrow: data folder " + dataFolder_.string() + ", seed " + std::to_string(seed));
  if (!e.loadSceneNow(options_.scene)) return 1;

  long long ran = 0;
  while (ran < frames && !e.quitRequested()) {
    e.runFrame(kHeadlessFrameSeconds);
    ++ran;
  }
  if (options_.dumpState && !writeDump(*options_.dumpState)) return 1;
  if (headless && !options_.headless) printSummary(ran);
  return 0;
}

bool GameApp::writeDump(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << furrow::dumpState(*engine_).dump(2) << "\n";
  if (!out) {
    engine_->log().error("cannot write the state dump to " + path);
    return false;
  }
  return true;
}

void GameApp::printSummary(long long frames) const {
  furrow::Engine& e = *engine_;
  std::printf("Furrow ran %lld frames headless (no window yet) in the scene '%s'.\n", frames,
              e.currentSceneName().c_str());
  std::printf("  data folder: %s\n", dataFolder_.string().c_str());
  if (const PlayerAttributes* pa = PlayerAttributes::pa) {
    std::printf("  profile: level %d (%.0f of %.0f experience), %d harvest points, %d crystals, chapter %d\n",
                pa->playerLevel, double(pa->currExp), double(pa->nextLevelExp), pa->harvestPoints,
                pa->crystals, pa->chapterEntered + 1);
  }
  std::printf("  entities alive: %zu\n", e.roots().size());
}
