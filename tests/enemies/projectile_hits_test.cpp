// The farmhand's real projectile against the real enemy kinds: every kind has a trigger that takes
// hits and a solid capsule that pushes, and a piercing throw overlaps both. The kill effects (explosion,
// drain) and the on-hit effects (stars) must follow the hits the enemy takes: once per hit, only when
// the hit should kill.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/enemy_world.h"
#include "player/stun_prefab.h"

namespace enemy_test {
namespace {

struct Outcome {
  int explosions = 0;
  int healed = 0;
  int stars = 0;
  int hitsTaken = 0;
};

/// Throws one real projectile at a `kind` enemy along trajectory `k` of 12 (from all round, a little
/// off centre for some) and watches the flight.
Outcome throwAt(const char* kind, int k, float health, int damage, bool stun) {
  EnemyWorld w;
  w.ls->chapter = 1;
  w.ls->stage = 1;
  w.ps->vitals().healthMax = 150;
  w.ps->vitals().healthPoints = 100;
  w.ps->vitals().healModifier = 2.f;
  Entity* e = w.spawnAsset(kind, Vec3(0, 0, 2));
  if (!e) return {};
  auto* ehs = e->getComponent<EnemyHealthScript>();
  auto* chase = e->getComponent<EnemyChase>();
  chase->setEnabled(false);  // it stands still: the trajectory is the case
  ehs->health = health;

  const float angle = float(k) * 30.f * 3.14159265f / 180.f;
  const Vec3 dir(std::sin(angle), 0.f, std::cos(angle));
  const Vec3 side(dir.z, 0.f, -dir.x);
  const float offset = 0.25f * float(k % 3 - 1);
  const Vec3 target = e->transform().position() + Vec3(0, 1, 0) + side * offset;
  const Vec3 from = target - dir * 4.f;
  Entity* shot = w.engine.instantiate(*w.engine.templates().get("Battle/PlayerProjectile"), from,
                                      furrow::lookRotation(dir));
  auto* b = shot->getComponent<BulletScript>();
  b->rb->setVelocity(dir * 15.f);
  b->lastVelocity = dir * 15.f;
  b->damage = damage;
  b->shot.pierce = true;
  b->shot.explosive = true;
  b->shot.drain = true;
  b->shot.stun = stun;

  Outcome out;
  std::vector<furrow::EntityRef> seen;
  float last = health;
  for (int i = 0; i < 25; ++i) {
    w.frames(1);
    for (Entity* r : w.engine.roots())
      if (r->getComponent<ExplosionBullet>() && std::find(seen.begin(), seen.end(), r->ref()) == seen.end()) {
        seen.push_back(r->ref());
        ++out.explosions;
        r->setActive(false);  // only the projectile's own hits count here
      }
    if (ehs->health < last) ++out.hitsTaken;
    last = ehs->health;
    for (Entity* c : e->transform().children())
      if (c->getComponent<StunPrefab>() && std::find(seen.begin(), seen.end(), c->ref()) == seen.end()) {
        seen.push_back(c->ref());
        ++out.stars;
      }
  }
  out.healed = w.ps->vitals().healthPoints - 100;
  return out;
}

class ProjectileHits : public ::testing::TestWithParam<const char*> {};

TEST_P(ProjectileHits, KillEffectsGoOffOncePerKillingHitAndNeverOnOthers) {
  struct Case {
    float health;
    int damage;
    bool kills;
  };
  for (const Case& c : {Case{30.f, 30, true}, Case{80.f, 50, false}}) {
    for (int k = 0; k < 12; ++k) {
      SCOPED_TRACE("health " + std::to_string(int(c.health)) + ", trajectory " + std::to_string(k));
      const Outcome o = throwAt(GetParam(), k, c.health, c.damage, false);
      EXPECT_EQ(o.hitsTaken, 1) << "the enemy takes the hit once";
      EXPECT_EQ(o.explosions, c.kills ? 1 : 0);
      EXPECT_EQ(o.healed, c.kills ? 20 : 0) << "drain heals round(2 x (150 / 15)) once per kill";
    }
  }
}

TEST_P(ProjectileHits, AStunHitPutsOneSetOfStarsOverTheEnemy) {
  for (int k = 0; k < 12; k += 5) {
    SCOPED_TRACE("trajectory " + std::to_string(k));
    EXPECT_EQ(throwAt(GetParam(), k, 1000.f, 30, true).stars, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Assets, ProjectileHits,
                         ::testing::Values("Enemies/Chaser", "Enemies/Lunger", "Enemies/Sower",
                                           "Enemies/BigChaser"),
                         [](const auto& info) { return std::string(info.param).substr(8); });

}  // namespace
}  // namespace enemy_test
