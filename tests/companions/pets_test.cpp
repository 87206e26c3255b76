// The pets in the real battle scene: created by the farmhand's start-up from the profile's loadout
// (before the ability pool, so a run with a pet is offered "Pets Power Up"), each kind's shots and
// their damage, the cat's explosion, and the pets coming along through a room transition.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "companion_battle.h"
#include "player/explosion_bullet.h"

using namespace companion_test;

namespace {

constexpr float kFrame = 1.f / 45.f;

TEST(Pets, TheStartUpCreatesTheLoadoutsPetsBeforeThePoolSoOnlyAPetRunIsOfferedPetsPowerUp) {
  {
    CompanionBattle none;
    EXPECT_FALSE(none.pet(1) || none.pet(2)) << "no pet flag, no pet";
    EXPECT_EQ(none.farmhand().Abilities().count("Pets Power Up"), 0u);
  }
  CompanionBattle b("crow", "dog", 30, 45);
  ASSERT_TRUE(b.pet(1) && b.pet(2));
  EXPECT_TRUE(b.pet(1)->crow);
  EXPECT_TRUE(b.pet(2)->dog);
  EXPECT_EQ(b.pet(1)->power, 60) << "(PetPowerUp 1 + 1) x 30";
  EXPECT_EQ(b.pet(2)->power, 90);
  EXPECT_EQ(b.pet(1)->gameObjectToFollow.get(), b.farmhand().abilities().follow1.get());
  EXPECT_EQ(b.pet(2)->gameObjectToFollow.get(), b.farmhand().abilities().follow2.get());
  EXPECT_EQ(b.farmhand().Abilities().count("Pets Power Up"), 1u) << "the pool was filled after the pets came";

  b.farmhand().AbilityEnabler("Pets Power Up");
  EXPECT_EQ(b.pet(1)->power, 90) << "half its power again";
  EXPECT_EQ(b.pet(2)->power, 135);

  // Where each slot's pet is made, from where the farmhand stands: the crow of slot 1 0.2 behind it,
  // the dog of slot 2 lowered by half its height.
  for (Entity* old : {b.pet(1)->entity().ref().get(), b.pet(2)->entity().ref().get()}) b.w.engine.destroy(old);
  b.w.frames(1);
  b.farmhand().abilities().PetSetUp();
  const Vec3 p = b.farmhandAt();
  const Vec3 crow = b.farmhand().abilities().pet1->transform().position();
  const Vec3 dog = b.farmhand().abilities().pet2->transform().position();
  EXPECT_NEAR(glm::distance(crow, p + Vec3(0.f, 0.f, -0.2f)), 0.f, 1e-4f);
  EXPECT_NEAR(glm::distance(dog, p + Vec3(0.f, -0.5f, 0.f)), 0.f, 1e-4f);
}

struct KindCase {
  std::string kind, pool;
  /// Shots in one attack (the crow's burst).
  int perAttack;
  friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.kind; }
};

class PetShots : public ::testing::TestWithParam<KindCase> {};

TEST_P(PetShots, EachAttackSendsItsKindsShotsWithThePetsPowerAndCriticalsOnTheDirectHitOnly) {
  const KindCase& c = GetParam();
  CompanionBattle b(c.kind);
  b.holdFarmhand();
  PetFollow& pet = *b.pet(1);
  EXPECT_EQ(pet.BulletPoolTag(), c.pool);
  pet.criticalRate = 0.f;
  b.play(1.f);  // the pet settles by its anchor; no enemy yet, so it never attacks
  EXPECT_TRUE(b.shots().empty()) << "nothing to shoot at";
  EXPECT_FALSE(pet.isAttacking);

  b.enemy(b.farmhandAt() + Vec3(0.f, 0.f, 6.f), 1e6f);
  b.play(1.6f);
  const std::vector<Shot> plain = b.shots();
  ASSERT_GE(plain.size(), std::size_t(3 * c.perAttack)) << "three attacks in 1.6 s";
  const std::vector<float> gap = gaps(plain);
  for (std::size_t i = 0; i < gap.size(); ++i) {
    // Within an attack the burst's 0.2 s; from one attack to the next the half-second rhythm.
    const bool inBurst = (i + 1) % std::size_t(c.perAttack) != 0;
    const float expected = inBurst ? 0.2f : c.perAttack == 3 ? 0.5f - 0.4f : 0.5f;
    EXPECT_NEAR(gap[i], expected, 1.5f * kFrame) << c.kind << " gap " << i;
  }
  for (const Shot& s : plain) {
    EXPECT_EQ(s.pool, c.pool);
    EXPECT_EQ(s.thrower, Thrower::Pet1);
    EXPECT_FALSE(s.critical);
    EXPECT_EQ(s.cat, c.kind == "cat");
    EXPECT_EQ(s.damage, c.kind == "cat" ? 0 : 60) << "(PetPowerUp 1 + 1) x 30";
    if (c.kind == "cat") {
      EXPECT_EQ(s.catExplosionDamage, 60);
    }
  }

  pet.criticalRate = 1.f;
  b.log.clear();
  b.play(0.6f);
  ASSERT_FALSE(b.shots().empty());
  for (const Shot& s : b.shots()) {
    EXPECT_EQ(s.damage, c.kind == "cat" ? 0 : 90) << "a critical shot: round(1.5 x 60)";
    if (c.kind == "cat") {
      EXPECT_EQ(s.catExplosionDamage, 60) << "the explosion never takes the critical bonus";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PetShots,
                         ::testing::Values(KindCase{"dog", "dogB", 1}, KindCase{"cat", "catB", 1},
                                           KindCase{"crow", "CrowB", 3}),
                         [](const auto& info) { return info.param.kind; });

TEST(Pets, TheCatsFurballHurtsOnlyByTheExplosionItSetsOffOnTheEnemy) {
  CompanionBattle b("cat");
  b.holdFarmhand();
  b.pet(1)->criticalRate = 0.f;
  b.play(1.f);
  Entity* target = b.enemy(b.farmhandAt() + Vec3(0.f, 0.f, 6.f), 1000.f);
  auto* health = target->getComponent<EnemyHealthScript>();
  const ExplosionBullet* explosion = nullptr;
  b.playUntil(
      [&] {
        for (Entity* e : b.w.engine.findAllWithTag("Explosion"))
          if ((explosion = e->getComponent<ExplosionBullet>())) return true;
        return false;
      },
      3.f);
  ASSERT_NE(explosion, nullptr) << "the furball exploded on the enemy";
  EXPECT_EQ(explosion->damage, 60);
  EXPECT_EQ(explosion->thrower, Thrower::Pet1);
  EXPECT_NEAR(glm::distance(explosion->transform().position(), target->transform().position()), 0.f, 1e-3f)
      << "where the enemy stands";
  b.play(0.1f);
  // The explosion's 60 (spread -3 to 2) and the furball's own 0 (spread -10 to 10): never 60 twice.
  const float lost = 1000.f - health->health;
  EXPECT_GE(lost, 60.f - 3.f - 10.f);
  EXPECT_LE(lost, 60.f + 2.f + 10.f);
}

TEST(Pets, PetsComeAlongThroughARoomTransitionAndFollowTheFarmhandInTheNewRoom) {
  CompanionBattle b("dog", "crow");
  b.play(1.f);
  LevelScript& ls = *LevelScript::ls;
  Entity* before = ls.CurrentStage();
  ls.CreateNextStage();
  b.playUntil([&] { return ls.CurrentStage() != before; }, 3.f);
  ASSERT_NE(ls.CurrentStage(), before) << "the rooms were swapped";
  const Vec3 entered = b.farmhandAt();
  for (int slot : {1, 2}) {
    const Vec3 at = b.pet(slot)->transform().position();
    EXPECT_NEAR(at.x, entered.x, 0.5f) << "pet " << slot << " was moved with the farmhand";
    EXPECT_NEAR(at.z, entered.z, 0.5f) << "pet " << slot;
  }
  // The farmhand walks on through the room; the pets keep up with their anchors.
  b.farmhand().transform().setPosition(entered + Vec3(3.f, 0.f, 6.f));
  b.play(1.5f);
  for (int slot : {1, 2}) {
    const PetFollow& pet = *b.pet(slot);
    EXPECT_LE(glm::distance(pet.transform().position(), pet.gameObjectToFollow->transform().position()),
              pet.AllowedDistance + 0.3f)
        << "pet " << slot;
  }
}

}  // namespace
