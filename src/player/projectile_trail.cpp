/*
 * Restarts the particle systems under a projectile whenever it is enabled, clearing old particles
 * before playing.
 */
#include "player/projectile_trail.h"

#include <vector>

#include "platform/core/entity.h"
#include "platform/render/particle_system.h"

void ProjectileTrail::onEnable() {
  std::vector<furrow::ParticleSystem*> trails;
  entity().getComponentsInChildren(trails, true);
  for (furrow::ParticleSystem* t : trails) {
    t->clear();
    t->play();
  }
}
