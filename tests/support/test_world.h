#pragma once
// A small world for tests: an engine on the game's assets with an in-memory store, quiet console, and
// helpers to step frames the way the headless game does.

#include <memory>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "platform/core/engine.h"

namespace test {

inline constexpr float kFrame = 1.f / 45.f;

/// Events recorded by test components, in the order they happened.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

class World {
 public:
  World() : engine(std::filesystem::path(FURROW_TEST_ASSETS)) {
    engine.log().setConsoleLevel(furrow::LogLevel::Error);
    GameApp::registerComponents(engine.components());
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

}  // namespace test
