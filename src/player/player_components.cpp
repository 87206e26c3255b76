#include "player/player_components.h"

#include "platform/core/component_registry.h"
#include "player/bullet_script.h"
#include "player/cheese_shield_pivot.h"
#include "player/explosion_bullet.h"
#include "player/player_script.h"

void registerPlayerComponents(furrow::ComponentRegistry& registry) {
  registry.add<PlayerScript>();
  registry.add<BulletScript>();
  registry.add<ExplosionBullet>();
  registry.add<CheeseShieldPivot>();
}
