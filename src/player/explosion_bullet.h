#pragma once

#include "battle/run_kills.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// An explosion (of an explosive projectile's kill, or of the cat pet's projectile): enemies inside
/// its trigger take `damage`, tagged "Explosion". It clears away after `lifetime` seconds.
class ExplosionBullet : public furrow::Component {
  FURROW_COMPONENT(ExplosionBullet)

 public:
  int damage = 0;
  /// Whose projectile made it (set by its creator): a kill by it counts as theirs.
  Thrower thrower = Thrower::Farmhand;
  /// Seconds of scaled time the explosion stays.
  float lifetime = 0.35f;

  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override {
    v.field("damage", damage);
    v.state("thrower", thrower);
    v.field("lifetime", lifetime);
    v.state("age", age);
  }

 private:
  float age = 0.f;
};
