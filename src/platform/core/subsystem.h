#pragma once
/// Engine services that take part in the frame (input, physics, navigation, animation, UI, rendering,
/// audio) plug in through this interface. Each names its slot (platform/core/frame_phase.h); the engine
/// runs it there, whatever the order in which subsystems were added (docs/frame_order.md).

#include "platform/core/frame_phase.h"

namespace furrow {

class Engine;

class Subsystem {
 public:
  virtual ~Subsystem() = default;
  /// Where in the frame this subsystem runs. Read once, when it is added to the engine.
  virtual FrameSlot frameSlot() const = 0;
  /// This subsystem's work in its phase; in the fixed step, once per physics step.
  virtual void run(Engine& engine) = 0;
};

}  // namespace furrow
