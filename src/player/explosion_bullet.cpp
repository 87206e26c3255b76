/*
 * Adds up scaled time and destroys the explosion's entity at `lifetime`.
 */
#include "player/explosion_bullet.h"

#include "platform/core/engine.h"
#include "platform/core/entity.h"

void ExplosionBullet::onUpdate() {
  age += engine().time().deltaTime();
  if (age >= lifetime) engine().destroy(&entity());
}
