// The four enemy kinds as the rooms place them (assets/Enemies): they load, chase, fall to a fair number
// of throws in the first rooms of chapter 1, and die all the way through their own clips and effects;
// the sower's thorns travel with it, prick the farmhand and wither.

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "enemies/enemy_effects.h"
#include "platform/render/mesh_renderer.h"
#include "enemies/enemy_world.h"

namespace enemy_test {
namespace {

// Drives the enemy templates through the battle room of EnemyWorld: walk towards the farmhand,
// take hits, die, clean up. A test sets chapter, stage and the farmhand's place first, then calls
// spawnAsset, which runs the enemy's starts, and after that moves time on with frames, seconds or
// land. The fixture's tests run once per template path, while the two plain tests below compare
// boss with chaser and follow the sower's thorns. EnemyWorld points static members such as
// PlayerScript::player at its own objects and clears them when it ends, so two worlds must not
// live at once.
class Kinds : public ::testing::TestWithParam<const char*> {
 protected:
  EnemyWorld w;
};

TEST_P(Kinds, LoadsChasesAndDiesThroughItsOwnClip) {
  // Chapter and stage come before the spawn, because health is scaled from them while the starts
  // run.
  w.ls->chapter = 1;
  w.ls->stage = 1;
  w.player->transform().setPosition(Vec3(0, 0, -10));
  Entity* e = w.spawnAsset(GetParam(), Vec3(3, 0, 8));
  ASSERT_NE(e, nullptr);
  // The reference turns false once the entity is destroyed, whereas e, ehs and chase would then
  // dangle.
  furrow::EntityRef ref = e->ref();
  EXPECT_EQ(e->tag(), "Enemy");
  EXPECT_EQ(e->layer(), layers::kEnemy);
  auto* ehs = e->getComponent<EnemyHealthScript>();
  auto* chase = e->getComponent<EnemyChase>();
  ASSERT_NE(ehs, nullptr);
  ASSERT_NE(chase, nullptr);
  EXPECT_NE(ehs->HealthBarEntity(), nullptr);
  EXPECT_GE(chase->damage, 1);

  // From (3, 0, 8) to (0, 0, -10) is about 18.2 units, so after 1.5 s the gap must be under about
  // 16.7.
  const float start = glm::length(e->transform().position() - w.player->transform().position());
  w.seconds(1.5f);
  EXPECT_LT(glm::length(e->transform().position() - w.player->transform().position()), start - 1.5f);

  int throws = 0;
  // The cap of 200 ends the loop if hits stop doing damage.
  while (ehs->health > 0.f && throws < 200) {
    w.land(w.shoot(e, 50));
    ++throws;
  }
  if (!ehs->boss) {
    EXPECT_GE(throws, 2) << "a regular enemy takes a few throws of power 50 in the first rooms";
    EXPECT_LE(throws, 4);
  }
  // The tag is gone in the frame of the last hit, while the body still plays its clip.
  EXPECT_EQ(e->tag(), "Untagged");
  for (int i = 0; i < 45 * 3 && ref; ++i)
    w.frames(1);
  EXPECT_FALSE(ref) << "the death clip's event reached the health component and the coins were dropped";
  EXPECT_EQ(BattlePassKillCounter::monstersKilled, 1);
  w.seconds(1.6f);
  for (const char* effect : {"GooSplatter", "DeathSpirit", "PurpleCloud"})
    EXPECT_EQ(w.engine.find(effect), nullptr) << effect << " is gone";
}

TEST_P(Kinds, AHitFlashesItsModelForAMomentAndGivesBackItsOwnLook) {
  Entity* e = w.spawnAsset(GetParam(), Vec3(0, 0, 8));
  ASSERT_NE(e, nullptr);
  std::vector<furrow::MeshRenderer*> meshes;
  e->transform().find("Model")->getComponentsInChildren(meshes, true);
  ASSERT_FALSE(meshes.empty());
  // Taken before the hit; entry i belongs to meshes[i].
  std::vector<furrow::Material> own;
  for (furrow::MeshRenderer* m : meshes)
    own.push_back(m->material);

  w.land(w.shoot(e, 1));
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    EXPECT_GT(meshes[i]->material.emission.r, own[i].emission.r + 0.5f) << "every mesh of the model lights up";
    const furrow::Color c = meshes[i]->material.color, o = own[i].color;
    // The small slack lets a mesh that is already white pass: 3 is greater than 3 - 0.0001.
    EXPECT_GT(c.r + c.g + c.b, o.r + o.g + o.b - 1e-4f) << "and turns towards white";
  }
  w.seconds(0.2f);
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    EXPECT_EQ(meshes[i]->material.color, own[i].color) << "back to its own colour";
    EXPECT_EQ(meshes[i]->material.emission, own[i].emission);
  }
}

INSTANTIATE_TEST_SUITE_P(Assets, Kinds,
                         ::testing::Values("Enemies/Chaser", "Enemies/Lunger", "Enemies/Sower",
                                           "Enemies/BigChaser"),
                         [](const auto& info) { return std::string(info.param).substr(8); });

TEST(KindsTuning, TheBossShowsTheLargeBarAndDropsTheMostCoins) {
  EnemyWorld w;
  Entity* boss = w.spawnAsset("Enemies/BigChaser", Vec3(0, 0, 8));
  // Both stand in one world and share its chapter and stage, so the differences below come from
  // their templates.
  Entity* chaser = w.spawnAsset("Enemies/Chaser", Vec3(4, 0, 8));
  auto* bossHealth = boss->getComponent<EnemyHealthScript>();
  EXPECT_TRUE(bossHealth->boss);
  EXPECT_FALSE(w.expBar->activeSelf());
  EXPECT_EQ(bossHealth->HealthBarEntity()->name(), "BossHealthBar");
  EXPECT_GT(bossHealth->coinsToSpawn, chaser->getComponent<EnemyHealthScript>()->coinsToSpawn);
  EXPECT_GT(bossHealth->MaxHealth(), 2.f * chaser->getComponent<EnemyHealthScript>()->MaxHealth());
}

TEST(SowerThorns, ThornsGrowOnTheirPeriodTravelWithTheSowerPrickAndWither) {
  EnemyWorld w;
  w.ls->chapter = 2;
  w.player->transform().setPosition(Vec3(0, 0, -12));
  Entity* sower = w.spawnAsset("Enemies/Sower", Vec3(0, 0, 6));
  auto* chase = sower->getComponent<EnemyChase>();
  ASSERT_TRUE(chase->canInstantiateObject);
  const float period = chase->specialAbilityTimer;
  // The two waits bracket the period: no patch 0.1 s before it, one patch 0.1 s after it.
  w.seconds(period - 0.1f);
  EXPECT_EQ(sower->transform().find("ThornPatch"), nullptr);
  w.seconds(0.2f);
  Entity* patch = sower->transform().find("ThornPatch");
  ASSERT_NE(patch, nullptr);
  EXPECT_NEAR(patch->transform().position().y, 0.5f, 1e-4f);
  auto* thorns = patch->getComponent<ThornPatch>();
  EXPECT_EQ(thorns->damage, 10) << "5 in chapter 2";
  const Vec3 offset = patch->transform().position() - sower->transform().position();
  w.seconds(0.5f);
  EXPECT_NEAR(glm::length(patch->transform().position() - sower->transform().position() - offset), 0.f, 1e-3f)
      << "it moves with the sower";

  // The farmhand steps into the ring: one prick.
  const int start = w.ps->vitals().healthPoints;
  // Cleared just before the step, or the prick could be swallowed.
  w.ps->vitals().invulnerable = false;
  const Vec3 at = sower->transform().position();
  w.player->transform().setPosition(Vec3(at.x + 1.2f, 0, at.z));
  w.frames(3);
  EXPECT_LE(start - w.ps->vitals().healthPoints, 10 + chase->damage) << "the thorns, and perhaps the sower's touch";
  EXPECT_GE(start - w.ps->vitals().healthPoints, 10);
  w.player->transform().setPosition(Vec3(-6, 0, -12));

  furrow::EntityRef first = patch->ref();
  // The patch has already lived more than half a second, so a full lifetime from here takes it
  // past its end.
  w.seconds(thorns->lifetime);
  EXPECT_FALSE(first) << "withered";
  // Over a long fight there are never more than one period's worth of rings.
  for (int i = 0; i < 12; ++i) {
    w.seconds(1.f);
    int rings = 0;
    // Each comparison adds 0 or 1, which counts the rings among the sower's children.
    for (Entity* c : sower->transform().children())
      rings += c->name() == "ThornPatch";
    EXPECT_LE(rings, 1);
  }
}

}  // namespace
}  // namespace enemy_test
