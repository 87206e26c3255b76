// The ranged kinds as the rooms place them (assets/Enemies): each loads with its two colliders, throws
// at the farmhand within a few seconds, falls to a fair number of throws in the first rooms of chapter 1
// and dies all the way through its own clip, leaving nothing of its own behind.

#include <string>

#include <gtest/gtest.h>

#include "enemies/ranged_world.h"
#include "enemies/scarecrow_script.h"
#include "enemies/trajectory_script.h"
#include "platform/physics/capsule_collider.h"

namespace enemy_test {
namespace {

class RangedKinds : public ::testing::TestWithParam<const char*> {
 protected:
  RangedWorld w;
};

int thrownThings(const RangedWorld& w) {
  int n = 0;
  for (Entity* e : w.engine.roots())
    if (!e->isDestroyPending() &&
        (e->getComponent<EnemyBulletScript>() || e->getComponent<TrajectoryScript>()))
      ++n;
  return n;
}

TEST_P(RangedKinds, LoadsThrowsAndDiesThroughItsOwnClip) {
  w.ls->chapter = 1;
  w.ls->stage = 1;
  w.player->transform().setPosition(Vec3(0, 0, -10));
  Entity* e = w.spawnAsset(GetParam(), Vec3(2, 0, 6));
  ASSERT_NE(e, nullptr);
  furrow::EntityRef ref = e->ref();
  EXPECT_EQ(e->tag(), "Enemy");
  EXPECT_EQ(e->layer(), layers::kEnemy);
  std::vector<furrow::CapsuleCollider*> colliders;
  e->getComponents(colliders);
  ASSERT_EQ(colliders.size(), 2u);
  EXPECT_NE(colliders[0]->isTrigger(), colliders[1]->isTrigger()) << "a hit trigger and a solid body";
  auto* ehs = e->getComponent<EnemyHealthScript>();
  EXPECT_NE(ehs->HealthBarEntity(), nullptr);

  const int framesToThrow = w.framesUntil([&] { return thrownThings(w) > 0; }, 45 * 8);
  EXPECT_LT(framesToThrow, 45 * 8) << "it throws within a few seconds";

  int throws = 0;
  while (ehs->health > 0.f && throws < 200) {
    w.land(w.shoot(e, 50));
    ++throws;
  }
  EXPECT_GE(throws, 2);
  EXPECT_LE(throws, 4);
  EXPECT_EQ(e->tag(), "Untagged");
  for (int i = 0; i < 45 * 3 && ref; ++i)
    w.frames(1);
  EXPECT_FALSE(ref) << "the death clip's event reached the health component";
  EXPECT_EQ(BattlePassKillCounter::monstersKilled, 1);
  w.seconds(11.f);
  EXPECT_EQ(thrownThings(w), 0) << "its projectiles and strips are gone in the end";
  for (const char* left : {"Goo", "CugunberLaser", "BeeLaser"})
    EXPECT_EQ(w.engine.find(left), nullptr) << left;
}

INSTANTIATE_TEST_SUITE_P(Assets, RangedKinds,
                         ::testing::Values("Enemies/Thrower", "Enemies/Scarecrow", "Enemies/MechanizedBee",
                                           "Enemies/Cugunber", "Enemies/GooThrower"),
                         [](const auto& info) { return std::string(info.param).substr(8); });

}  // namespace
}  // namespace enemy_test
