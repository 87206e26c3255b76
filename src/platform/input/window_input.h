#pragma once
/// Input from the game window: the left mouse button (touches reach GLFW as the left button) as
/// pointer 0, the cursor's movement, and the keys of key.h. Polling it also handles the window
/// system's events, so the frame loop need not call Window::pollEvents.

#include "platform/input/input_source.h"

namespace furrow {

class Window;

class WindowInput : public InputSource {
 public:
  /// Reads `window`'s events; the window must outlive this source.
  explicit WindowInput(Window& window) : window_(window) {}
  void poll(std::vector<InputEvent>& out) override;

 private:
  Window& window_;
};

/// The Key of a GLFW key code (Key::Unknown for keys the game does not read).
Key keyFromGlfw(int glfwKey);

}  // namespace furrow
