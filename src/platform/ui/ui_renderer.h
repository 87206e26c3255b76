#pragma once
/// Draws the UI: every active root canvas in sort order, and in it every image and text label in
/// hierarchy order (later on top), through the renderer's sprite and text pass. Scroll views clip their
/// content to their viewport. It runs in the render phase before the renderer; headless (no Renderer
/// service) it does nothing, not even layout.

#include "platform/core/subsystem.h"

namespace furrow {
class Entity;
}

namespace furrow::ui {

class UiRenderer : public Subsystem {
 public:
  /// Ranked before the renderer, so what the UI submits is drawn the same frame.
  FrameSlot frameSlot() const override { return frame_slots::kUiDrawing; }
  void run(Engine& engine) override;

 private:
  void drawTree(Engine& engine, Entity& e);
};

}  // namespace furrow::ui
