#include "enemies/mechanized_bee_laser.h"

#include "enemies/enemy_ranged.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "player/player_script.h"

using furrow::Vec3;

void MechanizedBeeLaser::onTriggerEnter(const furrow::TriggerEvent& e) {
  if (canDoDamage && IsFarmhand(e)) playerInside = true;
}

void MechanizedBeeLaser::onTriggerExit(const furrow::TriggerEvent& e) {
  if (!IsFarmhand(e)) return;
  playerInside = false;
  UpdateDanger();
}

bool MechanizedBeeLaser::CoversFarmhand() const {
  const auto* box = dynamic_cast<const furrow::BoxCollider*>(coll.get());
  if (!PlayerScript::player || !box) return PlayerScript::player != nullptr;
  // The beam lies flat: its local x is its width, y its length and z its height, which is left out.
  const Vec3 p =
      box->entity().transform().inverseTransformPoint(PlayerScript::player->transform().position());
  const Vec3 d = glm::abs(p - box->center());
  return d.x <= box->size().x * 0.5f && d.y <= box->size().y * 0.5f;
}

void MechanizedBeeLaser::onUpdate() {
  if (!playerInside) return;
  if (!CoversFarmhand()) {
    playerInside = false;  // it left, even if the leaving went unheard
    UpdateDanger();
    return;
  }
  PlayerScript::player->TakeDamage(damage, &entity());
}

void MechanizedBeeLaser::visitFields(furrow::FieldVisitor& v) {
  v.state("bee", er);
  v.field("coll", coll);
  v.state("canDoDamage", canDoDamage);
  v.state("playerInside", playerInside);
  v.state("damage", damage);
}
