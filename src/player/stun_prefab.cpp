/*
 * Adds up game time, turns on each unpaused frame, and destroys its entity past 0.75 seconds.
 */
#include "player/stun_prefab.h"

#include "platform/core/engine.h"
#include "platform/core/entity.h"

void StunPrefab::onUpdate() {
  stunDuration += engine().time().deltaTime();
  if (stunDuration > 0.75f) engine().destroy(&entity());
  if (engine().time().deltaTime() > 0.f) transform().rotate(furrow::Vec3(0.f, 10.f, 0.f));
}
