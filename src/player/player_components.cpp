/*
 * Hands the farmhand's component types to the registry it is given, with one add call for each
 * type. Each call names its type as a template argument, which is why every component's header is
 * included above. A new component of this kind needs both its include and its add call here.
 */
#include "player/player_components.h"

#include "platform/core/component_registry.h"
#include "player/bullet_script.h"
#include "player/coin_behaviour.h"
#include "player/cheese_shield_pivot.h"
#include "player/enemy_target_rotate.h"
#include "player/explosion_bullet.h"
#include "player/invulnerable_blink.h"
#include "player/player_animation.h"
#include "player/player_abilities.h"
#include "player/player_bullet_rotate.h"
#include "player/player_movement.h"
#include "player/player_script.h"
#include "player/player_vitals.h"
#include "player/projectile_trail.h"

// Abilities
#include "player/ability_selection.h"
#include "player/ability_slot_creation.h"
#include "player/cheese_shield.h"
#include "player/effect_timer.h"
#include "player/pause_menu.h"
#include "player/protect_shield.h"
#include "player/stun_prefab.h"
// end Abilities

void registerPlayerComponents(furrow::ComponentRegistry& registry) {
  // PlayerMovement and PlayerAbilities look up PlayerScript on their own entity and assert that it
  // is there, so these types are used together on one entity.
  registry.add<PlayerScript>();
  registry.add<PlayerMovement>();
  registry.add<PlayerVitals>();
  registry.add<PlayerAbilities>();
  registry.add<PlayerAnimation>();
  registry.add<PlayerBulletRotate>();
  registry.add<EnemyTargetRotate>();
  registry.add<CoinBehaviour>();
  registry.add<BulletScript>();
  registry.add<ExplosionBullet>();
  registry.add<CheeseShieldPivot>();
  registry.add<InvulnerableBlink>();
  registry.add<ProjectileTrail>();
  // Abilities
  registry.add<AbilitySelection>();
  registry.add<PauseMenu>();
  registry.add<AbilitySlotCreation>();
  registry.add<ProtectShieldPivot>();
  registry.add<ProtectShield>();
  registry.add<CheeseShield>();
  registry.add<StunPrefab>();
  registry.add<EffectTimer>();
  // end Abilities
}
