#pragma once
/// Routes the pointer to the UI: presses, releases, clicks and drags, and answers "what is under the
/// pointer". Runs at the start of every frame (before physics and frame hooks), so button handlers run
/// there. One pointer: the first touch or the left mouse button.
///
/// Routing: a press goes to the topmost raycast-target graphic under the pointer and from there up to
/// the nearest entity with a PointerHandler component (all its handlers receive it). Moving past the
/// drag threshold starts a drag on the nearest entity above the pressed graphic whose handler takes
/// drags, and cancels the click. A release sends up to the pressed entity, a click if it was not dragged
/// and the pointer is still over it, and ends a drag.

#include <functional>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/subsystem.h"

namespace furrow {
class Engine;
class Entity;
}  // namespace furrow

namespace furrow::ui {

class Graphic;
class Canvas;

/// The state of the pointer at the start of a frame.
struct PointerSample {
  bool down = false;
  Vec2 position{0.f};  ///< screen pixels, origin bottom-left
};

class EventSystem : public Subsystem {
 public:
  /// Registers itself as the engine's EventSystem service.
  explicit EventSystem(Engine& engine);
  ~EventSystem() override;

  /// Where the pointer comes from each frame (the input layer or a test script).
  void setPointerSource(std::function<PointerSample()> source) { source_ = std::move(source); }
  /// Where the steering keys come from each frame: directions -1, 0 or 1 on x and y (WASD, arrows).
  void setKeyAxesSource(std::function<Vec2()> source) { keySource_ = std::move(source); }
  /// The steering keys of this frame (what joysticks use while they are not held).
  Vec2 keyAxes() const { return keyAxes_; }
  /// Handles one pointer sample now (what run does with the source's sample).
  void process(const PointerSample& sample);

  /// Every raycast-target graphic under the screen point, topmost first.
  std::vector<Graphic*> raycastAll(Vec2 screen) const;
  /// True when the pointer went down in this frame, and where.
  bool pressedThisFrame() const { return pressedThisFrame_; }
  Vec2 pointerPosition() const { return last_.position; }
  bool pointerDown() const { return last_.down; }

  /// Pixels the pointer must move before a press becomes a drag.
  float dragThreshold = 10.f;

  /// Right after input: lays the canvases out and routes this frame's pointer sample.
  FrameSlot frameSlot() const override { return frame_slots::kUiEvents; }
  void run(Engine&) override;

 private:
  void press(Vec2 at);
  void hold(Vec2 at);
  void release(Vec2 at);
  template <class F>
  void send(const EntityRef& target, F&& f);

  Engine& engine_;
  std::function<PointerSample()> source_;
  std::function<Vec2()> keySource_;
  Vec2 keyAxes_{0.f};
  PointerSample last_;
  bool pressedThisFrame_ = false;
  EntityRef pressed_;
  EntityRef dragTarget_;
  bool dragging_ = false;
  bool clickEligible_ = false;
  Vec2 pressPosition_{0.f};
  Vec2 previous_{0.f};
};

/// Lays out every active root canvas (placement of all UI rectangles).
void layoutCanvases(Engine& engine);

}  // namespace furrow::ui
