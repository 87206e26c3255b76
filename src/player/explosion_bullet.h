#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// An explosion (of an explosive projectile's kill, or of the cat pet's projectile): enemies inside
/// its trigger take `damage`, tagged "Explosion".
class ExplosionBullet : public furrow::Component {
  FURROW_COMPONENT(ExplosionBullet)

 public:
  int damage = 0;

  void visitFields(furrow::FieldVisitor& v) override { v.field("damage", damage); }
};
