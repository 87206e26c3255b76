#pragma once
/// The game's window (GLFW) with its OpenGL ES 3.0 context. Only windowed runs make one: headless runs
/// never touch GLFW or GL. The game has one window; everything runs on the main thread.
///
/// The window keeps an attached Screen (screen.h) at its framebuffer size, toggles fullscreen on F11,
/// and queues pointer and key events for the input layer (input/window_input.h). It does not pace frames
/// (frame_pacer.h) and has no swap interval: the frame pacer keeps the target frame rate.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

struct GLFWwindow;

namespace furrow {

class Screen;

struct WindowSettings {
  /// Size of the window's drawing area in screen coordinates (pixels on ordinary displays).
  int width = 720;
  int height = 1280;
  /// Window title.
  std::string title = "Furrow";
  /// A hidden window renders and reads back like a visible one (tests, benchmarks).
  bool visible = true;
  /// The player may resize the window; it starts on the whole primary monitor.
  bool resizable = true;
  bool fullscreen = false;
  /// Multisampling samples per pixel for smooth edges (0 for none), or kAutomaticSamples: none on a
  /// software renderer, where four samples cost more than the rest of the frame, else kGpuSamples.
  int samples = kAutomaticSamples;
  static constexpr int kAutomaticSamples = -1;
  static constexpr int kGpuSamples = 4;
};

/// Whether a GL_RENDERER string names a software rasteriser (Mesa's llvmpipe or softpipe, or any
/// renderer that calls itself software).
bool isSoftwareRenderer(std::string_view glRenderer);

/// A raw input event of the window, in screen space (pixels, origin bottom-left).
struct WindowEvent {
  /// A mouse button went down or up, the cursor moved, a key went down or up.
  enum class Kind { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp };
  Kind kind = Kind::PointerMove;
  /// Mouse button: 0 left (touches arrive as the left button), 1 right, 2 middle.
  int button = 0;
  /// GLFW key code (KeyDown, KeyUp).
  int key = 0;
  /// Pointer position (pointer events).
  Vec2 position{0.f};
};

class Window {
 public:
  /// Opens the window and makes its GL ES 3.0 context current. nullptr with `error` set when there
  /// is no display or no GL ES 3.0 context can be made.
  static std::unique_ptr<Window> open(const WindowSettings& settings, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// True once the player closed the window (or requestClose was called).
  bool shouldClose() const;
  /// Makes shouldClose() true (the loop then ends after this frame).
  void requestClose();
  /// Handles the window system's events (input, resizing, closing); call once per frame.
  void pollEvents();
  /// Shows the frame drawn since the last swap.
  void swapBuffers();
  /// Makes this window's GL context the current one (only needed with several windows: tools, benchmarks).
  void makeContextCurrent();

  /// Size of the drawing area in pixels.
  glm::ivec2 framebufferSize() const;
  /// Size of the drawing area in the window system's screen coordinates.
  glm::ivec2 windowSize() const;

  bool fullscreen() const { return fullscreen_; }
  /// Switches between the window and the whole primary monitor (F11 does this too).
  void setFullscreen(bool fullscreen);

  /// Keeps `screen` at the framebuffer size from now on (nullptr detaches).
  void attachScreen(Screen* screen);
  /// The input events since the previous call, oldest first.
  std::vector<WindowEvent> takeEvents();

  /// Multisampling samples per pixel the window was asked for (automatic settings resolved).
  int samples() const { return samples_; }
  /// The GL_RENDERER string of the window's context (which rasteriser draws).
  const std::string& rendererName() const { return rendererName_; }

  /// The GLFW window (platform code only).
  GLFWwindow* handle() const { return window_; }

 private:
  Window() = default;
  static void onKey(GLFWwindow* w, int key, int scancode, int action, int mods);
  static void onMouseButton(GLFWwindow* w, int button, int action, int mods);
  static void onCursor(GLFWwindow* w, double x, double y);
  static void onFramebufferSize(GLFWwindow* w, int width, int height);
  Vec2 cursorToScreen(double x, double y) const;

  GLFWwindow* window_ = nullptr;
  Screen* screen_ = nullptr;
  std::vector<WindowEvent> events_;
  bool fullscreen_ = false;
  int samples_ = 0;
  std::string rendererName_;
  glm::ivec4 windowedRect_{0};  // position and size to return to from fullscreen
};

/// A cursor position in window coordinates (origin top-left, y down) as a screen-space point (pixels,
/// origin bottom-left, y up), for a window of `windowSize` with a framebuffer of `framebufferSize`.
Vec2 windowToScreen(const Vec2& cursor, const glm::ivec2& windowSize, const glm::ivec2& framebufferSize);

}  // namespace furrow
