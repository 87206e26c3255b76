#pragma once
/// A text label in a UI rectangle.
///
///   {"type": "Text", "text": "LVL 3", "fontSize": 64, "alignment": "MiddleCenter", "color": "#ffffff"}

#include <string>

#include "platform/render/text_layout.h"
#include "platform/ui/graphic.h"

namespace furrow::ui {

class Text : public Graphic {
  FURROW_COMPONENT(Text)
 public:
  enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
  };

  Text() { raycastTarget = false; }

  std::string text;
  /// Font resource path; empty for the game's default font.
  std::string font;
  /// Em size in canvas units.
  float fontSize = 60.f;
  Alignment alignment = Alignment::MiddleCenter;
  /// "Wrap" breaks lines at the rectangle's width; "Overflow" lets them run past it.
  HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
  /// "Truncate" drops lines that do not fit the height; "Overflow" keeps them.
  VerticalOverflow verticalOverflow = VerticalOverflow::Overflow;
  /// Shrinks or grows the size (between minSize and maxSize) to fit the rectangle.
  bool bestFit = false;
  float minSize = 20.f;
  float maxSize = 80.f;
  float lineSpacing = 1.f;
  /// A border of `outlineWidth` canvas units drawn around every letter in `outlineColor`, under the
  /// letters: keeps a label readable over a bright scene. Its opacity follows the label's (fades with
  /// it). Width 0 or an outline opacity of 0: none.
  Color outlineColor{0.f, 0.f, 0.f, 0.f};
  float outlineWidth = 0.f;

  /// True when an outline is drawn.
  bool hasOutline() const { return outlineWidth > 0.f && outlineColor.a > 0.f; }

  void setText(std::string t) { text = std::move(t); }
  /// The layout style of this label.
  TextStyle style() const;
  void visitFields(FieldVisitor& v) override;
  std::string validate() const override { return problems_; }

 private:
  std::string problems_;
};

}  // namespace furrow::ui
