// The UI sandbox scene the game ships (`furrow --scene ui-sandbox`): its panel fades in and its buttons
// count, driven by pointer presses as a player's would be.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/anim/animation_system.h"
#include "platform/core/engine.h"
#include "platform/render/screen.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_animation.h"
#include "platform/ui/ui_components.h"

using furrow::Vec2;
using namespace furrow::ui;

namespace {

class UiSandboxTest : public ::testing::Test {
 protected:
  UiSandboxTest() : events(engine) {
    engine.log().setConsoleLevel(furrow::LogLevel::Error);
    engine.setService(&screen);  // 720 x 1280: 0.5 pixels per canvas unit when matching the width
    registerUiComponents(engine.components());
    furrow::registerAnimComponents(engine.components());
    engine.addSubsystem(&events);
    events.setPointerSource([this] { return pointer; });
    registerUiAnimatedProperties(anim->properties());
  }
  ~UiSandboxTest() override {
    // The scene's animators go before the animation system.
    const std::vector<furrow::Entity*> roots = engine.roots();
    for (furrow::Entity* root : roots)
      engine.destroy(root);
    frame();
    anim.reset();
    engine.removeSubsystem(&events);
  }
  void frame() { engine.runFrame(1.f / 45.f); }
  /// Presses at a canvas point (canvas units from the screen centre) for one frame, then releases.
  void tap(Vec2 canvasPoint) {
    pointer = {true, Vec2(360.f, 640.f) + canvasPoint * 0.5f};
    frame();
    frame();
    pointer.down = false;
    frame();
  }

  furrow::Engine engine{std::filesystem::path(FURROW_TEST_ASSETS)};
  furrow::Screen screen{720, 1280};
  EventSystem events;
  PointerSample pointer;
  std::unique_ptr<furrow::AnimationSystem> anim = furrow::setupAnimation(engine);
};

TEST_F(UiSandboxTest, ThePanelFadesInAndTheButtonsCount) {
  ASSERT_TRUE(engine.loadSceneNow("ui-sandbox"));
  frame();
  auto* panel = engine.find("Canvas/Panel")->getComponent<Image>();
  EXPECT_LT(panel->color.a, 0.2f) << "the panel starts faded out";
  for (int i = 0; i < 45; ++i)
    frame();
  EXPECT_NEAR(panel->color.a, 0.96f, 1e-3f);
  tap({-440, 1280 - 900 - 95});  // Plant: its centre, 900 below the top of a 2560-high canvas
  tap({440, 1280 - 900 - 95});   // Harvest
  EXPECT_EQ(engine.find("Canvas/Panel/Counter")->getComponent<Text>()->text, "Seeds: 4");
}

}  // namespace
