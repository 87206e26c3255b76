#include "player/player_animation.h"

#include "platform/core/entity.h"
#include "player/player_script.h"

void PlayerAnimation::onCreate() {
  furrow::Entity* parent = entity().transform().parent();
  PlayerScript* root = parent ? parent->getComponent<PlayerScript>() : nullptr;
  ps = root;
  player = root != nullptr;
  // The clone's model relays to its own script; that kind of parent is not handled here yet.
}

void PlayerAnimation::ThrowWeapon() {
  if (player)
    if (PlayerScript* p = ps.get()) p->ThrowWeapon();
}

void PlayerAnimation::FinishThrow() {
  if (player)
    if (PlayerScript* p = ps.get()) p->FinishThrow();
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
