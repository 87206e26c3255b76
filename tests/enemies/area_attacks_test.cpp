// The bomber's bombs and the cursed banana's peels as the rooms place them (assets/Enemies): the bomb's
// circle, wait and blast, the peel's box, their warnings for the whole delay, damage as the templates set
// it in any chapter, and the two walkers' states.

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/danger_area.h"
#include "enemies/banana_peel_script.h"
#include "enemies/bomb_script.h"
#include "enemies/enemy_bomber_behaviour.h"
#include "enemies/enemy_cursed_banana.h"
#include "enemies/ranged_world.h"
#include "platform/core/random.h"

namespace enemy_test {
namespace {

class AreaAttacks : public ::testing::Test {
 protected:
  AreaAttacks() {
    // The far end of the chapters: the area attacks hurt for their templates' damage all the same.
    w.ls->chapter = 5;
    w.ls->stage = 30;
    w.player->transform().setPosition(Vec3(0, 0, -10));
  }
  template <class T>
  T* spawnPiece(const std::string& path, const Vec3& at) {
    const furrow::Template* t = w.engine.templates().get(path);
    EXPECT_NE(t, nullptr) << path;
    Entity* e = w.engine.instantiate(*t, at, furrow::identityRotation());
    return e->getComponent<T>();
  }
  bool warned(const Entity& e) const {
    const auto* area = e.getComponent<DangerArea>();
    return area && area->enabled() && e.activeInHierarchy();
  }
  RangedWorld w;
};

struct BombCase {
  const char* what;
  float leaveAt;  // seconds after the drop when the farmhand steps out (negative: never)
  float enterAt;  // seconds after the drop when it steps in (negative: it starts inside)
  bool hurt;
};

class BombTiming : public AreaAttacks, public ::testing::WithParamInterface<BombCase> {};

// The circle shows from the drop, the farmhand caught in it at the blast is hurt once, and a step out
// before the fade ends saves it; a step in during the fade does not.
TEST_P(BombTiming, HurtsWhoeverIsInTheCircleAtTheBlast) {
  const BombCase c = GetParam();
  const Vec3 at(0, 0.1f, 0);
  const Vec3 inside(0.8f, 0, 0), outside(0, 0, -8);
  w.player->transform().setPosition(c.enterAt < 0.f ? inside : outside);
  BombScript* bomb = spawnPiece<BombScript>("Enemies/Bomb", at);
  ASSERT_NE(bomb, nullptr);
  w.engine.runPendingStarts();
  const float fuse = bomb->timeToExplode;
  EXPECT_EQ(bomb->Damage(), 28) << "the template's damage, not scaled by chapter or stage";
  Entity* disc = bomb->radiusTransform.get();
  ASSERT_NE(disc, nullptr);
  EXPECT_FLOAT_EQ(disc->transform().localScale().x, 2.f * bomb->radius);
  const int start = w.health();
  int frame = 0, hurtAt = -1;
  bool warnedThroughout = true;
  Entity* e = &bomb->entity();
  const furrow::EntityRef ref = e->ref();
  while (frame < int((fuse + 1.f) * 45.f) && ref) {
    const float t = float(frame) / 45.f;
    if (c.leaveAt >= 0.f && t >= c.leaveAt) w.player->transform().setPosition(outside);
    if (c.enterAt >= 0.f && t >= c.enterAt) w.player->transform().setPosition(inside);
    const bool blown = bomb->Exploded();
    if (!blown && !warned(*e)) warnedThroughout = false;
    w.frames(1);
    ++frame;
    if (hurtAt < 0 && w.health() < start) hurtAt = frame;
  }
  EXPECT_TRUE(warnedThroughout) << "the circle is marked until it blows";
  EXPECT_FALSE(ref) << "the explosion clip removes the bomb";
  if (c.hurt) {
    EXPECT_EQ(start - w.health(), 28);
    // The blast comes after the fuse and the tenth of a second of fading.
    EXPECT_NEAR(float(hurtAt) / 45.f, fuse + 0.1f, 2.5f / 45.f);
  } else {
    EXPECT_EQ(w.health(), start);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bomb, BombTiming,
    ::testing::Values(BombCase{"StaysIn", -1.f, -1.f, true}, BombCase{"LeavesJustBefore", 2.4f, -1.f, false},
                      BombCase{"EntersDuringTheFade", -1.f, 2.63f, true},
                      BombCase{"NeverComes", -1.f, 99.f, false}),
    [](const auto& info) { return std::string(info.param.what); });

struct PeelCase {
  const char* what;
  float x, z;  // where the farmhand stands, in radii from the peel's centre
  bool hurt;
};

class PeelBox : public AreaAttacks, public ::testing::WithParamInterface<PeelCase> {};

// The blast takes whatever stands inside the peel's box, square as its marker shows it: the corners
// count, outside the square nothing does.
TEST_P(PeelBox, HurtsTheFarmhandInsideTheBoxOnly) {
  const PeelCase c = GetParam();
  const Vec3 feet(2, 0, 3);
  BananaPeelScript* peel = spawnPiece<BananaPeelScript>("Enemies/BananaPeel", feet - Vec3(0, 0.5f, 0));
  ASSERT_NE(peel, nullptr);
  peel->radius = 1.3f;
  peel->timeToExplode = 1.f;
  peel->damage = 24;
  w.engine.runPendingStarts();
  w.player->transform().setPosition(feet + Vec3(c.x * peel->radius, 0, c.z * peel->radius));
  EXPECT_FLOAT_EQ(peel->radiusTransform->transform().localScale().x, 2.6f);
  const int start = w.health();
  const furrow::EntityRef ref = peel->entity().ref();
  bool warnedThroughout = true;
  for (int i = 0; i < 60 && ref; ++i) {
    if (!peel->Exploding() && !warned(peel->entity())) warnedThroughout = false;
    w.frames(1);
  }
  EXPECT_EQ(w.health(), c.hurt ? start - 24 : start);
  EXPECT_TRUE(warnedThroughout);
  w.seconds(1.f);
  EXPECT_FALSE(ref) << "the peel goes at the end of its clip";
}

INSTANTIATE_TEST_SUITE_P(Peel, PeelBox,
                         ::testing::Values(PeelCase{"Centre", 0, 0, true}, PeelCase{"Corner", 0.95f, -0.95f, true},
                                           PeelCase{"JustOutside", 1.08f, 0, false},
                                           PeelCase{"OutsideTheCorner", 1.02f, 1.02f, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(AreaAttacks, TheAutopilotsWarningCoversTheWholePeel) {
  BananaPeelScript* peel = spawnPiece<BananaPeelScript>("Enemies/BananaPeel", Vec3(0, -0.5f, 0));
  peel->radius = 1.3f;
  w.engine.runPendingStarts();
  const auto* area = peel->entity().getComponent<DangerArea>();
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(area->Covers(Vec3(1.29f, 0, 1.29f))) << "a corner of the square";
  EXPECT_TRUE(area->Covers(Vec3(0, 0, 0)));
}

TEST_F(AreaAttacks, ABomberThatIsDueToMoveAndToBombInOneFrameBombs) {
  // Its periods get random shares on start: pick the template's so that both come out equal.
  furrow::Random peek = w.engine.random();
  const float r1 = peek.range(0.f, 1.f), r2 = peek.range(0.f, 2.f);
  const float both = 1.01f;
  const std::string json = R"({"name": "Bomber", "tag": "Enemy", "layer": 11, "components": [
      {"type": "RigidBody", "useGravity": false}, {"type": "NavAgent"},
      {"type": "EnemyHealthScript", "healthPrefab": "Enemies/HealthBar", "damageText": "Player/DamageText"},
      {"type": "EnemyBomberBehaviour", "movementSpeed": 1, "bomb": "Enemies/Bomb", "roamTimer": )" +
                           std::to_string(both - r1) + R"(, "attackTimer": )" + std::to_string(both - r2) +
                           R"(},
      {"type": "Animator", "controller": "Animation/Enemies/Bomber"}]})";
  Entity* e = w.spawn(json, Vec3(0, 0, 4));
  auto* bomber = e->getComponent<EnemyBomberBehaviour>();
  int frames = 0;
  while (bomber->State() == EnemyBomberBehaviour::kIdle && frames < 90) {
    w.frames(1);
    ++frames;
  }
  EXPECT_EQ(bomber->State(), EnemyBomberBehaviour::kPlacing) << "after " << frames << " frames";
  EXPECT_NEAR(float(frames) / 45.f, both, 1.5f / 45.f);
  // The "place" clip sets the bomb down at its feet, the bomber standing still, and it is idle again.
  const Vec3 standing = e->transform().position();
  w.seconds(0.7f);
  std::vector<Entity*> bombs = w.rootsNamed("Bomb");
  ASSERT_EQ(bombs.size(), 1u);
  EXPECT_LT(glm::distance(e->transform().position(), standing), 0.05f);
  EXPECT_NEAR(bombs[0]->transform().position().x, standing.x, 0.05f);
  EXPECT_NEAR(bombs[0]->transform().position().z, standing.z, 0.05f);
  EXPECT_NEAR(bombs[0]->transform().position().y, 0.1f, 1e-4f);
  EXPECT_NE(bomber->State(), EnemyBomberBehaviour::kPlacing);
}

TEST_F(AreaAttacks, TheBomberWandersAndBombsAgainAndAgain) {
  Entity* e = w.spawnAsset("Enemies/Bomber", Vec3(0, 0, 4));
  ASSERT_NE(e, nullptr);
  auto* bomber = e->getComponent<EnemyBomberBehaviour>();
  const Vec3 start = e->transform().position();
  int bombs = 0;
  float farthest = 0.f;
  std::set<std::pair<std::uint32_t, std::uint32_t>> seen;
  for (int i = 0; i < 45 * 14; ++i) {
    w.frames(1);
    farthest = std::max(farthest, glm::distance(e->transform().position(), start));
    for (Entity* b : w.rootsNamed("Bomb"))
      if (seen.insert({b->ref().id().index, b->ref().id().generation}).second) ++bombs;
  }
  EXPECT_GE(bombs, 2);
  EXPECT_LE(bombs, 4);
  EXPECT_GT(farthest, 0.5f) << "it walks between bombs";
  EXPECT_LT(farthest, 12.f);
  EXPECT_NE(bomber, nullptr);
}

TEST_F(AreaAttacks, TheBananaSummonsAPeelUnderTheFarmhandAndWaitsForItsEnd) {
  w.player->transform().setPosition(Vec3(-2, 0, -6));
  Entity* e = w.spawnAsset("Enemies/CursedBanana", Vec3(0, 0, 5));
  ASSERT_NE(e, nullptr);
  auto* banana = e->getComponent<EnemyCursedBanana>();
  int frames = 0;
  while (w.rootsNamed("BananaPeel").empty() && frames < 45 * 8) {
    w.frames(1);
    ++frames;
  }
  std::vector<Entity*> peels = w.rootsNamed("BananaPeel");
  ASSERT_EQ(peels.size(), 1u);
  const auto* peel = peels[0]->getComponent<BananaPeelScript>();
  const Vec3 under = w.player->transform().position() - Vec3(0, 0.5f, 0);
  EXPECT_LT(glm::distance(peels[0]->transform().position(), under), 0.05f) << "under the farmhand";
  EXPECT_EQ(peel->damage, banana->damage) << "the banana's own damage, unscaled";
  EXPECT_EQ(peel->summoner.get(), e);
  EXPECT_EQ(banana->State(), EnemyCursedBanana::kWaiting);
  const int start = w.health();
  const furrow::EntityRef ref = peels[0]->ref();
  w.framesUntil([&] { return !ref; }, 45 * 4);
  EXPECT_FALSE(ref);
  EXPECT_EQ(start - w.health(), banana->damage) << "the farmhand stood still on it";
  EXPECT_EQ(banana->State(), EnemyCursedBanana::kIdle) << "the peel's end sets it idle";
}

TEST_F(AreaAttacks, APeelWhoseBananaDiedStillBlowsAndGoes) {
  Entity* e = w.spawnAsset("Enemies/CursedBanana", Vec3(0, 0, 5));
  furrow::Ref<EnemyCursedBanana> banana;
  banana = e->getComponent<EnemyCursedBanana>();
  w.framesUntil([&] { return !w.rootsNamed("BananaPeel").empty(); }, 45 * 8);
  std::vector<Entity*> peels = w.rootsNamed("BananaPeel");
  ASSERT_EQ(peels.size(), 1u);
  const furrow::EntityRef ref = peels[0]->ref();
  Entity* shot = w.shoot(e, 100000);
  w.land(shot);
  const int start = w.health();
  w.framesUntil([&] { return !ref; }, 45 * 4);
  EXPECT_FALSE(ref) << "the peel blew and went";
  EXPECT_LT(w.health(), start);
  if (banana) {
    EXPECT_EQ(banana->State(), EnemyCursedBanana::kWaiting) << "nothing set the dead banana idle";
  }
}

}  // namespace
}  // namespace enemy_test
