#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

namespace furrow {
class Collider;
}

/// A puddle of goo that an enemy projectile leaves where the farmhand stood: it takes the projectile's
/// damage and the projectile's place, hurts the farmhand standing in its box for half that damage
/// (whole numbers), and dries up after `lifespan` seconds. Puddles vary a little in size.
class DamagingGooScript : public furrow::Component {
  FURROW_COMPONENT(DamagingGooScript)

 public:
  /// Its box is the puddle (only its bounds are read: it may be switched off).
  furrow::Ref<furrow::Collider> coll;
  int damage = 0;
  float lifespan = 5.f;

  /// True while the farmhand's position lies inside the puddle's box.
  bool FarmhandInside() const;

  void onStart() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;
};
