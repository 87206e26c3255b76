#pragma once
/// Draws one procedural primitive (mesh.h) with a material at its entity's transform.
///
///   {"type": "MeshRenderer", "mesh": "Sphere",
///    "material": {"color": [1, 0.8, 0.2, 1], "emission": [0.2, 0.15, 0]}, "castShadow": true}
///
/// Renderers of the same primitive are drawn together in one instanced draw call (opaque ones) or in
/// runs of one call (blended ones, sorted back to front), so a busy room costs a handful of calls.

#include <string>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/render/enabled_list.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace furrow {

class MeshRenderer : public Component {
  FURROW_COMPONENT(MeshRenderer)
 public:
  /// The primitive; content names it with "mesh": "Box", "Sphere", ... (mesh.h).
  PrimitiveShape mesh = PrimitiveShape::Box;
  /// Its colour, opacity, lighting and glow.
  Material material;
  /// A soft blob shadow on the ground below the object. Flat shapes (Plane, Disc) and bodies whose top
  /// does not rise above the ground (a floor slab) never cast one; content turns it off for other
  /// ground-level slabs (floors, paths, rugs) so that only what stands on the floor casts a shadow.
  bool castShadow = true;

  /// The enabled renderers of every engine (for the renderer).
  static EnabledList<MeshRenderer>& enabledList();

  ~MeshRenderer() override;
  void onEnable() override;
  void onDisable() override;
  void visitFields(FieldVisitor& v) override;
  std::string validate() const override;

 private:
  template <class>
  friend class EnabledList;
  EnabledSlot enabledSlot_;
  std::string problems_;  // names that matched no primitive, reported by validate()
};

}  // namespace furrow
