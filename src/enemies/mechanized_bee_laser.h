#pragma once

#include "enemies/cugunber_laser.h"

/// The mechanized bee's beam: while its damage window is open, the farmhand who steps in is marked as
/// inside, and it hurts the farmhand every frame until the farmhand leaves (the farmhand's own
/// invulnerability spaces the hits). Closing the window keeps new steps in from counting, not one who
/// is already inside. A farmhand found outside the beam's box counts as gone, whatever the trigger's
/// word: a beam never hurts beside itself.
class MechanizedBeeLaser : public CugunberLaser {
  FURROW_COMPONENT(MechanizedBeeLaser)

 public:
  bool PlayerInside() const { return playerInside; }
  /// Whether the farmhand's feet lie within the beam's box along the floor (its height aside).
  bool CoversFarmhand() const;

  void onUpdate() override;
  void onTriggerEnter(const furrow::TriggerEvent& e) override;
  void onTriggerExit(const furrow::TriggerEvent& e) override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<MechanizedBeeLaser>& ops) {
    ops.add("DisableDamage", &MechanizedBeeLaser::DisableDamage);
    ops.add("DestroySelf", &MechanizedBeeLaser::DestroySelf);
  }

 private:
  bool StillDangerous() const override { return canDoDamage || playerInside; }

  bool playerInside = false;
};
