/*
 * Adds up scaled time and destroys its entity at `lifetime`.
 */
#include "player/effect_timer.h"

#include "platform/core/engine.h"
#include "platform/core/entity.h"

void EffectTimer::onUpdate() {
  age += engine().time().deltaTime();
  if (age >= lifetime) engine().destroy(&entity());
}
