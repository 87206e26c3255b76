#pragma once
/// The size of the drawing surface, shared by the window, the renderer, input and UI layout.
///
/// Screen space, used everywhere in the engine (pointer positions, world-to-screen points, the sprite and
/// text pass): pixels of the framebuffer, origin at the bottom-left corner, +x right, +y up.
///
/// The window keeps the engine's Screen current when it is resized; headless runs set it once from the
/// command line (720 x 1280 by default), so layout and world-to-screen points work without a window.

#include <glm/mat3x3.hpp>

#include "platform/core/math.h"

namespace furrow {

class Engine;

class Screen {
 public:
  /// The portrait size the game opens at and headless runs assume.
  static constexpr int kDefaultWidth = 720;  ///< pixels
  static constexpr int kDefaultHeight = 1280;

  Screen() = default;
  Screen(int width, int height) { setSize(width, height); }

  int width() const { return width_; }
  int height() const { return height_; }
  /// Width and height in pixels.
  Vec2 size() const { return Vec2(float(width_), float(height_)); }
  /// Width divided by height (0.5625 for 720 x 1280).
  float aspect() const { return float(width_) / float(height_); }
  /// Sets the size; values below 1 are taken as 1 (a minimised window has a zero framebuffer).
  void setSize(int width, int height);

 private:
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
};

/// The size of the engine's Screen service, or the default 720 x 1280 when none is registered.
Vec2 screenSize(const Engine& engine);

/// Placement of a box of `size` pixels of a 720 x 1280 screen, centred on anchor x screen + offset and
/// scaled with the screen's height: from the box's own units (origin at its bottom-left corner) to screen
/// pixels. For developer overlays that keep their look at any window size.
glm::mat3 overlayPlacement(const Vec2& screen, const Vec2& anchor, const Vec2& offset, const Vec2& size);

}  // namespace furrow
