#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace furrow {
class Animator;
class Entity;
}  // namespace furrow

/// A pet of the farmhand (on the pet template's root): follows its anchor on the farmhand, wanders
/// near it, and standing near it turns to the closest enemy and shoots pooled projectiles every half
/// second. The dog shoots once, the cat a furball that explodes on the enemy it hits (and hurts only
/// by the explosion), the crow a burst of three 0.2 s apart.
class PetFollow : public furrow::Component {
  FURROW_COMPONENT(PetFollow)

 public:
  /// The pet's kind, set on the template (dog first, then cat, else crow).
  bool dog = false, cat = false, crow = false;
  /// The anchor on the farmhand that the pet follows.
  furrow::EntityRef gameObjectToFollow;
  /// Within this distance of the anchor the pet stops following.
  float AllowedDistance = 1.f;
  float TargetedDistance = 0.f;
  /// The pet is following in this frame.
  bool outOfAllowedDistance = false;
  /// Following speed, units per second.
  float movSpeed = 8.f;
  /// Seconds between random turns while wandering.
  float turnTime = 1.5f;
  float turnCounter = 0.f;
  /// The muzzle: shots start here and fly away from the pet's centre through it.
  furrow::EntityRef shootpoints;
  bool isAttacking = false;
  float shootCountdown = 0.5f;
  /// Damage of one projectile.
  int power = 0;
  float criticalDamageMultiplier = 1.5f;
  float criticalRate = 0.2f;
  furrow::Ref<furrow::Animator> anim;

  /// The pool the pet's projectiles come from: "dogB", "catB" or "CrowB".
  const std::string& BulletPoolTag() const { return bulletPoolTag; }

  /// The attack clip's release: one shot, and for a crow the rest of its burst.
  void ShootWithAnim();
  void Shoot(furrow::Entity* spTransform);
  /// Turns to the closest enemy and starts an attack when one is due.
  void FindClosestEnemy();
  /// The crow's two further shots, 0.2 s apart.
  furrow::Routine CrowShoot();

  // Set by the farmhand when it creates the pet, and by "Pets Power Up".
  void SetPower(int value) { power = value; }
  void Follow(furrow::Entity* anchor) { gameObjectToFollow = anchor; }
  /// Half its power again, in whole numbers.
  void PowerUp() { power += power / 2; }

  void onStart() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<PetFollow>& ops) {
    ops.add("SetPower", &PetFollow::SetPower);
    ops.add("Follow", &PetFollow::Follow);
    ops.add("PowerUp", &PetFollow::PowerUp);
  }

 private:
  /// Whose shots these are, for the kill counts: the pet of the farmhand's first or second slot.
  bool SecondSlot() const;
  void FollowAnchor(float dt);
  void Wander(float dt);

  std::string bulletPoolTag;
  float move = 0.f;
  furrow::EntityRef bullet;
  float bulletSpeed = 10.f;
  float firerate = 0.5f;
};
