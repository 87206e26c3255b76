#pragma once
/// The look of a mesh or a decal surface, as a record inside the component's fields:
///   "material": {"color": [0.9, 0.2, 0.15, 1], "opacity": 1, "lit": true, "emission": [0, 0, 0]}

#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

namespace furrow {

struct Material {
  /// Base colour, RGBA in [0, 1]; its alpha multiplies `opacity`.
  Color color{1.f, 1.f, 1.f, 1.f};
  /// Opacity in [0, 1] (fade decals and ghosts with it); below 1 the surface is drawn blended.
  float opacity = 1.f;
  /// Lit by the directional and ambient light; unlit surfaces show `color` as it is.
  bool lit = true;
  /// RGB added after lighting: the surface glows in its own light (coins, crystals, telegraphs).
  Vec3 emission{0.f};

  /// color.a x opacity, clamped to [0, 1].
  float finalOpacity() const;
  /// True when the surface needs blending (final opacity below 1).
  bool isTransparent() const { return finalOpacity() < 0.999f; }
  /// The fields as content names them.
  void visitFields(FieldVisitor& v);
};

}  // namespace furrow
