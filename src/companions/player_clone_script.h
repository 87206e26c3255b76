#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

namespace furrow {
class Animator;
class Entity;
}  // namespace furrow

/// The farmhand's clone, left where a clone projectile killed an enemy: it stands, turns to the
/// nearest enemy, throws the farmhand's projectile once a second at `power` (half the killing blow,
/// never critical) and is gone after six seconds.
class PlayerCloneScript : public furrow::Component {
  FURROW_COMPONENT(PlayerCloneScript)

 public:
  float bulletSpeed = 20.f;
  /// Damage of each throw; set when the clone is made.
  int power = 0;
  furrow::Ref<furrow::Animator> anim;
  furrow::EntityRef potentialTarget, selectedTarget;
  /// Muzzles; the first one is used.
  std::vector<furrow::EntityRef> shootpoints;

  /// The nearest entity tagged "Enemy" (the first found wins a tie), or nullptr.
  furrow::Entity* FindNearestEnemy() const;
  void Shoot(furrow::Entity* spTransform);
  /// The throw clip's release, relayed from the model.
  void ThrowWeapon();
  /// The end of the throw clip: back to idle when there is nothing to throw at.
  void FinishThrow();
  void SetPower(int value) { power = value; }
  /// Seconds the clone has stood.
  float Age() const { return timerCounter; }

  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<PlayerCloneScript>& ops) {
    ops.add("ThrowWeapon", &PlayerCloneScript::ThrowWeapon);
    ops.add("FinishThrow", &PlayerCloneScript::FinishThrow);
    ops.add("SetPower", &PlayerCloneScript::SetPower);
  }

 private:
  furrow::EntityRef bullet;
  float firerate = 1.f;
  float shootCountdown = 1.f;
  furrow::Vec3 lookDir{0.f, 0.f, 1.f};
  float checkTimer = 0.1f;
  float checkCountdown = 0.1f;
  float timerCounter = 0.f;
  float timerLimit = 6.f;
};
