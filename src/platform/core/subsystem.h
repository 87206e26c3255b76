#pragma once
/// Engine services that take part in the frame (physics, input, animation, UI, rendering, audio) plug in
/// through this interface; the engine calls them at fixed points of the frame (docs/frame_order.md).

namespace furrow {

class Engine;

class Subsystem {
 public:
  virtual ~Subsystem() = default;
  /// Start of the frame: poll input, dispatch UI events.
  virtual void frameStart(Engine&) {}
  /// One physics step of `dt` seconds of scaled time, after the physics-step hooks; trigger and
  /// collision callbacks are delivered from here.
  virtual void physicsStep(Engine&, float /*dt*/) {}
  /// After the frame hooks and routines: advance animation controllers and fire their events.
  virtual void animate(Engine&) {}
  /// After the late-frame hooks: UI layout and rendering.
  virtual void lateFrame(Engine&) {}
  /// End of the frame, after deferred destroys and any scene change.
  virtual void frameEnd(Engine&) {}
};

}  // namespace furrow
