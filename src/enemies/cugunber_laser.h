#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

namespace furrow {
class Collider;
}
class DangerArea;
class EnemyRanged;

/// The beam a trajectory marker turns into: it lies over the marker's strip and hurts the farmhand
/// once each time it steps in while the damage window is open. Its clip closes the window
/// (`DisableDamage`) and then removes marker and beam (`DestroySelf`). The marker's danger mark stays on
/// for as long as the beam can hurt.
class CugunberLaser : public furrow::Component {
  FURROW_COMPONENT(CugunberLaser)

 public:
  furrow::Ref<furrow::Collider> coll;

  /// Ends the damage window.
  void DisableDamage();
  /// Removes the marker, and with it the beam.
  void DestroySelf();

  bool CanDoDamage() const { return canDoDamage; }
  int Damage() const { return damage; }

  void onCreate() override;
  void onTriggerEnter(const furrow::TriggerEvent& e) override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<CugunberLaser>& ops) {
    ops.add("DisableDamage", &CugunberLaser::DisableDamage);
    ops.add("DestroySelf", &CugunberLaser::DestroySelf);
  }

 protected:
  /// Whether the trigger event came from the farmhand.
  static bool IsFarmhand(const furrow::TriggerEvent& e);
  /// Whether the beam can still hurt the farmhand.
  virtual bool StillDangerous() const { return canDoDamage; }
  /// The marker's danger mark follows StillDangerous.
  void UpdateDanger();

  furrow::Ref<DangerArea> danger;
  furrow::Ref<EnemyRanged> er;
  bool canDoDamage = true;
  int damage = 0;
};
