// Enemy projectiles with the real templates: bounces counted against the room's walls, the farmhand
// hurt through its own trigger handler, the goo a projectile leaves where the farmhand stood (half the
// damage, whole numbers, for its lifespan), and the protection shield stopping what flies at it.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "battle/danger_area.h"
#include "enemies/damaging_goo_script.h"
#include "enemies/ranged_world.h"
#include "platform/physics/collider.h"
#include "player/protect_shield.h"

namespace enemy_test {
namespace {

TEST(EnemyProjectile, WithTwoBouncesItSurvivesTwoWallsAndDiesAtTheThird) {
  RangedWorld w;
  w.player->transform().setPosition(Vec3(0, 0, -12));
  // Across the room, wall to wall (x = -9.5 and 9.5), far from the farmhand.
  EnemyBulletScript* shot = w.throwShot("Enemies/ThrowerClod", Vec3(0, 1, 6), Vec3(1, 0, 0), 10, 12.f);
  ASSERT_NE(shot, nullptr);
  shot->bounce = 2;
  furrow::EntityRef ref = shot->entity().ref();
  const int start = w.health();

  struct Wall {
    int bouncesLeft;
    float headingX;
  };
  for (Wall wall : {Wall{1, -1.f}, Wall{0, 1.f}}) {
    w.framesUntil([&] { return !ref || shot->bounce == wall.bouncesLeft; }, 200);
    ASSERT_TRUE(ref) << "alive after the wall that left " << wall.bouncesLeft;
    w.frames(2);
    const Vec3 v = shot->rb->velocity();
    EXPECT_NEAR(v.x, wall.headingX * 12.f, 0.5f) << "turned back at the same speed";
    EXPECT_NEAR(v.z, 0.f, 0.5f);
    EXPECT_GT(glm::dot(shot->entity().transform().forward(), v), 0.f) << "it looks where it flies";
  }
  w.framesUntil([&] { return !ref; }, 200);
  EXPECT_FALSE(ref) << "the third wall ends it";
  EXPECT_EQ(w.health(), start);
}

TEST(EnemyProjectile, HurtsTheFarmhandThroughItsTriggerOnceAndGoesButPassesOtherEnemies) {
  RangedWorld w;
  w.player->transform().setPosition(Vec3(0, 0, -8));
  Entity* chaser = w.spawnAsset("Enemies/Chaser", Vec3(0, 0, 0));
  chaser->getComponent<EnemyChase>()->setEnabled(false);
  const float chaserHealth = chaser->getComponent<EnemyHealthScript>()->health;
  EnemyBulletScript* shot = w.throwShot("Enemies/ThrowerClod", Vec3(0, 1, 6), Vec3(0, 0, -1), 13);
  furrow::EntityRef ref = shot->entity().ref();
  const int start = w.health();
  w.framesUntil([&] { return !ref; }, 200);
  EXPECT_FALSE(ref);
  EXPECT_EQ(start - w.health(), 13) << "the damage it carries, once";
  EXPECT_EQ(chaser->getComponent<EnemyHealthScript>()->health, chaserHealth) << "enemies are flown through";
}

TEST(EnemyProjectile, TheProtectionShieldStopsItAndTheFarmhandIsSpared) {
  RangedWorld w;
  w.player->transform().setPosition(Vec3(0, 0, -8));
  // The farmhand's shield, standing still with a piece across the line of fire.
  Entity* shield = w.engine.instantiate(*w.engine.templates().get("Player/ProtectShield"), Vec3(0, 0, -8),
                                        furrow::eulerToQuat(Vec3(0, 90, 0)));
  ASSERT_NE(shield, nullptr);
  shield->getComponent<ProtectShieldPivot>()->setEnabled(false);
  w.engine.runPendingStarts();
  Entity* piece = shield->transform().find("Piece1");
  ASSERT_NE(piece, nullptr);
  const Vec3 p = piece->transform().position();
  EnemyBulletScript* shot = w.throwShot("Enemies/ThrowerClod", Vec3(p.x, 1, p.z + 8), Vec3(0, 0, -1), 13);
  furrow::EntityRef ref = shot->entity().ref();
  const int start = w.health();
  w.seconds(2.f);
  EXPECT_FALSE(ref) << "stopped and gone";
  EXPECT_EQ(w.health(), start);

  // Only a projectile switched off goes: its script switched off alone leaves it where it is.
  EnemyBulletScript* kept = w.throwShot("Enemies/ThrowerClod", Vec3(5, 1, 6), Vec3(0, 0, 1), 1, 0.f);
  furrow::EntityRef keptRef = kept->entity().ref();
  kept->setEnabled(false);
  w.frames(2);
  EXPECT_TRUE(keptRef);
}

TEST(EnemyProjectile, GooLeftWhereTheFarmhandStoodHurtsForHalfInWholeNumbersThenDries) {
  struct Case {
    int damage;
    int bite;
  };
  for (Case c : {Case{15, 7}, Case{1, 0}, Case{20, 10}}) {
    SCOPED_TRACE(c.damage);
    RangedWorld w;
    // The farmhand stood at (0, 0, -4) when the throw left, and steps aside before it lands.
    w.player->transform().setPosition(Vec3(0, 0, -4));
    EnemyBulletScript* shot = w.throwShot("Enemies/GooClod", Vec3(0, 1, 6), Vec3(0, 0, -1), c.damage);
    ASSERT_TRUE(shot->inRangeEffect);
    w.player->transform().setPosition(Vec3(-6, 0, -12));
    furrow::EntityRef ref = shot->entity().ref();
    w.framesUntil([&] { return !ref; }, 200);
    EXPECT_FALSE(ref) << "the goo takes the projectile's place";
    std::vector<Entity*> goo = w.rootsNamed("Goo");
    ASSERT_EQ(goo.size(), 1u);
    auto* puddle = goo[0]->getComponent<DamagingGooScript>();
    EXPECT_EQ(puddle->damage, c.damage);
    EXPECT_NEAR(goo[0]->transform().position().z, -4.f, 1.f);
    EXPECT_NEAR(goo[0]->transform().position().y, 0.5f, 1e-4f);
    const float scale = goo[0]->transform().localScale().x;
    EXPECT_GE(scale, 0.5f);
    EXPECT_LE(scale, 1.5f);
    EXPECT_EQ(goo[0]->transform().localScale().x, goo[0]->transform().localScale().z);
    // Its danger mark reaches over the puddle's edge, and no farther than its corners.
    const auto* mark = goo[0]->getComponent<DangerArea>();
    ASSERT_NE(mark, nullptr);
    const furrow::Bounds box = puddle->coll->bounds();
    EXPECT_GE(mark->radius, std::min(box.extents.x, box.extents.z));
    EXPECT_LE(mark->radius, glm::length(Vec3(box.extents.x, 0.f, box.extents.z)));

    // The farmhand steps in: bitten for half, each time its invulnerability lets it.
    const int start = w.health();
    w.player->transform().setPosition(goo[0]->transform().position() * Vec3(1, 0, 1));
    w.frames(1);
    EXPECT_EQ(start - w.health(), c.bite);
    w.vulnerable();
    w.frames(1);
    EXPECT_EQ(start - w.health(), 2 * c.bite);

    furrow::EntityRef gooRef = goo[0]->ref();
    w.seconds(4.5f);
    EXPECT_TRUE(gooRef) << "five seconds of goo";
    w.seconds(0.6f);
    EXPECT_FALSE(gooRef) << "dried up";
  }
}

TEST(EnemyProjectile, AGooProjectileThatHitsTheFarmhandHurtsAndLeavesItsPuddleThere) {
  RangedWorld w;
  w.player->transform().setPosition(Vec3(0, 0, -4));
  EnemyBulletScript* shot = w.throwShot("Enemies/GooClod", Vec3(0, 1, 6), Vec3(0, 0, -1), 12);
  shot->playerInitialPosition = Vec3(0, 0, -20);  // it meets the farmhand before the place it aimed at
  const int start = w.health();
  furrow::EntityRef ref = shot->entity().ref();
  w.framesUntil([&] { return !ref; }, 200);
  EXPECT_EQ(start - w.health(), 12);
  std::vector<Entity*> goo = w.rootsNamed("Goo");
  ASSERT_EQ(goo.size(), 1u);
  EXPECT_NEAR(goo[0]->transform().position().z, -4.f, 1.2f);
}

}  // namespace
}  // namespace enemy_test
