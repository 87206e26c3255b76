#pragma once

#include <array>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

namespace furrow {
class Animator;
class Entity;
class RigidBody;
namespace ui {
class FloatingJoystick;
}
}  // namespace furrow
class PlayerScript;

/// The farmhand's legs and arm: runs while the stick is held and, standing still, throws at the nearest
/// enemy. Holds the throw's power, speed and critical values the loadout gives.
class PlayerMovement : public furrow::Component {
  FURROW_COMPONENT(PlayerMovement)

 public:
  /// Starts with the rest of the farmhand, after the sequencer and before the enemies.
  static constexpr int kStartOrder = -50;

  float bulletSpeed = 20.f;
  int power = 0;
  int basePower = 0;
  float criticalDamageMultiplier = 1.5f;
  float criticalRate = 0.2f;
  float movementSpeed = 7.f;

  furrow::Ref<furrow::Animator> anim;
  int playerSpecialAnim = 8;
  furrow::EntityRef potentialTarget, selectedTarget;
  furrow::Ref<furrow::ui::FloatingJoystick> floatingJoystick;
  std::vector<furrow::EntityRef> shootpoints;
  furrow::TemplateRef groundParticlePrefab;
  furrow::TemplateRef enemyTargetEffect;
  furrow::EntityRef targetEffectRef;

  /// The nearest entity tagged "Enemy", the first found winning ties; nullptr when there is none.
  furrow::Entity* FindNearestEnemy() const;
  void SetThrowPoints();
  void ThrowWeapon();
  void FinishThrow();
  void Shoot(const furrow::Vec3& spPos, const furrow::Quat& spRot);
  void GroundEffect();
  /// The throwing clip plays faster by `amount` (the loadout's attack speed, Bullet Speed Up).
  void ThrowFaster(float amount);
  /// Drops the current target and its marker (the target died).
  void ForgetTarget();

  /// The speed the loadout gives, before Enmity adds to it.
  float OriginalMovementSpeed() const { return originalMovementSpeed; }
  /// The battle scene started without a prepared loadout: a plain farmhand.
  bool PlainLoadout() const { return plainLoadout; }
  /// The stick's direction this frame (zero while it is not held).
  const furrow::Vec3& Direction() const { return direction; }

  void onStart() override;
  void onUpdate() override;
  void onFixedUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  PlayerScript& farmhand() const;
  void UpdateMovementAndAttack();
  /// Puts the farmhand back on the floor where it last stood when it has fallen off it.
  void KeepOnFloor();
  /// Holds a standing farmhand where it stopped against pushes from enemies' bodies.
  void HoldFooting();

  furrow::Vec3 lastFloorPosition{0.f};
  bool hasFloorPosition = false;
  furrow::Vec3 footing{0.f};
  bool hasFooting = false;
  bool plainLoadout = false;
  furrow::EntityRef bullet;
  float firerate = 1.f;
  float shootCountdown = 1.f;
  float originalMovementSpeed = 7.f;
  float timer = 0.f;
  furrow::Vec3 lookDir{0.f};
  float checkTimer = 0.2f, checkCountdown = 0.2f;
  furrow::Vec3 direction{0.f};
  std::array<furrow::Vec3, 3> adjustedShootpointsPosition{};
  std::array<furrow::Quat, 3> adjustedShootpointsRotation{};
  furrow::Ref<furrow::RigidBody> rb;
  int animState = 0;
  float groundEffectTimer = 0.f;
};
