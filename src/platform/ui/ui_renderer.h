#pragma once
/// Draws the UI: every active root canvas in sort order, and in it every image and text label in
/// hierarchy order (later on top), through the renderer's sprite and text pass. Scroll views clip their
/// content to their viewport. Add it to the engine before the renderer; headless (no Renderer service)
/// it does nothing.

#include "platform/core/subsystem.h"

namespace furrow {
class Entity;
}

namespace furrow::ui {

class UiRenderer : public Subsystem {
 public:
  /// Before the renderer, so it draws what the UI submitted in the same frame.
  FrameSlot frameSlot() const override { return frame_slots::kUiDrawing; }
  void run(Engine& engine) override;

 private:
  void drawTree(Engine& engine, Entity& e);
};

}  // namespace furrow::ui
