#pragma once
/// The root of a UI: a screen overlay drawn over the 3D scene, in canvas units scaled to the window.
///
/// UI numbers are authored on a 1440 x 2960 reference canvas. The canvas scales that to the screen by
/// matching the width (matchWidthOrHeight 0), the height (1), or a geometric blend in between; the
/// canvas size in units is then the screen size divided by the scale factor. Canvases draw and take
/// pointer events in order of sortOrder (higher on top). The canvas entity needs a RectTransform too;
/// the canvas places it at the centre of the screen, covering it.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

namespace furrow::ui {

class Canvas : public Component {
  FURROW_COMPONENT(Canvas)
 public:
  int sortOrder = 0;
  Vec2 referenceResolution{1440.f, 2960.f};
  /// 0 matches the width, 1 the height.
  float matchWidthOrHeight = 0.f;

  /// Screen pixels per canvas unit.
  float scaleFactor() const;
  /// The canvas size in canvas units.
  Vec2 canvasSize() const;
  /// A screen point (pixels, origin bottom-left) in canvas units relative to the canvas centre.
  Vec2 screenToCanvas(Vec2 screen) const;
  /// Places the canvas over the screen and every UI rectangle below it where its anchors say.
  void layout();

  void onEnable() override { layout(); }
  void visitFields(FieldVisitor& v) override;

 private:
  /// The scale on a screen of `screen` pixels.
  float scaleFor(Vec2 screen) const;
  /// The last scale worked out and what it was worked out from: every rectangle's layout asks for it,
  /// and the screen and settings rarely change.
  struct ScaleMemo {
    Vec2 screen{-1.f};
    Vec2 reference{-1.f};
    float match = -1.f;
    float scale = 1.f;
  };
  mutable ScaleMemo scaleMemo_;
};

/// The active root canvases, lowest sort order first (equal orders by creation): the order they are
/// drawn in, the reverse of the order they take pointer events in.
std::vector<Canvas*> activeRootCanvases(const Engine& engine);

}  // namespace furrow::ui
