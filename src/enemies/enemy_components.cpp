/*
 * Adds the enemy component types to the registry passed in by the caller, then hands the same
 * registry to the prototypes so that they can add theirs. Each type is named as a template
 * argument, which is why the header of each one is included above.
 */
#include "enemies/enemy_components.h"

#include "enemies/cugunber_laser.h"
#include "enemies/damaging_goo_script.h"
#include "enemies/enemy_animation.h"
#include "enemies/enemy_bullet_script.h"
#include "enemies/enemy_chase.h"
#include "enemies/enemy_effects.h"
#include "enemies/enemy_health_script.h"
#include "enemies/enemy_ranged.h"
#include "enemies/farmer/enemy_invading_farmer.h"
#include "enemies/farmer/thrown_bomb_script.h"
#include "enemies/hit_flash.h"
#include "enemies/lunge_telegraph.h"
#include "enemies/mechanized_bee_animation.h"
#include "enemies/mechanized_bee_laser.h"
#include "enemies/mechanized_bee_script.h"
#include "enemies/mechanized_bee_trajectory_script.h"
#include "enemies/scarecrow_animation.h"
#include "enemies/scarecrow_script.h"
#include "enemies/pear/pear_script.h"
#include "enemies/pear/pear_wave.h"
#include "enemies/pear/tear_script.h"
#include "enemies/trajectory_script.h"
#include "enemies/prototypes/prototype_components.h"
#include "platform/core/component_registry.h"

// Nothing is kept between calls: the registry is only borrowed for the length of this function. A
// new type listed here needs its include as well.
void registerEnemyComponents(furrow::ComponentRegistry& registry) {
  registry.add<EnemyHealthScript>();
  registry.add<EnemyChase>();
  registry.add<EnemyAnimation>();
  // EnemyLifetime and ThornPatch are both declared in enemy_effects.h.
  registry.add<EnemyLifetime>();
  registry.add<ThornPatch>();
  registry.add<HitFlash>();
  registry.add<LungeTelegraph>();
  registry.add<EnemyBulletScript>();
  registry.add<DamagingGooScript>();
  registry.add<EnemyRanged>();
  registry.add<TrajectoryScript>();
  registry.add<CugunberLaser>();
  registry.add<ScarecrowScript>();
  registry.add<ScarecrowAnimation>();
  registry.add<MechanizedBeeScript>();
  registry.add<MechanizedBeeAnimation>();
  registry.add<MechanizedBeeTrajectoryScript>();
  registry.add<MechanizedBeeLaser>();
  registry.add<EnemyInvadingFarmer>();
  registry.add<ThrownBombScript>();
  registry.add<PearScript>();
  registry.add<TearScript>();
  registry.add<PearWave>();
  // The prototypes keep their own list, so adding one there needs no change here.
  registerPrototypeComponents(registry);
}
