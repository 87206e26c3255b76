#pragma once
/// What UI elements that draw have in common: a colour and whether the pointer can hit them.

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

namespace furrow::ui {

class RectTransform;

class Graphic : public Component {
 public:
  Color color{1.f};
  /// Hit by the pointer (presses, clicks, drags and the "under the pointer" query).
  bool raycastTarget = true;

  /// Multiplied into the colour when drawn; set by a button's pressed and disabled looks.
  Color tint() const { return tint_; }
  void setTint(Color c) { tint_ = c; }
  /// The colour as drawn.
  Color drawColor() const { return color * tint_; }
  /// The element's rectangle (on the same entity), or nullptr.
  RectTransform* rectTransform() const;

  void visitGraphicFields(FieldVisitor& v) {
    v.field("color", color);
    v.field("raycastTarget", raycastTarget);
  }

 private:
  Color tint_{1.f};
};

}  // namespace furrow::ui
