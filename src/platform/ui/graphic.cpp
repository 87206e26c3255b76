/*
 * Binds the fields of images and labels for visitors, and splits a label's single alignment value
 * into the horizontal and vertical parts of a TextStyle. Image and Text each pass their own
 * problems_ string to enumField for the fields stored as names, and Image::validate returns that
 * string.
 */
#include "platform/ui/graphic.h"

#include <algorithm>

#include "platform/core/entity.h"
#include "platform/core/enum_field.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace furrow::ui {

RectTransform* Graphic::rectTransform() const {
  // Looked up again on each call; raycastAll skips a graphic for which this is null.
  return entity().getComponent<RectTransform>();
}

void Image::setFillAmount(float f) {
  fillAmount = std::clamp(f, 0.f, 1.f);
}

void Image::visitFields(FieldVisitor& v) {
  // Emptied first so that text from an earlier visit does not outlast the values it was about.
  problems_.clear();
  visitGraphicFields(v);
  v.field("sprite", sprite);
  enumField(v, "imageType", imageType, kImageTypeNames, problems_);
  enumField(v, "fillMethod", fillMethod, kFillMethodNames, problems_);
  v.field("fillOrigin", fillOrigin);
  v.field("fillAmount", fillAmount);
  v.field("fillClockwise", fillClockwise);
}

TextStyle Text::style() const {
  TextStyle s;
  s.size = fontSize;
  // The nine alignments form a grid numbered row by row, three to a row: the remainder by 3 is the
  // column and the quotient is the row. For example 5 gives column 2 and row 1, which is right and
  // middle.
  const int a = int(alignment);
  s.horizontal = a % 3 == 0   ? HorizontalAlign::Left
                 : a % 3 == 1 ? HorizontalAlign::Center
                              : HorizontalAlign::Right;
  s.vertical = a / 3 == 0 ? VerticalAlign::Top : a / 3 == 1 ? VerticalAlign::Middle : VerticalAlign::Bottom;
  s.horizontalOverflow = horizontalOverflow;
  s.verticalOverflow = verticalOverflow;
  s.bestFit = bestFit;
  s.minSize = minSize;
  s.maxSize = maxSize;
  s.lineSpacing = lineSpacing;
  return s;
}

void Text::visitFields(FieldVisitor& v) {
  // Listed row by row from the top, the same numbering style() takes apart, so the order of these
  // names must not change on its own.
  static constexpr std::array<std::string_view, 9> kAlign = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                             "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                             "LowerLeft",  "LowerCenter",  "LowerRight"};
  static constexpr std::array<std::string_view, 2> kH = {"Wrap", "Overflow"};
  static constexpr std::array<std::string_view, 2> kV = {"Truncate", "Overflow"};
  problems_.clear();
  visitGraphicFields(v);
  v.field("text", text);
  v.field("font", font);
  v.field("fontSize", fontSize);
  enumField(v, "alignment", alignment, kAlign, problems_);
  enumField(v, "horizontalOverflow", horizontalOverflow, kH, problems_);
  enumField(v, "verticalOverflow", verticalOverflow, kV, problems_);
  v.field("bestFit", bestFit);
  v.field("minSize", minSize);
  v.field("maxSize", maxSize);
  v.field("lineSpacing", lineSpacing);
  v.field("outlineColor", outlineColor);
  v.field("outlineWidth", outlineWidth);
}

}  // namespace furrow::ui
