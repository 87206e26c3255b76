#pragma once
// A battle world for the run flow's tests: the game's components, physics and navigation, animation
// with the UI's animated values, and an in-memory store. It runs on an asset folder of its own that
// mirrors the game's assets, so a test can put small rooms of its own at the real resource paths
// ("Stages/Chapter1/Level1") without touching the game's rooms.

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/game_app.h"
#include "platform/anim/animation_system.h"
#include "platform/core/engine.h"
#include "platform/services/world_services.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/ui_animation.h"
#include "shell/player_attributes.h"

namespace test {

inline constexpr float kRunFrame = 1.f / 45.f;

/// A copy of the asset folder made of links: every entry of the game's assets except "Stages", whose
/// files are linked one by one unless a test writes its own over them.
class AssetSandbox {
 public:
  explicit AssetSandbox(bool linkRealStages) {
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("furrow-run-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "Stages");
    const std::filesystem::path real(FURROW_TEST_ASSETS);
    for (const auto& entry : std::filesystem::directory_iterator(real))
      if (entry.path().filename() != "Stages")
        std::filesystem::create_directory_symlink(entry.path(), dir_ / entry.path().filename());
    if (linkRealStages)
      for (const auto& entry : std::filesystem::recursive_directory_iterator(real / "Stages")) {
        const auto rel = std::filesystem::relative(entry.path(), real);
        if (entry.is_directory())
          std::filesystem::create_directories(dir_ / rel);
        else
          std::filesystem::create_symlink(entry.path(), dir_ / rel);
      }
  }
  ~AssetSandbox() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  AssetSandbox(const AssetSandbox&) = delete;
  AssetSandbox& operator=(const AssetSandbox&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  /// Writes `json` as the template at resource path `path`.
  void write(const std::string& path, const std::string& json) const {
    const auto file = dir_ / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::remove(file);
    std::ofstream(file) << json;
  }

 private:
  std::filesystem::path dir_;
};

class RunWorld {
 public:
  explicit RunWorld(const std::filesystem::path& assets) : engine(assets), capture(engine.log()) {
    engine.log().setConsoleLevel(furrow::LogLevel::Error);
    errorSink = engine.log().addSink([this](furrow::LogLevel level, std::string_view line) {
      if (level == furrow::LogLevel::Error) errorLines += std::string(line) + "\n";
    });
    GameApp::registerComponents(engine.components());
    world = std::make_unique<furrow::WorldServices>(engine);
    anim = furrow::setupAnimation(engine);
    furrow::ui::registerUiAnimatedProperties(anim->properties());
  }
  ~RunWorld() {
    engine.log().removeSink(errorSink);
    anim.reset();
    world.reset();
  }

  /// The profile, as the shell would hold it, with the chapter selected (0 to 4).
  PlayerAttributes& profile(int chapterEntered) {
    furrow::Entity* shell = engine.createEntity("Shell");
    engine.setPersistent(shell);
    auto* pa = shell->addComponent<PlayerAttributes>();
    pa->chapterEntered = chapterEntered;
    return *pa;
  }

  void frames(int n = 1) {
    for (int i = 0; i < n; ++i)
      engine.runFrame(kRunFrame);
  }
  template <class F>
  int framesUntil(F done, int limit = 400) {
    int n = 0;
    while (!done() && n < limit) {
      frames(1);
      ++n;
    }
    return n;
  }

  /// Error lines logged since the world was made.
  const std::string& errors() const { return errorLines; }

  furrow::Engine engine;
  furrow::LogCapture capture;
  std::string errorLines;
  int errorSink = 0;
  std::unique_ptr<furrow::WorldServices> world;
  std::unique_ptr<furrow::AnimationSystem> anim;
};

}  // namespace test
