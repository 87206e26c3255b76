#include "player/player_script.h"

#include "platform/core/entity.h"

// Placeholder bodies; the controller is being written.
furrow::Entity* PlayerScript::FindNearestEnemy() const { return nullptr; }
void PlayerScript::SetThrowPoints() {}
void PlayerScript::ThrowWeapon() {}
void PlayerScript::FinishThrow() {}
void PlayerScript::Shoot(const furrow::Vec3&, const furrow::Quat&) {}
void PlayerScript::GroundEffect() {}
void PlayerScript::onCreate() { player = this; }
void PlayerScript::onStart() {}
void PlayerScript::onUpdate() {}
void PlayerScript::onFixedUpdate() {}
void PlayerScript::onLateUpdate() {}
void PlayerScript::onDestroy() {
  if (player == this) player = nullptr;
}
void PlayerScript::onTriggerEnter(const furrow::TriggerEvent&) {}
void PlayerScript::visitFields(furrow::FieldVisitor&) {}
void PlayerScript::UpdateMovementAndAttack() {}
