#include "player/player_animation.h"

#include "platform/core/entity.h"
#include "player/player_script.h"

void PlayerAnimation::onCreate() {
  furrow::Entity* parent = entity().transform().parent();
  PlayerScript* root = parent ? parent->getComponent<PlayerScript>() : nullptr;
  ps = root;
  player = root != nullptr;
}

void PlayerAnimation::ThrowWeapon() {
  if (player) {
    if (PlayerScript* p = ps.get()) p->ThrowWeapon();
  } else {
    RelayToParent("ThrowWeapon");
  }
}

void PlayerAnimation::FinishThrow() {
  if (player) {
    if (PlayerScript* p = ps.get()) p->FinishThrow();
  } else {
    RelayToParent("FinishThrow");
  }
}

void PlayerAnimation::RelayToParent(std::string_view operation) {
  // The farmhand's clone wears the same model (under an entity that sets it on the ground); its own
  // script (of the companions), the nearest above the model that takes the event, throws.
  for (furrow::Entity* up = entity().transform().parent(); up; up = up->transform().parent())
    if (up->invoke(operation) > 0) return;
}

void PlayerAnimation::SetThrowPoints() {
  if (PlayerScript* p = ps.get()) p->SetThrowPoints();
}

void PlayerAnimation::ShowEnd() {
  if (PlayerScript* p = ps.get()) p->ShowEnd();
}

void PlayerAnimation::visitFields(furrow::FieldVisitor& v) {
  v.state("player", player);
  v.state("ps", ps);
}
