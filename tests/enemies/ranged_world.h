#pragma once
// The enemy test room with what the throwers need: the farmhand's own trigger handler switched on (it
// takes the "EnemyBullet" hits), and helpers to throw the real projectiles and to find what flies.

#include <string>
#include <vector>

#include "enemies/enemy_bullet_script.h"
#include "enemies/enemy_ranged.h"
#include "enemies/enemy_world.h"

namespace enemy_test {

class RangedWorld : public EnemyWorld {
 public:
  RangedWorld() {
    ps->abilities().setEnabled(true);
    engine.runPendingStarts();
  }

  /// A real projectile template thrown from `at` along `dir` (flat) at `speed`.
  EnemyBulletScript* throwShot(const std::string& path, const Vec3& at, const Vec3& dir, int damage,
                               float speed = 9.f) {
    const furrow::Template* t = engine.templates().get(path);
    if (!t) {
      ADD_FAILURE() << path << " did not load";
      return nullptr;
    }
    const Vec3 aimedAt = player->transform().position();
    return EnemyBulletScript::Throw(engine, *t, at, furrow::lookRotation(dir), damage, speed, &aimedAt);
  }

  /// The enemy projectiles in flight.
  std::vector<EnemyBulletScript*> shots() const {
    std::vector<EnemyBulletScript*> out;
    for (Entity* e : engine.roots())
      if (auto* s = e->getComponent<EnemyBulletScript>(); s && !e->isDestroyPending() && e->activeSelf())
        out.push_back(s);
    return out;
  }

  /// Roots named `name`, alive.
  std::vector<Entity*> rootsNamed(const std::string& name) const {
    std::vector<Entity*> out;
    for (Entity* e : engine.roots())
      if (e->name() == name && !e->isDestroyPending()) out.push_back(e);
    return out;
  }

  int health() const { return ps->vitals().healthPoints; }
  /// The farmhand may be hurt again now.
  void vulnerable() { ps->vitals().invulnerable = false; }
};

}  // namespace enemy_test
