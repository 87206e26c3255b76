#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/routine.h"

namespace furrow {
class Animator;
}

/// A bomber's bomb: shows its danger circle at once, waits `timeToExplode` seconds while the circle
/// fills up, fades the circle out in a tenth of a second and blows, hurting the farmhand if it is in
/// the circle at that moment (once). The explosion clip's end removes it.
///
/// Its damage is the `damage` of an EnemyBulletScript on the same entity, set on the template and kept
/// switched off there (a projectile that is switched off takes itself away): the bomb never flies. The
/// bomb's trigger sphere is sized to `radius`, so the circle shows exactly where the farmhand's body
/// is caught, and its DangerArea marks the circle until the blast.
class BombScript : public furrow::Component {
  FURROW_COMPONENT(BombScript)

 public:
  /// Before the EnemyBulletScript beside it would start.
  static constexpr int kStartOrder = -10;

  float radius = 2.5f;
  float timeToExplode = 4.f;
  /// The flat danger disc: its local scale becomes (2 radius, 0.01, 2 radius); every decal under it
  /// fades out before the blast.
  furrow::EntityRef radiusTransform;
  /// Optional: a decal under the disc that grows from nothing to the full circle as the fuse burns.
  furrow::EntityRef fill;

  int Damage() const { return damage; }
  bool PlayerInRadius() const { return playerInRadius; }
  /// True once the bomb has blown.
  bool Exploded() const { return exploded; }

  /// Event at the end of the explosion clip.
  void DestroyBomb();

  void onStart() override;
  void onUpdate() override;
  void onTriggerEnter(const furrow::TriggerEvent& e) override;
  void onTriggerExit(const furrow::TriggerEvent& e) override;
  void visitFields(furrow::FieldVisitor& v) override;
  std::string validate() const override;

  static void declareOperations(furrow::OperationList<BombScript>& ops) {
    ops.add("DestroyBomb", &BombScript::DestroyBomb);
  }

 private:
  furrow::Routine FadeTo(float targetOpacity, float duration);
  void Blow();

  float countdown = 0.f;
  bool playerInRadius = false;
  int damage = 0;
  bool exploded = false;
  furrow::Ref<furrow::Animator> anim;
};
