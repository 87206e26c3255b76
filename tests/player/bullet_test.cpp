// The thrown projectile in a real physics world: wall bounces, piercing, the on-hit and on-kill
// effects, the cat's explosions and tracking.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "enemies/enemy_health_script.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_system.h"
#include "player/bullet_script.h"
#include "player/explosion_bullet.h"
#include "player/stun_prefab.h"
#include "tests/player/ability_world.h"

namespace {

// Each test gets a world of its own, so whatever it builds is gone before the next one. Walls and
// enemies go in first, throwAt then launches a projectile past the farmhand's own throwing code,
// and the test steps frames and reads the shot's counters, the health of the enemies or the active
// state.
class BulletTest : public ::testing::Test {
 protected:
  /// A projectile from the game's template at `at`, flying with `velocity`.
  BulletScript& throwAt(furrow::Vec3 at, furrow::Vec3 velocity) {
    const furrow::Template* t = w.engine.templates().get("Battle/PlayerProjectile");
    // EXPECT and not ASSERT, because the ASSERT macros return void and can't stand in a function
    // that returns a reference.
    EXPECT_NE(t, nullptr);
    furrow::Entity* e = w.engine.instantiate(*t, at, furrow::lookRotation(velocity));
    auto* b = e->getComponent<BulletScript>();
    // The velocity is written twice: the body flies with it, and lastVelocity is the copy in which
    // the ricochet test later finds the reflected flight.
    b->rb->setVelocity(velocity);
    b->lastVelocity = velocity;
    return *b;
  }
  /// A wall on the wall layer: a box of `size` centred on `at`.
  void wall(furrow::Vec3 at, furrow::Vec3 size) {
    furrow::Entity* e = w.engine.createEntity("Wall");
    e->setTag("Wall");
    e->setLayer(8);
    e->transform().setPosition(at);
    // The size is written into the template text, so every wall needs its own template, and the
    // counter gives each one its own name. The box becomes a child of the entity placed above and
    // takes its position from there.
    w.engine.instantiate(w.templ("T/Wall" + std::to_string(walls++),
                                 R"({"name": "Box", "layer": 8, "tag": "Wall", "components": [{"type": "BoxCollider", "size": [)" +
                                     std::to_string(size.x) + "," + std::to_string(size.y) + "," + std::to_string(size.z) + "]}]}"),
                         e);
  }
  /// An enemy standing at `at` with `health` (its collider joins the world before any projectile).
  EnemyHealthScript& enemy(furrow::Vec3 at, float health) {
    furrow::Entity* e = w.engine.instantiate(w.templ("T/Enemy" + std::to_string(enemies++), R"({"name": "Enemy", "tag": "Enemy", "layer": 11,
        "components": [{"type": "RigidBody", "isKinematic": true, "useGravity": false},
                       {"type": "CapsuleCollider", "radius": 0.5, "height": 2, "center": [0, 1, 0]},
                       {"type": "EnemyHealthScript", "baseHealth": 1}]})"));
    e->transform().setPosition(at);
    w.engine.runPendingStarts();
    auto* h = e->getComponent<EnemyHealthScript>();
    // Written after the pending starts, so that the test begins with exactly this health whatever
    // the component's start makes of baseHealth 1.
    h->health = health;
    return *h;
  }
  // Looks only at root entities, so one with a parent isn't counted. An entity already marked for
  // destruction counts as gone, even if it still stands among the roots.
  int count(const char* name) {
    int n = 0;
    for (furrow::Entity* r : w.engine.roots()) n += r->name() == name && r->activeInHierarchy() && !r->isDestroyPending();
    return n;
  }

  test::AbilityWorld w;
  int walls = 0, enemies = 0;
};

TEST_F(BulletTest, TheTemplateHasASolidBodyForWallsAndABulletTaggedTriggerForEnemies) {
  BulletScript& b = throwAt({0, 1, 0}, {0, 0, 1});
  furrow::Entity& root = b.entity();
  EXPECT_EQ(root.tag(), "Bullet");
  EXPECT_EQ(root.layer(), 13);
  ASSERT_NE(b.rb.get(), nullptr);
  EXPECT_FALSE(b.rb->useGravity());
  // Hit is a child with a tag and a layer of its own, so both are checked again here, and the
  // script must be reachable from it through its parents.
  furrow::Entity* hit = root.transform().find("Hit");
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->tag(), "Bullet") << "enemies read the tag of the collider that enters them";
  EXPECT_EQ(hit->layer(), 12);
  EXPECT_EQ(hit->getComponentInParent<BulletScript>(), &b);
  ASSERT_NE(b.mesh.get(), nullptr);
  EXPECT_TRUE(b.canRotate);
}

TEST_F(BulletTest, RicochetBouncesOffTheFirstWallAndStopsAtTheSecond) {
  wall({4.f, 1.f, 0.f}, {1.f, 3.f, 20.f});
  wall({-4.f, 1.f, 0.f}, {1.f, 3.f, 20.f});
  // The inner wall faces lie at x = 3.5 and x = -3.5. At 12 units a second and 45 frames a second
  // that is about 13 frames to the first and 26 more to the second, well inside the limits of 60
  // and 90. The drift along z comes to about 3.5 units, so the shot can't miss walls that reach 10
  // units either way.
  BulletScript& b = throwAt({0.f, 1.f, 0.f}, {12.f, 0.f, 4.f});
  b.shot.ricochet = 1;
  furrow::Entity& e = b.entity();

  EXPECT_LT(w.framesUntil([&] { return b.shot.ricochet == 0; }, 60), 60);
  EXPECT_TRUE(e.activeSelf());
  // The wall's normal lies along x, so the reflection turns only that part round: (12, 0, 4)
  // becomes (-12, 0, 4).
  EXPECT_NEAR(b.lastVelocity.x, -12.f, 1e-3f);
  EXPECT_NEAR(b.lastVelocity.z, 4.f, 1e-3f);
  w.frames(2);
  EXPECT_TRUE(e.activeSelf()) << "leaving the wall with no bounce left keeps it flying";
  EXPECT_LT(b.rb->velocity().x, -11.f) << "it flies back along the reflection";
  const furrow::Vec3 along = glm::normalize(b.lastVelocity);
  EXPECT_GT(glm::dot(e.transform().forward(), along), 0.999f) << "and looks along it";
  EXPECT_EQ(count("WallHit"), 0);

  EXPECT_LT(w.framesUntil([&] { return !e.activeSelf(); }, 90), 90);
  // The wall's face is at x = -3.5; the bound leaves one unit for the projectile's own size and
  // the length of a frame's step.
  EXPECT_LT(e.transform().position().x, -2.5f) << "removed at the second wall";
  EXPECT_TRUE(w.playing("HitWall"));
  ASSERT_EQ(count("WallHit"), 1);
  EXPECT_NEAR(w.engine.find("WallHit")->transform().position().x, e.transform().position().x, 1e-3f);
  w.frames(40);
  EXPECT_EQ(count("WallHit"), 0) << "the puff clears away";
}

TEST_F(BulletTest, WithoutRicochetTheFirstWallStopsIt) {
  wall({4.f, 1.f, 0.f}, {1.f, 3.f, 20.f});
  BulletScript& b = throwAt({0.f, 1.f, 0.f}, {20.f, 0.f, 0.f});
  EXPECT_LT(w.framesUntil([&] { return !b.entity().activeSelf(); }, 60), 60);
  EXPECT_EQ(count("WallHit"), 1);
}

TEST_F(BulletTest, LeavingAWallWithBouncesInHandRemovesIt) {
  wall({4.f, 1.f, 0.f}, {1.f, 3.f, 20.f});
  BulletScript& b = throwAt({0.f, 1.f, 0.f}, {12.f, 0.f, 0.f});
  // The contact takes the count from 2 to 1, and the projectile is removed when it leaves the wall
  // with that one unspent. In the ricochet test the count is already 0 on leaving, and it flies
  // on.
  b.shot.ricochet = 2;
  EXPECT_LT(w.framesUntil([&] { return b.shot.ricochet == 1; }, 60), 60);
  EXPECT_LT(w.framesUntil([&] { return !b.entity().activeSelf(); }, 20), 20);
  EXPECT_EQ(count("WallHit"), 0) << "taken off without the wall effect";
}

TEST_F(BulletTest, PiercingGoesThroughARowAndAPlainThrowStopsAtTheFirst) {
  struct Case {
    bool pierce;
    std::array<bool, 3> hit;
  };
  // Both cases share one world, so the plain throw gets its own row at z = 20, clear of the
  // enemies still standing at z = 0.
  for (const Case& c : {Case{true, {true, true, true}}, Case{false, {true, false, false}}}) {
    SCOPED_TRACE(c.pierce ? "piercing" : "plain");
    std::array<EnemyHealthScript*, 3> row{};
    for (int i = 0; i < 3; ++i)
      row[std::size_t(i)] = &enemy({3.f + 2.5f * float(i), 0.f, c.pierce ? 0.f : 20.f}, 1000.f);
    BulletScript& b = throwAt({0.f, 1.f, c.pierce ? 0.f : 20.f}, {15.f, 0.f, 0.f});
    b.damage = 40;
    b.shot.pierce = c.pierce;
    // 60 frames at 15 units a second cover 20 units, well past the last enemy at x = 8.
    w.frames(60);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(row[std::size_t(i)]->health < 1000.f, c.hit[std::size_t(i)]) << "enemy " << i;
    EXPECT_EQ(b.entity().activeSelf(), c.pierce);
  }
}

// The enemy hears of the hit first here (its collider is older) and has already taken the damage when
// the projectile judges the kill: the judgement uses the health from before the hit.
TEST(BulletKillEffects, GoOffOnlyWhenTheHitShouldKill) {
  struct Case {
    float health;
    bool kills;
  };
  // The damage is 30, so the two cases sit on either side of the edge: 30 is just used up, 31
  // leaves one point. Judged by the health left after the hit, 31 would show 1, less than the
  // damage, and would wrongly count as a kill.
  for (const Case& c : {Case{30.f, true}, Case{31.f, false}}) {
    SCOPED_TRACE(c.health);
    test::AbilityWorld world;
    PlayerScript& p = world.farmhand();
    p.vitals().healthMax = 150;
    p.vitals().healModifier = 2.f;
    // Starting at 100 leaves room below the maximum of 150 for the whole heal of 20, so the
    // expected 120 isn't cut short.
    p.vitals().healthPoints = 100;
    furrow::Entity* e = world.engine.instantiate(world.templ("T/Target", R"({"name": "Enemy", "tag": "Enemy", "layer": 11,
        "components": [{"type": "RigidBody", "isKinematic": true, "useGravity": false},
                       {"type": "CapsuleCollider", "radius": 0.5, "height": 2, "center": [0, 1, 0]},
                       {"type": "EnemyHealthScript", "baseHealth": 1}]})"));
    e->transform().setPosition({3.f, 0.f, 0.f});
    world.engine.runPendingStarts();
    e->getComponent<EnemyHealthScript>()->health = c.health;
    furrow::Entity* be = world.engine.instantiate(*world.engine.templates().get("Battle/PlayerProjectile"),
                                                  furrow::Vec3(0.f, 1.f, 0.f), furrow::lookRotation({1, 0, 0}));
    auto* b = be->getComponent<BulletScript>();
    b->rb->setVelocity({15.f, 0.f, 0.f});
    b->damage = 30;
    b->shot.explosive = true;
    b->shot.drain = true;
    int explosions = 0;
    // An explosion clears itself away, so one look at the end could miss it. Every frame is
    // checked, and the first sighting ends the loop.
    for (int i = 0; i < 30; ++i) {
      world.frames(1);
      if (furrow::Entity* ex = world.engine.find("Explosion")) {
        ++explosions;
        EXPECT_EQ(ex->getComponent<ExplosionBullet>()->damage, 30);
        EXPECT_EQ(ex->tag(), "Explosion");
        break;
      }
    }
    EXPECT_FALSE(be->activeSelf());
    EXPECT_EQ(explosions > 0, c.kills);
    EXPECT_EQ(p.vitals().healthPoints, c.kills ? 120 : 100) << "drain heals round(2 x (150 / 15))";
  }
}

TEST_F(BulletTest, AnExplosionHurtsTheEnemiesInsideItAndClearsAway) {
  EnemyHealthScript& near = enemy({0.f, 0.f, 0.f}, 1000.f);
  EnemyHealthScript& far = enemy({6.f, 0.f, 0.f}, 1000.f);
  furrow::Entity* ex = w.engine.instantiate(*w.engine.templates().get("Player/Explosion"));
  ex->transform().setPosition({0.5f, 0.5f, 0.f});
  ex->getComponent<ExplosionBullet>()->damage = 100;
  // The reference turns false once the entity is destroyed, which the raw pointer could not tell.
  furrow::EntityRef ref = ex;
  w.frames(3);
  EXPECT_NEAR(near.health, 900.f, 3.f);
  EXPECT_EQ(far.health, 1000.f);
  EXPECT_LT(w.framesUntil([&] { return !ref; }, 45), 45);
}

TEST_F(BulletTest, AStunHitPutsStarsOverTheEnemy) {
  EnemyHealthScript& target = enemy({3.f, 0.f, 0.f}, 1000.f);
  BulletScript& b = throwAt({0.f, 1.f, 0.f}, {15.f, 0.f, 0.f});
  b.shot.stun = true;
  // Without piercing the projectile goes inactive at the enemy it hits, which serves as the sign
  // that the stars should be there.
  w.framesUntil([&] { return !b.entity().activeSelf(); }, 30);
  StunPrefab* stars = target.entity().getComponentInChildren<StunPrefab>();
  ASSERT_NE(stars, nullptr);
  EXPECT_NEAR(stars->transform().position().y, 2.f, 1e-3f) << "raised by the height of the enemy's collider";
}

TEST_F(BulletTest, TheCatsProjectileExplodesOnEveryEnemyItTouches) {
  enemy({3.f, 0.f, 0.f}, 1000.f);
  enemy({6.f, 0.f, 0.f}, 1000.f);
  BulletScript& b = throwAt({0.f, 1.f, 0.f}, {15.f, 0.f, 0.f});
  // With no damage of its own, the 25 read from the explosions below can only come from
  // catExplosionDamage. Piercing is what carries the projectile on to the second enemy.
  b.damage = 0;
  b.cat = true;
  b.shot.pierce = true;
  b.catExplosionDamage = 25;
  // An explosion lasts several frames, so those already met are remembered and each is counted
  // once.
  std::vector<furrow::EntityRef> seen;
  for (int i = 0; i < 40; ++i) {
    w.frames(1);
    for (furrow::Entity* r : w.engine.roots())
      if (auto* ex = r->getComponent<ExplosionBullet>(); ex && std::find(seen.begin(), seen.end(), r) == seen.end()) {
        EXPECT_EQ(ex->damage, 25);
        seen.push_back(r);
      }
  }
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(BulletTest, TrackingHomesForOneSecondEachFlight) {
  PlayerScript& p = w.farmhand();
  p.movement().bulletSpeed = 20.f;  // half a unit a frame towards the target
  furrow::Entity* target = w.engine.createEntity("Target");
  // Far beyond the 22.5 units that one second of homing covers, so the flight ends by time and not
  // by arrival.
  target->transform().setPosition({0.f, 1.f, 100.f});
  p.movement().selectedTarget = target;

  // Thrown with no velocity, so all movement measured below comes from the homing.
  BulletScript& b = throwAt({0.f, 1.f, 0.f}, {0.f, 0.f, 0.f});
  furrow::Entity& e = b.entity();
  // The second flight shows that the homing time starts again from zero after a trip through the
  // pool. Only the tracking flag has to be set anew, since the end of homing clears it.
  for (int flight = 0; flight < 2; ++flight) {
    SCOPED_TRACE(flight);
    e.transform().setPosition({0.f, 1.f, 0.f});
    b.shot.tracking = true;
    w.frames(10);
    // A paused game holds the homing: no step, no time counted.
    w.engine.time().setTimeScale(0.f);
    const float held = e.transform().position().z;
    w.frames(30);
    EXPECT_FLOAT_EQ(e.transform().position().z, held);
    w.engine.time().setTimeScale(1.f);
    // With the 10 frames before the pause this makes 44 of the 45 in a second; the 30 paused
    // frames don't count. Three more take it safely past the end.
    w.frames(34);
    EXPECT_TRUE(b.shot.tracking) << "still homing just before a second";
    w.frames(3);
    EXPECT_FALSE(b.shot.tracking);
    const float z = e.transform().position().z;
    EXPECT_NEAR(z, 0.5f * 45.f, 1.f);
    w.frames(20);
    EXPECT_FLOAT_EQ(e.transform().position().z, z) << "homing is over";
    // Back to the pool and out again.
    e.setActive(false);
    e.setActive(true);
  }
}

}  // namespace

namespace {

TEST_F(BulletTest, ItsTrailLiesAlongTheFlightAndStartsCleanOnTheNextOne) {
  BulletScript& b = throwAt({0.f, 1.f, 0.f}, {0.f, 0.f, 20.f});
  furrow::Entity& e = b.entity();
  auto* trail = e.getComponentInChildren<furrow::ParticleSystem>();
  ASSERT_NE(trail, nullptr);
  w.frames(8);
  EXPECT_GE(trail->particleCount(), 8) << "a dot or more a frame";
  const float z = e.transform().position().z;
  for (const auto& p : trail->particles()) {
    EXPECT_NEAR(p.position.x, 0.f, 0.01f) << "left behind on the path, not carried along";
    EXPECT_LE(p.position.z, z + 0.01f);
    // A dot stays where it was dropped while the projectile moves on at 20 units a second, so the
    // oldest one alive trails by 20 times its lifetime; 0.05 is slack.
    EXPECT_GT(p.position.z, z - 20.f * trail->startLifetime.y - 0.05f) << "and no longer than its dots live";
  }
  // Back to the pool and out again somewhere else: nothing of the last flight shows.
  e.setActive(false);
  e.transform().setPosition({6.f, 1.f, -6.f});
  e.setActive(true);
  // At rest, the projectile keeps its new dots within half a unit. A dot left from the first
  // flight, which ran along x = 0 from z = 0 upwards, would lie more than 8 units away.
  b.rb->setVelocity({0.f, 0.f, 0.f});
  w.frames(1);
  EXPECT_GT(trail->particleCount(), 0);
  for (const auto& p : trail->particles())
    EXPECT_LT(glm::distance(p.position, e.transform().position()), 0.5f);
}

}  // namespace
