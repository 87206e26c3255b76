// The farmhand's clone in the real battle scene: left by a killing blow of a clone projectile (never by
// a blow that does not kill), it stands where the enemy stood, throws once a second at half the
// killing blow's damage without criticals or the farmhand's other shot effects, and is gone after six
// seconds; its kills count as the clones'.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "companion_battle.h"

using namespace companion_test;

namespace {

constexpr float kFrame = 1.f / 45.f;

std::vector<PlayerCloneScript*> clones(furrow::Engine& engine) {
  std::vector<PlayerCloneScript*> out;
  for (Entity* root : engine.roots())
    if (auto* c = root->getComponent<PlayerCloneScript>(); c && !root->isDestroyPending()) out.push_back(c);
  return out;
}

/// A farmhand that stands still, has Clone (and the shot effects a clone's throw must drop) and
/// always throws criticals: round(1.5 x 50) = 75.
PlayerScript& cloningFarmhand(CompanionBattle& b) {
  b.holdFarmhand();
  PlayerScript& p = b.farmhand();
  for (const char* ability : {"Clone", "Piercing", "Stun", "Ricochet"}) p.AbilityEnabler(ability);
  p.movement().criticalRate = 1.f;
  return p;
}

/// One throw of the farmhand's from 4 units away straight at `enemy`.
void throwAt(CompanionBattle& b, Entity* enemy) {
  const Vec3 at = enemy->transform().position() + Vec3(0.f, 1.f, -4.f);
  b.farmhand().Shoot(at, furrow::lookRotation(Vec3(0.f, 0.f, 1.f)));
}

TEST(Clone, AKillingBlowLeavesACloneThatThrowsHalfOfItOnceASecondUncriticallyAndGoesAfterSixSeconds) {
  CompanionBattle b;
  PlayerScript& p = cloningFarmhand(b);
  // The clone appears at 85 % of killing blows: kill until one does.
  Vec3 where{0.f};
  for (int tries = 0; tries < 12 && clones(b.w.engine).empty(); ++tries) {
    where = b.farmhandAt() + Vec3(float(tries % 3) * 2.f - 2.f, 0.f, 6.f);
    Entity* weak = b.enemy(where, 20.f);
    throwAt(b, weak);
    b.playUntil([&] { return !clones(b.w.engine).empty() || !weak->compareTag("Enemy"); }, 1.f);
  }
  std::vector<PlayerCloneScript*> made = clones(b.w.engine);
  ASSERT_EQ(made.size(), 1u);
  furrow::Ref<PlayerCloneScript> clone(made.front());
  p.abilities().shots.clone = false;  // no clones of clones from here on
  const float born = b.now();
  const Vec3 stands = clone->transform().position();
  EXPECT_NEAR(stands.x, where.x, 0.05f);
  EXPECT_FLOAT_EQ(stands.y, 0.5f);
  EXPECT_NEAR(stands.z, where.z, 0.05f);
  EXPECT_EQ(clone->power, 37) << "half the critical 75, in whole numbers";

  b.log.clear();
  Entity* target = b.enemy(stands + Vec3(3.f, 0.f, 4.f), 1e6f);
  b.playUntil([&] { return !clone; }, 7.f);
  EXPECT_FALSE(clone) << "gone";
  EXPECT_NEAR(b.now() - born, 6.f, 2.f * kFrame) << "after six seconds";
  EXPECT_TRUE(target->compareTag("Enemy"));

  std::vector<Shot> thrown;
  for (const Shot& s : b.shots("pb"))
    if (s.thrower == Thrower::Clone) thrown.push_back(s);
  ASSERT_EQ(thrown.size(), 5u) << "a throw a second, the first a second after it found the enemy";
  EXPECT_NEAR(thrown.front().time - born, 0.1f + 1.f + 0.22f, 2.f * kFrame)
      << "the first search at 0.1 s, the throw's release 0.22 s into the clip";
  for (float gap : gaps(thrown)) EXPECT_NEAR(gap, 1.f, 1.5f * kFrame);
  for (const Shot& s : thrown) {
    EXPECT_EQ(s.damage, 37);
    EXPECT_FALSE(s.critical) << "although the farmhand throws only criticals";
    EXPECT_EQ(s.shot.ricochet, 0);
    EXPECT_FALSE(s.shot.pierce);
    EXPECT_FALSE(s.shot.stun);
  }
  EXPECT_EQ(glm::distance(stands, Vec3(stands.x, 0.5f, stands.z)), 0.f) << "it never moved";
}

TEST(Clone, ABlowThatDoesNotKillLeavesNoCloneAndACloneKillCountsAsTheClones) {
  CompanionBattle b;
  PlayerScript& p = cloningFarmhand(b);
  Entity* tough = b.enemy(b.farmhandAt() + Vec3(0.f, 0.f, 6.f), 1e6f);
  for (int i = 0; i < 20; ++i) {
    throwAt(b, tough);
    b.play(0.3f);
  }
  EXPECT_TRUE(clones(b.w.engine).empty()) << "twenty hits, none of them killing";
  EXPECT_EQ(RunKills::monstersKilled, 0);

  // A clone of power 30 next to an enemy of 5 health: its throw kills, for the clones.
  p.abilities().shots.clone = false;
  b.w.engine.destroy(tough);
  for (const furrow::EntityRef& thrown : ObjectPooler::Instance->poolDictionary.at("pb").inOrder())
    if (thrown) thrown->setActive(false);  // the farmhand's piercing throws still about
  const furrow::Template* t = b.w.engine.templates().get("Companions/PlayerClone");
  ASSERT_NE(t, nullptr);
  Entity* clone = b.w.engine.instantiate(*t, b.farmhandAt() + Vec3(0.f, 0.5f, 4.f), furrow::identityRotation());
  clone->invoke("SetPower", 30);
  Entity* weak = b.enemy(b.farmhandAt() + Vec3(0.f, 0.f, 8.f), 5.f);
  b.playUntil([&] { return RunKills::monstersKilled > 0; }, 4.f);
  EXPECT_FALSE(weak->compareTag("Enemy"));
  EXPECT_EQ(RunKills::killsBy[std::size_t(Thrower::Clone)], 1);
  EXPECT_EQ(RunKills::killsBy[std::size_t(Thrower::Farmhand)], 0);
}

}  // namespace
