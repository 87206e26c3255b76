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

  void setText(std::string t) { text = std::move(t); }
  /// The layout style of this label.
  TextStyle style() const;
  void visitFields(FieldVisitor& v) override;
  std::string validate() const override { return problems_; }

 private:
  std::string problems_;
};

}  // namespace furrow::ui
