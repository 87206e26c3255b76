#pragma once
// The real menu scene, reached as the game reaches it (launch after the tutorial), on a 720 x 1280
// screen with a pointer the test moves: presses, drags and releases go through the UI's event system.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/screen.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "shell/audio_manager.h"
#include "shell/player_attributes.h"
#include "shell/shell_world.h"

namespace test {

class MenuWorld : public ShellWorld {
 public:
  MenuWorld() : events(engine) {
    engine.setService(&screen);
    engine.addSubsystem(&events);
    events.setPointerSource([this] { return pointer; });
  }

  /// Launches into the menu scene (the tutorial already played).
  void launch() {
    engine.store().setInt("FirstTime", 1);
    ASSERT_TRUE(engine.loadSceneNow("bootstrap"));
    frames(3);
    ASSERT_EQ(engine.currentSceneIndex(), 1);
  }

  furrow::Entity* find(const std::string& path) const {
    furrow::Entity* e = engine.find(path);
    EXPECT_NE(e, nullptr) << path;
    return e;
  }
  template <class T>
  T* get(const std::string& path) const {
    furrow::Entity* e = find(path);
    return e ? e->getComponent<T>() : nullptr;
  }
  furrow::ui::RectTransform* rect(const std::string& path) const { return get<furrow::ui::RectTransform>(path); }

  /// A canvas point (canvas units from the screen centre) as a screen pixel.
  furrow::Vec2 toScreen(furrow::Vec2 canvasPoint) const {
    const float scale = get<furrow::ui::Canvas>("Canvas")->scaleFactor();
    return furrow::Vec2(360.f, 640.f) + canvasPoint * scale;
  }
  void press(furrow::Vec2 at) {
    pointer = {true, toScreen(at)};
    frames(1);
  }
  void moveTo(furrow::Vec2 at) {
    pointer.position = toScreen(at);
    frames(1);
  }
  void release() {
    pointer.down = false;
    frames(1);
  }
  /// Presses at `from`, moves to `to` in `steps` frames, releases.
  void drag(furrow::Vec2 from, furrow::Vec2 to, int steps) {
    press(from);
    for (int i = 1; i <= steps; ++i)
      moveTo(from + (to - from) * (float(i) / float(steps)));
    release();
  }
  /// The centre of a UI rectangle, in canvas units from the screen centre.
  furrow::Vec2 centreOf(const std::string& path) const {
    const auto corners = rect(path)->worldCorners();
    const furrow::Vec2 screenCentre = (furrow::Vec2(corners[0]) + furrow::Vec2(corners[2])) * 0.5f;
    return (screenCentre - furrow::Vec2(360.f, 640.f)) / get<furrow::ui::Canvas>("Canvas")->scaleFactor();
  }
  void tap(const std::string& path) {
    press(centreOf(path));
    release();
  }

  furrow::Screen screen{720, 1280};
  furrow::ui::EventSystem events;
  furrow::ui::PointerSample pointer;
};

}  // namespace test
