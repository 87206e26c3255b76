/*
 * Computes the combined opacity that decides blending, and names the material's fields for a
 * visitor.
 */
#include "platform/render/material.h"

#include <algorithm>

namespace furrow {

float Material::finalOpacity() const {
  return std::clamp(color.a * opacity, 0.f, 1.f);
}

void Material::visitFields(FieldVisitor& v) {
  v.field("color", color);
  v.field("opacity", opacity);
  v.field("lit", lit);
  v.field("emission", emission);
}

}  // namespace furrow
