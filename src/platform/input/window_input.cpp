/*
 * Translates the window's events into the game's input events, one for one and in order, dropping
 * those the game does not read. Each poll first lets the window gather its events, then takes and
 * converts them; key codes go through keyFromGlfw.
 */
#include "platform/input/window_input.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/render/window.h"

namespace furrow {

Key keyFromGlfw(int k) {
  // Letters, digits and F-keys are consecutive both in GLFW and in Key, so an offset is enough:
  // GLFW_KEY_D is 3 past GLFW_KEY_A and becomes Key::A + 3, Key::D. Reordering these runs in Key
  // would break this.
  if (k >= GLFW_KEY_A && k <= GLFW_KEY_Z) return Key(int(Key::A) + (k - GLFW_KEY_A));
  if (k >= GLFW_KEY_0 && k <= GLFW_KEY_9) return Key(int(Key::Digit0) + (k - GLFW_KEY_0));
  if (k >= GLFW_KEY_F1 && k <= GLFW_KEY_F12) return Key(int(Key::F1) + (k - GLFW_KEY_F1));
  switch (k) {
    case GLFW_KEY_SPACE:
      return Key::Space;
    case GLFW_KEY_ENTER:
    // Both Enter keys give the same Key, so the game cannot tell them apart.
    case GLFW_KEY_KP_ENTER:
      return Key::Enter;
    case GLFW_KEY_ESCAPE:
      return Key::Escape;
    case GLFW_KEY_TAB:
      return Key::Tab;
    case GLFW_KEY_BACKSPACE:
      return Key::Backspace;
    case GLFW_KEY_LEFT:
      return Key::Left;
    case GLFW_KEY_RIGHT:
      return Key::Right;
    case GLFW_KEY_UP:
      return Key::Up;
    case GLFW_KEY_DOWN:
      return Key::Down;
    case GLFW_KEY_LEFT_SHIFT:
      return Key::LeftShift;
    case GLFW_KEY_RIGHT_SHIFT:
      return Key::RightShift;
    case GLFW_KEY_LEFT_CONTROL:
      return Key::LeftControl;
    case GLFW_KEY_RIGHT_CONTROL:
      return Key::RightControl;
    default:
      return Key::Unknown;
  }
}

void WindowInput::poll(std::vector<InputEvent>& out) {
  // Must run before takeEvents(), or this frame's events would only arrive a frame later.
  window_.pollEvents();
  for (const WindowEvent& w : window_.takeEvents()) {
    // The pointer stays at its default 0, which is the mouse.
    InputEvent e;
    e.position = w.position;
    switch (w.kind) {
      case WindowEvent::Kind::PointerDown:
      case WindowEvent::Kind::PointerUp:
        if (w.button != 0) continue;  // the game reads the left button (and touches) only
        e.kind = w.kind == WindowEvent::Kind::PointerDown ? InputEvent::Kind::PointerDown
                                                          : InputEvent::Kind::PointerUp;
        break;
      case WindowEvent::Kind::PointerMove:
        e.kind = InputEvent::Kind::PointerMove;
        break;
      case WindowEvent::Kind::KeyDown:
      case WindowEvent::Kind::KeyUp:
        e.key = keyFromGlfw(w.key);
        // `continue` leaves the switch and goes on to the next window event, so nothing is
        // appended for an unread key.
        if (e.key == Key::Unknown) continue;
        e.kind = w.kind == WindowEvent::Kind::KeyDown ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        break;
    }
    out.push_back(e);
  }
}

}  // namespace furrow
