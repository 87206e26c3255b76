#pragma once
/// The game's physics layers. An entity's layer (0 to 31, Entity::layer()) decides which other layers its
/// colliders meet (the collision matrix, assets/Physics/LayerCollisionMatrix.json, which names the same
/// layers) and which rays and overlap queries see it (their layer masks).
///
///   layer  name              what lies on it                                     meets
///    0     Default           anything not placed elsewhere                       every layer but Shield
///    8     Wall              room walls, gates, pillars, obstacles               Default, Player, Enemy,
///                            (projectiles bounce, sight rays stop)               ProjectileSolid, Pet,
///                            Pickup,
///                                                                                EnemyProjectile
///    9     Ground            walkable floors (navigation surfaces, coins land)   Default, Player, Enemy,
///    Pet,
///                                                                                Pickup
///   10     Player            the character                                       Default, Wall, Ground,
///   Enemy,
///                                                                                Pickup, EnemyProjectile,
///                                                                                Zone
///   11     Enemy             enemy bodies: what a cheese shield piece reacts to  Default, Wall, Ground,
///   Player,
///                                                                                Enemy, PlayerProjectile,
///                                                                                Shield, Zone
///   12     PlayerProjectile  the hit trigger of player, pet and clone projectiles Default, Enemy
///   13     ProjectileSolid   the solid part of a projectile, which bounces       Default, Wall
///   14     Pet               the pets                                            Default, Wall, Ground
///   15     Pickup            coins                                               Default, Wall, Ground,
///   Player 16     EnemyProjectile   enemy projectiles: what the protection shield stops Default, Wall,
///   Player, Shield 17     Shield            protection shield and cheese shield pieces          Enemy,
///   EnemyProjectile 18     Zone              trigger areas: room progress, angel, tutorial       Default,
///   Player, Enemy
///                            hints, bombs, peels, goo, beams, explosions
/// Layers 1 to 7 and 19 to 31 are free and meet nothing until the matrix names them.
///
/// A player projectile is thus a body on ProjectileSolid (it bounces off walls and meets nothing else)
/// with a child trigger on PlayerProjectile (it enters enemies); the trigger's events also reach the
/// body's entity, where the projectile's behaviour sits.

#include <cstdint>

namespace furrow {

/// A set of layers: bit n stands for layer n.
using LayerMask = std::uint32_t;

namespace layers {

inline constexpr int kDefault = 0;
inline constexpr int kWall = 8;
inline constexpr int kGround = 9;
inline constexpr int kPlayer = 10;
inline constexpr int kEnemy = 11;
inline constexpr int kPlayerProjectile = 12;
inline constexpr int kProjectileSolid = 13;
inline constexpr int kPet = 14;
inline constexpr int kPickup = 15;
inline constexpr int kEnemyProjectile = 16;
inline constexpr int kShield = 17;
inline constexpr int kZone = 18;

/// Number of layers.
inline constexpr int kCount = 32;

/// Every layer.
inline constexpr LayerMask kAll = 0xffffffffu;

/// The mask of one layer.
constexpr LayerMask mask(int layer) {
  return LayerMask(1) << layer;
}
/// The mask of several layers: mask(kWall, kPlayer).
template <class... L>
constexpr LayerMask mask(int first, L... rest) {
  return mask(first) | mask(rest...);
}

}  // namespace layers
}  // namespace furrow
