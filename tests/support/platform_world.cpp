/*
 * Builds a test engine on the platform fixtures and, once the base class has constructed it,
 * registers the render, animation, world-service and UI component types; both folder paths come
 * from macros set at build time.
 */
#include "support/platform_world.h"

#include "platform/anim/animation_system.h"
#include "platform/services/world_services.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"

namespace test {

std::filesystem::path platformFixtures() {
  return FURROW_PLATFORM_FIXTURES;
}

std::filesystem::path platformFonts() {
  return FURROW_PLATFORM_FONTS;
}

PlatformWorld::PlatformWorld() : EngineWorld(platformFixtures()) {
  furrow::ComponentRegistry& registry = engine.components();
  furrow::registerRenderComponents(registry);
  furrow::registerAnimComponents(registry);
  furrow::WorldServices::registerComponents(registry);
  furrow::ui::registerUiComponents(registry);
}

}  // namespace test
