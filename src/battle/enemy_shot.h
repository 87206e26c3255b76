#pragma once

namespace furrow {
class Entity;
}

/// An enemy's projectile as the farmhand sees it when its hit trigger (tagged "EnemyBullet") touches
/// the farmhand: the damage it carries. The enemies make the projectiles; the farmhand, below them,
/// only asks this.
class EnemyShot {
 public:
  virtual ~EnemyShot() = default;
  /// The damage the farmhand takes from this projectile.
  virtual int ShotDamage() const = 0;
  /// The projectile itself (what dealt the blow).
  virtual furrow::Entity* ShotEntity() = 0;
};
