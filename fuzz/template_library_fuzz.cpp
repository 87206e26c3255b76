// Fuzz target: the template loader, with the game's component types registered as the game registers
// them, the animation system with the UI's animatable values (animators load their controllers) and the
// game's assets behind it (a node may copy a real template). Any text must load or be refused with its
// errors named.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

#include "app/game_app.h"
#include "platform/anim/animation_system.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_animation.h"

namespace {

furrow::Engine& engine() {
  static furrow::Engine* e = [] {
    auto* made = new furrow::Engine(std::filesystem::path(FURROW_FUZZ_ASSETS));
    // Every refused input logs its errors; above the highest level nothing reaches the console.
    made->log().setConsoleLevel(static_cast<furrow::LogLevel>(int(furrow::LogLevel::Error) + 1));
    GameApp::registerComponents(made->components());
    static const std::unique_ptr<furrow::AnimationSystem> anim = furrow::setupAnimation(*made);
    furrow::ui::registerUiAnimatedProperties(anim->properties());
    return made;
  }();
  return *e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  furrow::TemplateLibrary& templates = engine().templates();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // One path for every input: loading it again replaces the previous one, so memory stays bounded.
  constexpr std::string_view kPath = "Fuzz/Input";
  if (!templates.loadFromText(kPath, text) && templates.errors(kPath).empty()) {
    std::fprintf(stderr, "template loader: refused without a reason\n");
    __builtin_trap();
  }
  return 0;
}
