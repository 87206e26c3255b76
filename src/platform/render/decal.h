#pragma once
/// A flat marker drawn on the surface under it: danger circles, splash areas, trajectory arrows. The
/// decal is a unit square (-0.5..0.5) in its entity's local XY plane, like a quad, so a marker lies on
/// the ground with the rotation (90, 0, 0) and a marker of radius r has the scale (2r, 2r, 1). It is
/// unlit, blended over what is below it (never hidden in the ground it lies on), and fades with
/// `material.opacity`.
///
///   {"type": "Decal", "shape": "Ring", "ringWidth": 0.12, "material": {"color": [1, 0.2, 0.1, 0.8]}}

#include <string>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/render/enabled_list.h"
#include "platform/render/material.h"

namespace furrow {

/// The marker's outline on its square.
enum class DecalShape {
  Disc,    ///< filled circle touching the square's edges
  Ring,    ///< circle outline, `ringWidth` thick
  Square,  ///< the whole square
  Arrow,   ///< arrow pointing along local +Y (forward once laid flat)
};

class Decal : public Component {
  FURROW_COMPONENT(Decal)
 public:
  /// Named in content as "Disc", "Ring", "Square" or "Arrow".
  DecalShape shape = DecalShape::Disc;
  /// Colour and opacity; `lit` and `emission` are ignored (markers keep their colour in any light).
  Material material{.color = {1.f, 0.25f, 0.15f, 0.75f}};
  /// Ring thickness as a fraction of the radius (Ring only).
  float ringWidth = 0.15f;
  /// Width of the soft edge as a fraction of the radius.
  float softness = 0.06f;

  /// The enabled decals of every engine (for the renderer).
  static EnabledList<Decal>& enabledList();

  ~Decal() override;
  void onEnable() override;
  void onDisable() override;
  void visitFields(FieldVisitor& v) override;
  std::string validate() const override;

 private:
  template <class>
  friend class EnabledList;
  EnabledSlot enabledSlot_;
  std::string problems_;  // names that matched no shape, reported by validate()
};

}  // namespace furrow
