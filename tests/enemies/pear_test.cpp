// The pear as the boss rooms place it (assets/Enemies/Pear): its cry timer and the spouts' tears, the
// melee strike inside 10 units and its growing wave, and the grapes it sends by turns; the tears that
// land near the farmhand and hurt only inside their splash.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/danger_area.h"
#include "enemies/pear/pear_script.h"
#include "enemies/pear/pear_wave.h"
#include "enemies/pear/tear_script.h"
#include "platform/render/decal.h"
#include "enemies/enemy_world.h"

namespace enemy_test {
namespace {

// Spawns the pear template into an EnemyWorld, runs it frame by frame and reads its state, its
// timers and the entities it leaves among the engine's roots. PearRoom fixes the chapter, stage
// and farmhand's place first; spawnPear then runs the pending starts, so the tests look at a pear
// that has started. Waves, grapes and tears are found by name through all(). The Tear fixture
// shares the room but sheds single tears with no pear in it. Durations are counted in frames, 45
// to the second.
std::vector<Entity*> all(furrow::Engine& engine, const std::string& name) {
  std::vector<Entity*> out;
  // Only roots are searched, so a child of the same name is not found. An entity marked for
  // destruction can still be listed here and must not be counted.
  for (Entity* e : engine.roots())
    if (e->name() == name && !e->isDestroyPending()) out.push_back(e);
  return out;
}

class PearRoom : public ::testing::Test {
 protected:
  PearRoom() {
    // Set before any pear starts: the tear damage of 16 expected below belongs to this chapter and
    // stage.
    w.ls->chapter = 1;
    w.ls->stage = 10;
    // 20 units from the default pear at z 8, well outside its strike of 10.
    w.player->transform().setPosition(Vec3(0, 0, -12));
  }
  /// The pear at `at`, facing the way in as the rooms turn it; `before` sets fields before it starts.
  PearScript* spawnPear(const Vec3& at = Vec3(0, 0, 8), void (*before)(PearScript&) = nullptr) {
    Entity* e = w.engine.instantiate(*w.engine.templates().get("Enemies/Pear"), at,
                                     furrow::eulerToQuat(Vec3(0, 180, 0)));
    pear = e->getComponent<PearScript>();
    // This has to run between instantiating and the pending starts, so that the pear's start
    // already sees the changed fields.
    if (before) before(*pear);
    w.engine.runPendingStarts();
    return pear;
  }
  float distanceToPear() const {
    return glm::length(w.player->transform().position() - pear->transform().position());
  }
  EnemyWorld w;
  PearScript* pear = nullptr;
};

TEST_F(PearRoom, ScalesItsTearsAndCriesFirstAfterFourSecondsOrSoOfIdleTime) {
  ASSERT_NE(spawnPear(), nullptr);
  EXPECT_EQ(pear->tearDamage, 16) << "10 in chapter 1 at stage 10";
  EXPECT_GE(pear->CryCD(), 3.5f);
  EXPECT_LE(pear->CryCD(), 4.5f);
  const float first = pear->CryCD();
  const int frames = w.framesUntil([&] { return pear->State() == PearScript::Crying; }, 45 * 6);
  // The tolerance of 0.05 s is a little over two frames.
  EXPECT_NEAR(frames / 45.f, first, 0.05f);
  // The crying clip ends in its event: idle again, and the next cry 4 s of idle time later.
  const int crying = w.framesUntil([&] { return pear->State() != PearScript::Crying; }, 45 * 5);
  EXPECT_NEAR(crying / 45.f, 2.4f, 0.1f);
  // Read in the very frame the crying ends, before idle time has taken anything off the timer.
  EXPECT_FLOAT_EQ(pear->CryCD(), pear->cryTimer);
}

TEST_F(PearRoom, StrikesAFarmhandCloserThanTenUnitsAndNotOneAtTen) {
  ASSERT_NE(spawnPear(), nullptr);
  // The miss comes first because the hit leaves the pear in Melee, and the rest of the test
  // follows that strike to its wave.
  for (auto [distance, melee] : {std::pair{10.f, false}, std::pair{9.9f, true}}) {
    w.player->transform().setPosition(pear->transform().position() - Vec3(0, 0, distance));
    w.frames(1);
    EXPECT_EQ(pear->PlayerIsNearby(), melee) << distance;
    EXPECT_EQ(pear->State() == PearScript::Melee, melee) << distance;
  }
  // The strike's warning shows before the wave, then the wave comes under the pear and grows.
  Entity* warning = pear->entity().transform().find("MeleeWarning");
  ASSERT_NE(warning, nullptr);
  w.frames(2);
  EXPECT_TRUE(warning->activeInHierarchy()) << "the strike is marked while the pear winds up";
  // The wave reaches 2.5 units per unit of scale, so 7.5 is its reach at three times its size: the
  // warning covers all of it.
  EXPECT_GE(warning->getComponent<DangerArea>()->radius, 7.5f);
  // A timeout is not checked here; the assertion on the number of waves catches it.
  w.framesUntil([&] { return !all(w.engine, "PearWave").empty(); }, 45 * 2);
  auto waves = all(w.engine, "PearWave");
  ASSERT_EQ(waves.size(), 1u);
  EXPECT_EQ(waves[0]->transform().position(),
            Vec3(pear->transform().position().x, -0.5f, pear->transform().position().z));
  EXPECT_EQ(pear->State(), PearScript::Idle);
}

TEST_F(PearRoom, TheWaveGrowsToThreeTimesItsSizeInJustOverTwoSecondsAndHurtsOnceWhereItReaches) {
  ASSERT_NE(spawnPear(), nullptr);
  // Six units away, which the wave reaches at scale 2.4 (2.4 x 2.5 = 6), about 1.4 s after it
  // starts.
  w.player->transform().setPosition(pear->transform().position() + Vec3(6, 0, 0));
  pear->SpawnWave();
  Entity* wave = all(w.engine, "PearWave").at(0);
  // Taken while the wave lives, since the reference turns false when the wave is destroyed and the
  // raw pointer would not tell.
  furrow::EntityRef ref = wave->ref();
  auto* ring = wave->getComponentInChildren<PearWave>();
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->damage, pear->tearDamage);
  const int hp = w.ps->vitals().healthPoints;
  w.ps->vitals().invulnerable = false;
  w.seconds(1.f);
  // Scale grows by about 1 a second, in the plane only: z stays 1.
  EXPECT_NEAR(ring->transform().localScale().x, 2.f, 0.03f);
  EXPECT_EQ(ring->transform().localScale().z, 1.f);
  EXPECT_EQ(w.ps->vitals().healthPoints, hp) << "at twice its size it reaches 5 units: not yet the farmhand";
  const float alphaAtOne = ring->entity().getComponentInChildren<furrow::Decal>()->material.color.a;
  w.seconds(0.5f);
  EXPECT_EQ(hp - w.ps->vitals().healthPoints, pear->tearDamage) << "at 2.4 times it reached 6 units";
  // Cleared again so that a second hit from the same wave would show in the health instead of
  // being swallowed.
  w.ps->vitals().invulnerable = false;
  w.seconds(0.3f);
  EXPECT_EQ(hp - w.ps->vitals().healthPoints, pear->tearDamage) << "once only";
  EXPECT_LT(ring->entity().getComponentInChildren<furrow::Decal>()->material.color.a, alphaAtOne - 0.2f)
      << "it fades faster as it grows";
  const int end = w.framesUntil([&] { return !ref; }, 45 * 2);
  // 1.8 s is the time already run (1 + 0.5 + 0.3), so about 0.2 s, or 9 frames, should remain.
  EXPECT_NEAR(1.8f + end / 45.f, 2.f, 0.05f);
}

TEST_F(PearRoom, SendsTwoPurpleOrThreeGreenGrapesByTurnsToAFarmhandThatKeepsAway) {
  ASSERT_NE(spawnPear(), nullptr);
  std::string story;  // P two purple, G three green
  std::size_t purple = 0, green = 0;
  // Ends at the third group, or after 45 s if the groups do not come.
  for (int f = 0; f < 45 * 45 && story.size() < 3; ++f) {
    w.frames(1);
    const auto p = all(w.engine, "PurpleGrape"), g = all(w.engine, "GreenGrape");
    // Compared with the count of the frame before, so a rise is a new group and a grape that goes
    // merely lowers the baseline.
    if (p.size() > purple) {
      story += 'P';
      EXPECT_EQ(p.size() - purple, 2u);
    }
    if (g.size() > green) {
      story += 'G';
      EXPECT_EQ(g.size() - green, 3u);
    }
    for (Entity* grape : p)
      EXPECT_EQ(grape->getComponent<EnemyHealthScript>()->coinsToSpawn, 0);
    purple = p.size();
    green = g.size();
  }
  ASSERT_EQ(story.size(), 3u) << story;
  // Either colour may open, but the two must alternate.
  EXPECT_TRUE(story == "PGP" || story == "GPG") << story;
  EXPECT_GE(distanceToPear(), 10.f);
}

TEST_F(PearRoom, GrapesStandInARowBesideThePearsXOnTheLineZZero) {
  ASSERT_NE(spawnPear(Vec3(0, 0, 0)), nullptr);
  // Called directly, without waiting for the summon timer; the call itself must wind that timer up
  // again, as the last check shows.
  pear->SpawnEnemies(*w.engine.templates().get("Enemies/GreenGrape"), 3);
  auto g = all(w.engine, "GreenGrape");
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0]->transform().position(), Vec3(-2, 0.2f, 0));
  EXPECT_EQ(g[1]->transform().position(), Vec3(0, 0.2f, 0));
  EXPECT_EQ(g[2]->transform().position(), Vec3(2, 0.2f, -4)) << "the third of a pear at z 0 stands back at -4";
  EXPECT_FLOAT_EQ(pear->SummonCD(), pear->summonTimer);
}

TEST_F(PearRoom, TearsComeDownNearTheFarmhandInsideThePearsLane) {
  ASSERT_NE(spawnPear(), nullptr);
  // The lane reaches 4.5 to each side. At 3.5 a tear may land from 1.5 to 4.5; at -6 from -4.5 to
  // -4; at 9 only the edge, 4.5, is left.
  for (float px : {0.f, 3.5f, -6.f, 9.f}) {
    w.player->transform().setPosition(Vec3(px, 0, -4));
    // Many aims per place, so that the bounds are held over a range of results and not by one
    // lucky draw.
    for (int i = 0; i < 40; ++i) {
      const Vec3 t = pear->AimTear();
      EXPECT_LE(std::abs(t.x - pear->transform().position().x), 4.5f + 1e-4f) << px;
      EXPECT_LE(std::abs(t.z - -4.f), 2.f) << px;
      EXPECT_EQ(t.y, -0.5f);
      // Near the farmhand: within the spread, or, for one beyond the lane's reach, the lane's edge.
      EXPECT_LE(std::abs(t.x - px), std::max(2.f, std::abs(px) - 4.5f) + 1e-4f) << px;
    }
  }
}

TEST_F(PearRoom, ACryShedsTearsThatFlyToTheFarmhandAndLandThere) {
  ASSERT_NE(spawnPear(), nullptr);
  w.player->transform().setPosition(Vec3(1, 0, -3));
  w.framesUntil([&] { return pear->State() == PearScript::Crying; }, 45 * 6);
  w.seconds(1.5f);
  auto tears = all(w.engine, "Tear");
  // Also guards the access to the first tear below.
  ASSERT_GE(tears.size(), 2u) << "both spouts shed";
  TearScript* t = tears[0]->getComponent<TearScript>();
  EXPECT_EQ(t->damage, pear->tearDamage);
  Entity* mark = t->landingMark.get();
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(mark->activeInHierarchy()) << "its landing spot is marked while it flies";
  EXPECT_NEAR(mark->transform().position().x, t->targetPosition.x, 1e-4f);
  EXPECT_GE(mark->getComponent<DangerArea>()->radius, t->MarkRadius());
  w.framesUntil([&] { return t->HasExploded(); }, 45 * 5);
  ASSERT_TRUE(t->HasExploded());
  const Vec3 at = t->transform().position();
  EXPECT_NEAR(at.y, TearScript::kLandedHeight, 1e-5f);
  // The aim strays up to 2 units from the farmhand; the other 0.3 is slack for the flight.
  EXPECT_LE(std::abs(at.x - 1.f), 2.3f);
  EXPECT_LE(std::abs(at.z - -3.f), 2.3f);
  EXPECT_FALSE(mark->activeInHierarchy());
}

class Tear : public PearRoom {
 protected:
  // Damage, target and direction are set before the pending starts run, as spawnPear does with its
  // callback.
  TearScript* shed(const Vec3& target) {
    Entity* e = w.engine.instantiate(*w.engine.templates().get("Enemies/Tear"), Vec3(0, 3, 8),
                                     furrow::eulerToQuat(Vec3(-135 + 120, 180, 0)));
    auto* t = e->getComponent<TearScript>();
    t->damage = 30;
    t->targetPosition = target;
    // Measured from the floor point under the tear, not from its height of 3: for a target at (0,
    // -0.5, -4) it is (0, -0.5, -12) before normalising, almost level.
    t->forwardVector = glm::normalize(target - Vec3(0, 0, 8));
    w.engine.runPendingStarts();
    return t;
  }
};

TEST_F(Tear, HurtsAFarmhandInsideItsSplashWhenItLandsAndOnlyThen) {
  struct Case {
    Vec3 farmhand;
    Vec3 walksTo;  // where it goes right after the splash
    int hurt;
  };
  // The tear aims at x 0, z -4. The first farmhand is 1.2 and 0.6 off and is hit; the second is 2
  // off in z, the third 2.5 off in x.
  for (const Case& c : {Case{Vec3(1.2f, 0, -3.4f), Vec3(1.2f, 0, -3.4f), 30},   // inside the box
                        Case{Vec3(0, 0, -6), Vec3(0, 0, -4), 0},                   // outside; walks in after
                        Case{Vec3(2.5f, 0, -4), Vec3(2.5f, 0, -4), 0}}) {          // beside it
    w.player->transform().setPosition(c.farmhand);
    w.ps->vitals().invulnerable = false;
    // Read afresh for each case, because the first one costs health that is not given back.
    const int hp = w.ps->vitals().healthPoints;
    TearScript* t = shed(Vec3(0, -0.5f, -4));
    furrow::EntityRef ref = t->entity().ref();
    w.framesUntil([&] { return t->HasExploded(); }, 45 * 5);
    ASSERT_TRUE(t->HasExploded());
    w.player->transform().setPosition(c.walksTo);
    // Without this, a splash that went on hurting after the landing could be hidden by
    // invulnerability.
    w.ps->vitals().invulnerable = false;
    // The tear is destroyed during this wait, so its pointer must not be used afterwards; only the
    // reference is.
    w.framesUntil([&] { return !ref; }, 45 * 3);
    EXPECT_FALSE(ref) << "gone once its splash has played";
    EXPECT_EQ(hp - w.ps->vitals().healthPoints, c.hurt) << c.farmhand.x << " " << c.farmhand.z;
  }
}

}  // namespace
}  // namespace enemy_test
