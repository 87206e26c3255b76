#pragma once
// Worlds for tests: an engine with a quiet console and helpers to step frames the way the headless game
// does. PlatformWorld runs on the engine layer alone (its components, no game component) over the small
// content in tests/platform/fixtures; the game's own tests use test::World (support/test_world.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace test {

inline constexpr float kFrame = 1.f / 45.f;

/// Events recorded by test components, in the order they happened.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

/// An engine on `assetDir` with the journal cleared; the component types are the caller's.
class EngineWorld {
 public:
  explicit EngineWorld(const std::filesystem::path& assetDir) : engine(assetDir) {
    engine.log().setConsoleLevel(furrow::LogLevel::Error);
    journal().clear();
  }
  /// Runs `n` frames of 1/45 s of real time.
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i)
      engine.runFrame(kFrame);
  }
  /// Runs frames until `done()` holds or `limit` frames have passed; the number of frames run.
  template <class F>
  int framesUntil(F done, int limit = 200) {
    int n = 0;
    while (!done() && n < limit) {
      frames(1);
      ++n;
    }
    return n;
  }
  /// Loads a template from JSON text under `path`; fails the test when it does not load.
  const furrow::Template& templ(const std::string& path, const std::string& json) {
    const furrow::Template* t = engine.templates().loadFromText(path, json);
    if (!t) {
      std::string all;
      for (const auto& e : engine.templates().errors(path))
        all += e + "\n";
      ADD_FAILURE() << "template " << path << " did not load:\n" << all;
      static furrow::Template* none = nullptr;
      return *none;
    }
    return *t;
  }

  furrow::Engine engine;
};

/// The engine layer tested alone: every component type of the engine's services (render, animation,
/// physics, navigation, UI) and nothing of the game, on the fixtures' content.
class PlatformWorld : public EngineWorld {
 public:
  PlatformWorld();
};

/// The folder of the platform tests' content (tests/platform/fixtures).
std::filesystem::path platformFixtures();
/// A folder holding Fonts/DejaVuSans.ttf, the default font of text, for tests that draw or lay out text.
std::filesystem::path platformFonts();

}  // namespace test
