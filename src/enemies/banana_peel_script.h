#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

namespace furrow {
class Animator;
class Collider;
}  // namespace furrow

/// A banana peel that a cursed banana summons under the farmhand: its marker shows the blast area for
/// the whole delay, then the "explode" clip blows it (`DealDamageToPlayer` hurts a farmhand standing
/// inside the box of `coll`) and ends it (`FinishSummon` sets a living summoner idle and removes the
/// peel). The marker is a square as wide as the box, so it shows exactly what the blast covers; the box
/// is sized to `radius` when the peel starts, and the DangerArea marks the peel until the blast.
class BananaPeelScript : public furrow::Component {
  FURROW_COMPONENT(BananaPeelScript)

 public:
  float radius = 1.5f;
  float timeToExplode = 1.5f;
  int damage = 0;
  /// Its box is the blast area (only its bounds are read).
  furrow::Ref<furrow::Collider> coll;
  furrow::EntityRef summoner;
  /// The flat danger marker: its local scale becomes (2 radius, 2 radius, 1).
  furrow::EntityRef radiusTransform;
  /// Optional: a decal under the marker that grows from nothing to the whole marker over the delay.
  furrow::EntityRef fill;

  /// True while the farmhand's position lies inside the blast box.
  bool FarmhandInside() const;
  bool Exploding() const { return exploding; }

  /// Event at the blast in the explosion clip.
  void DealDamageToPlayer();
  /// Event at the end of the clip.
  void FinishSummon();

  void onStart() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<BananaPeelScript>& ops) {
    ops.add("DealDamageToPlayer", &BananaPeelScript::DealDamageToPlayer);
    ops.add("FinishSummon", &BananaPeelScript::FinishSummon);
  }

 private:
  float countdown = 0.f;
  bool exploding = false;
  furrow::Ref<furrow::Animator> anim;
};
