#pragma once
/// Where input comes from: the window (mouse, touch, keyboard) or a script (tests, headless runs,
/// the built-in player). The Input service polls every source at the start of each frame.

#include <vector>

#include "platform/core/math.h"
#include "platform/input/key.h"

namespace furrow {

/// One thing that happened, in the order it happened. Positions are in screen space (pixels, origin
/// bottom-left; see render/screen.h).
struct InputEvent {
  /// What happened: a pointer went down, moved or went up; a key went down or up.
  enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
  Kind kind = Kind::PointerMove;
  /// Which pointer: 0 is the mouse (and the first touch); scripts may use others for multi-touch.
  int pointer = 0;
  /// Where the pointer is (pointer events).
  Vec2 position{0.f};
  /// Which key (key events).
  Key key = Key::Unknown;
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  /// Appends the events since the previous poll to `out`, oldest first. Called once per frame.
  virtual void poll(std::vector<InputEvent>& out) = 0;
};

}  // namespace furrow
