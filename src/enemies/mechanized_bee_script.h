#pragma once

#include "enemies/enemy_ranged.h"

/// The mechanized bee: a trajectory thrower whose damage grows with chapter x stage, whose body hurts
/// nothing (and whose rush ends only when its time is up), and whose beams keep hurting while the
/// farmhand stands in them. `thrown` counts each marker or projectile, so a fan makes a burst count on.
class MechanizedBeeScript : public EnemyRanged {
  FURROW_COMPONENT(MechanizedBeeScript)

 public:
  /// damage + round(chapter x stage x 5 x 0.5), ties to even, for a damage of at least 1.
  static int ScaleBeeDamage(int damage, int chapter, int stage);

  int Thrown() const { return thrown; }

  void onCollisionEnter(const furrow::CollisionEvent&) override {}

  static void declareOperations(furrow::OperationList<MechanizedBeeScript>& ops) {
    ops.add("ThrowBullet", &MechanizedBeeScript::ThrowBullet);
    ops.add("EndThrow", &MechanizedBeeScript::EndThrow);
  }

 protected:
  int ScaledDamage(int templateDamage, int chapter, int stage) const override {
    return ScaleBeeDamage(templateDamage, chapter, stage);
  }
  bool HurtsByTouch() const override { return false; }
  /// Only the marker that fills the burst's count holds the pose.
  bool HoldsPoseForMarker() const override { return thrown == numberOfContinuousThrows; }
  bool CountsEachProjectile() const override { return true; }
};
