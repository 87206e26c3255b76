#pragma once
/// A line (or a few) of text at a fixed place on the screen, drawn with the sprite and text pass: for
/// sandboxes and developer read-outs. Game screens use the UI toolkit's labels instead. Nothing is
/// drawn headless. Sizes and offsets are pixels of a 720 x 1280 screen, scaled with the screen's height.
///
///   {"type": "OverlayText", "text": "Hello", "fontSize": 48, "anchor": [0.5, 1], "offset": [0, -80],
///    "size": [680, 100], "horizontalAlign": "Center", "color": [1, 1, 1, 1]}

#include <string>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"
#include "platform/render/text_layout.h"

namespace furrow {

class OverlayText : public Component {
  FURROW_COMPONENT(OverlayText)
 public:
  /// What it says (UTF-8; '\n' breaks lines).
  std::string text;
  /// Font resource path (font_library.h).
  std::string font = "Fonts/DejaVuSans";
  /// Em size in pixels (of a 1280-pixel-high screen).
  float fontSize = 40.f;
  /// Colour and opacity of the letters.
  Color color{1.f};
  /// The text box, `size` pixels, is centred on the screen point anchor x screen size + offset; anchor
  /// (0, 0) is the bottom-left corner of the screen, (1, 1) the top-right.
  Vec2 anchor{0.5f, 0.5f};
  Vec2 offset{0.f};
  Vec2 size{600.f, 100.f};
  /// "Left", "Center", "Right" and "Top", "Middle", "Bottom".
  HorizontalAlign horizontalAlign = HorizontalAlign::Center;
  VerticalAlign verticalAlign = VerticalAlign::Middle;
  /// A soft drop shadow keeps text readable over a bright scene (opacity 0: none).
  Color shadowColor{0.f, 0.f, 0.f, 0.35f};
  Vec2 shadowOffset{2.f, -3.f};

  void onLateUpdate() override;
  void visitFields(FieldVisitor& v) override;
  std::string validate() const override { return problems_; }

 private:
  std::string problems_;
};

}  // namespace furrow
