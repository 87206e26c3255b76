#pragma once
/// An image from the sprite atlas at a fixed place on the screen, drawn with the sprite and text pass:
/// for sandboxes and developer read-outs. Game screens use the UI toolkit's images instead. Nothing is
/// drawn headless. Sizes and offsets are pixels of a 720 x 1280 screen, scaled with the screen's height.
///
///   {"type": "OverlayImage", "sprite": "Builtin/Panel", "imageType": "Sliced", "anchor": [0.5, 1],
///    "offset": [0, -80], "size": [680, 120], "color": [0.1, 0.2, 0.3, 0.6]}

#include <string>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"
#include "platform/render/sprite_geometry.h"

namespace furrow {

class OverlayImage : public Component {
  FURROW_COMPONENT(OverlayImage)
 public:
  /// Sprite resource path (sprite_library.h); empty for a plain rectangle.
  std::string sprite;
  /// Tint and opacity.
  Color color{1.f};
  /// Placement as in OverlayText: a box of `size` pixels centred on anchor x screen size + offset.
  Vec2 anchor{0.5f, 0.5f};
  Vec2 offset{0.f};
  Vec2 size{100.f, 100.f};
  /// "Simple", "Sliced" or "Filled"; fills by "Horizontal", "Vertical" or "Radial360" (sprite_geometry.h).
  ImageType imageType = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1.f;
  bool fillClockwise = true;

  void onLateUpdate() override;
  void visitFields(FieldVisitor& v) override;
  std::string validate() const override { return problems_; }

 private:
  std::string problems_;
};

}  // namespace furrow
