#pragma once
// A small world for the game's tests: an engine on the game's assets with every game component, an
// in-memory store, quiet console, and helpers to step frames the way the headless game does. The engine
// layer's own tests use test::PlatformWorld instead (support/platform_world.h).

#include <filesystem>

#include "app/game_app.h"
#include "support/platform_world.h"

namespace test {

class World : public EngineWorld {
 public:
  World() : EngineWorld(std::filesystem::path(FURROW_TEST_ASSETS)) {
    GameApp::registerComponents(engine.components());
  }
};

}  // namespace test
