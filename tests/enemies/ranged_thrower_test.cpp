// The ranged thrower as the rooms place it (assets/Enemies/Thrower): its throw period, fans and bursts,
// the projectiles aimed at the farmhand with the room's damage, the touch that halves it, and a stun
// that ends with the thrower frozen.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/ranged_world.h"
#include "platform/anim/animator.h"

namespace enemy_test {
namespace {

/// Watches a room for new enemy projectiles, frame by frame.
struct ReleaseLog {
  // One entry per projectile, so a fan of three enters its frame number three times, in step with
  // shots.
  std::vector<int> frames;  // the frame of each new projectile
  struct Shot {
    int damage;
    Vec3 at, velocity;
  };
  std::vector<Shot> shots;  // as they left the hand, in the order they appeared
  // Keying on both parts keeps a new projectile that takes over a destroyed one's slot from being
  // mistaken for one already logged.
  std::set<std::pair<std::uint32_t, std::uint32_t>> seen;  // entity slot and generation
  int frame = 0;

  // Runs one frame and then polls, so the stored position is where the projectile stands at the
  // end of the frame it was first seen in. The first frame counts as 1.
  void step(RangedWorld& w) {
    w.frames(1);
    ++frame;
    for (EnemyBulletScript* s : w.shots())
      if (const furrow::SlotId id = s->entity().ref().id(); seen.insert({id.index, id.generation}).second) {
        frames.push_back(frame);
        shots.push_back({s->damage, s->entity().transform().position(), s->lastVelocity});
      }
  }
  /// The frames of releases: projectiles that appeared in the same frame are one release.
  std::vector<int> releases() const {
    std::vector<int> out = frames;
    // std::unique merges only neighbours, which is enough here because frame only grows and the
    // list is already in order: {40, 40, 40, 95} becomes {40, 95}.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }
};

class Thrower : public ::testing::Test {
 protected:
  Thrower() {
    // Chapter and stage have to be set before a spawn, since the thrower's damage is scaled from
    // them and is read right after it loads.
    w.ls->chapter = 1;
    w.ls->stage = 1;
    w.player->transform().setPosition(Vec3(0, 0, -10));
  }
  /// A thrower that stands where it is put (its wander is the roaming test's business).
  Entity* spawn(const Vec3& at = Vec3(0, 0, 6)) {
    Entity* e = w.spawnAsset("Enemies/Thrower", at);
    // Each call repoints ranged, so it refers to the latest thrower spawned.
    ranged = e->getComponent<EnemyRanged>();
    ranged->canRoam = false;
    return e;
  }
  RangedWorld w;
  EnemyRanged* ranged = nullptr;
};

TEST_F(Thrower, ThrowsOnItsPeriodAtTheFarmhandWithTheRoomsDamage) {
  spawn();
  ASSERT_NE(ranged, nullptr);
  EXPECT_EQ(ranged->damage, 3 + 6) << "ceil(1 / 5) x 3 + 6 x 1";
  const float period = ranged->rangedTimer;
  ReleaseLog log;
  // The room runs at 45 frames a second. Three cycles of period + 0.38 s take 3 x period + 1.14 s,
  // which leaves room to spare for the three releases asked for below.
  while (log.frame < int((4 * period + 1.f) * 45.f))
    log.step(w);
  const std::vector<int> r = log.releases();
  ASSERT_GE(r.size(), 3u);
  const float first = float(r[0]) / 45.f;
  // The wind-up of the clip comes between the countdown and the release.
  EXPECT_GE(first, period - 0.5f);
  // Half a second of slack on the countdown, plus up to 0.7 s for the wind-up.
  EXPECT_LE(first, period + 0.5f + 0.7f);
  for (std::size_t i = 1; i < r.size(); ++i)
    EXPECT_NEAR(float(r[i] - r[i - 1]) / 45.f, period + 0.38f, 0.1f)
        << "the period from one release, then the wind-up of the next";

  const ReleaseLog::Shot& shot = log.shots.front();
  EXPECT_EQ(shot.damage, 9);
  // Multiplying by (1, 0, 1) drops the height, so the aim is compared on the floor plane alone. A
  // dot product of 0.97 allows about 14 degrees of error.
  const Vec3 towards = glm::normalize((w.player->transform().position() - shot.at) * Vec3(1, 0, 1));
  EXPECT_GT(glm::dot(glm::normalize(shot.velocity * Vec3(1, 0, 1)), towards), 0.97f)
      << "aimed at the farmhand";
  // The speed is checked on the whole velocity, height included.
  EXPECT_NEAR(glm::length(shot.velocity), ranged->bulletSpeed, 1e-3f);
}

TEST_F(Thrower, AFanSpreadsThirtyDegreesApartAroundTheAim) {
  struct Fan {
    int count;
    std::vector<float> angles;
  };
  // A fan of n starts at -15 x (n - 1) degrees and steps by 30: four throws start at -45 and end
  // at 45. Even counts therefore leave the aim itself empty.
  for (const Fan& fan : {Fan{1, {0}}, Fan{2, {-15, 15}}, Fan{3, {-30, 0, 30}}, Fan{4, {-45, -15, 15, 45}}}) {
    SCOPED_TRACE(fan.count);
    for (EnemyBulletScript* s : w.shots())
      w.engine.destroy(&s->entity());
    w.frames(1);
    Entity* e = spawn(Vec3(0, 0, 6));
    ranged->fanShapedThrow = fan.count;
    e->transform().setRotation(furrow::lookRotation(Vec3(0, 0, -1)));
    ranged->setEnabled(false);  // released by hand, facing straight at -z
    ranged->ThrowBullet();
    std::vector<float> got;
    for (EnemyBulletScript* s : w.shots()) {
      // No frame runs between ThrowBullet and this read, so the throw itself must already have set
      // the velocity.
      const Vec3 v = s->lastVelocity;
      // Yaw from the aim (-z), positive to the thrower's right.
      got.push_back(std::atan2(-v.x, -v.z) * 180.f / 3.14159265f);
    }
    // The order of the engine's roots says nothing about the angle, so the yaws are sorted to pair
    // up with the ascending lists above.
    std::sort(got.begin(), got.end());
    std::vector<float> want = fan.angles;
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
      EXPECT_NEAR(got[i], want[i], 0.05f);
    w.engine.destroy(e);
  }
}

TEST_F(Thrower, ABurstReleasesExactlyItsThrowsAndTheNextComesAPeriodAfterTheLast) {
  spawn();
  ranged->continuousThrow = true;
  ranged->numberOfContinuousThrows = 3;
  const float period = ranged->rangedTimer;
  ReleaseLog log;
  // Two bursts need about 2 x (period + 0.38) + 4 x 0.58 = 2 x period + 3.08 s, so the extra five
  // seconds cover all six releases.
  while (log.frame < int((2 * period + 5.f) * 45.f))
    log.step(w);
  const std::vector<int> r = log.releases();
  ASSERT_GE(r.size(), 4u);
  const float clip = 0.58f;
  // Releases 0 to 2 are the first burst and 3 to 5 the second, so these two gaps lie inside the
  // first one.
  for (int i : {1, 2})
    EXPECT_NEAR(float(r[i] - r[i - 1]) / 45.f, clip, 0.15f) << "one throw clip after another";
  EXPECT_GT(float(r[3] - r[2]) / 45.f, period) << "then a pause of the period";
  EXPECT_NEAR(float(r[3] - r[2]) / 45.f, period + 0.38f, 0.12f);
  ASSERT_GE(r.size(), 6u);
  EXPECT_NEAR(float(r[5] - r[3]) / 45.f, 2 * clip, 0.2f) << "and the next burst of three";
}

TEST(ThrowerTouch, HurtsForHalfItsDamageRoundedDown) {
  struct Case {
    // Damage is ceil(stage / 5) x 3 + template damage x chapter. For chapter 2, stage 7 that is 2
    // x 3 + 6 x 2 = 18.
    int chapter, stage;
    int damage, touch;
  };
  // Template damage 6: 3 + 6 = 9 touches for 4; 6 + 12 = 18 for 9; 9 + 30 = 39 for 19.
  for (Case c : {Case{1, 1, 9, 4}, Case{2, 7, 18, 9}, Case{5, 11, 39, 19}}) {
    SCOPED_TRACE(c.damage);
    // A fresh room per case, so that no health loss or invulnerability carries over from the touch
    // before.
    RangedWorld room;
    room.ls->chapter = c.chapter;
    room.ls->stage = c.stage;
    room.player->transform().setPosition(Vec3(0, 0, -10));
    Entity* e = room.spawnAsset("Enemies/Thrower", Vec3(0, 0, -8.5f));
    auto* r = e->getComponent<EnemyRanged>();
    EXPECT_EQ(r->damage, c.damage);
    r->enemyBullet.resolved = nullptr;  // only its touch
    r->canRoam = false;
    const int start = room.health();
    // It walks into the farmhand.
    e->getComponent<furrow::NavAgent>()->setDestination(Vec3(0, 0, -10));
    // Stops at the first change of health, so just one touch is measured. If none comes within 120
    // frames the difference stays 0 and the check below fails.
    room.framesUntil([&] { return room.health() != start; }, 120);
    EXPECT_EQ(start - room.health(), c.touch);
  }
}

TEST_F(Thrower, AStunHoldsItStillThenSwitchesItOffWithItsPoseFrozen) {
  Entity* e = spawn();
  auto* ehs = e->getComponent<EnemyHealthScript>();
  auto* agent = e->getComponent<furrow::NavAgent>();
  furrow::Animator* pose = ranged->Animation();
  ASSERT_NE(pose, nullptr);
  // Read before the stun, which sets it to zero, to check later that the same value comes back.
  const float speed = agent->speed;
  // The stun runs in two phases of the given length: the agent is held from 0 to 1 s, the thrower
  // is off from 1 to 2 s. The waits below look at 0.5, 1.3, 1.7 and 2.1 s.
  ehs->RunStun(1.f);
  w.seconds(0.5f);
  EXPECT_EQ(agent->speed, 0.f) << "first the agent";
  EXPECT_TRUE(ranged->enabled());
  w.seconds(0.8f);
  EXPECT_EQ(agent->speed, speed);
  EXPECT_FALSE(ranged->enabled()) << "then the thrower";
  EXPECT_EQ(pose->speed, 0.f);
  const float countdown = ranged->RangedCountdown();
  w.seconds(0.4f);
  EXPECT_EQ(ranged->RangedCountdown(), countdown) << "its throw does not come nearer";
  w.seconds(0.4f);
  EXPECT_TRUE(ranged->enabled()) << "twice the stun in all";
  EXPECT_EQ(pose->speed, 1.f);
  EXPECT_FALSE(ehs->IsStunned());
}

TEST(ThrowerLunge, ALungingThrowerRushesAtAFarmhandInSightAndNotThroughAWall) {
  for (bool wall : {false, true}) {
    SCOPED_TRACE(wall ? "behind a wall" : "in sight");
    RangedWorld w;
    w.player->transform().setPosition(Vec3(0, 0, -2));
    // The hedge stands between the thrower at z = 3 and the farmhand at z = -2, and carries both
    // the wall layer and the wall tag.
    if (wall) w.box(w.room, "Hedge", Vec3(0, 1, 0.5f), Vec3(6, 2, 0.6f), layers::kWall)->setTag("Wall");
    Entity* e = w.spawnAsset("Enemies/Thrower", Vec3(0, 0, 3));
    auto* r = e->getComponent<EnemyRanged>();
    r->canRoam = false;
    r->enemyBullet.resolved = nullptr;  // the rush alone
    r->canLunge = true;
    r->lungeTimer = 0.3f;
    r->lungeTravelTimer = 0.5f;
    const int start = w.health();
    bool lunged = false;
    int ended = 0;
    float closest = 1e9f;
    for (int f = 0; f < 45 * 3; ++f) {
      // Sampled before the frame so that a change from lunging to not lunging can be counted as
      // one finished lunge.
      const bool was = r->lunging;
      w.frames(1);
      lunged = lunged || r->lunging;
      ended += was && !r->lunging;
      closest = std::min(closest, glm::length(e->transform().position() - w.player->transform().position()));
    }
    if (wall) {
      EXPECT_FALSE(lunged);
      // They start 5 units apart, so this lets the thrower drift by less than half a unit.
      EXPECT_GT(closest, 4.5f) << "it stays where it was";
      EXPECT_EQ(w.health(), start);
    } else {
      EXPECT_TRUE(lunged);
      EXPECT_GE(ended, 1) << "a cycle ends";
      EXPECT_LT(closest, 1.2f) << "the rush carries it to the farmhand";
      EXPECT_EQ(start - w.health(), r->damage / 2)
          << "and its touch hurts (once: the farmhand stays hurt here)";
    }
  }
}

TEST_F(Thrower, ItWandersALittleAroundItsPlace) {
  // Spawned directly, because the fixture's spawn() switches roaming off.
  Entity* e = w.spawnAsset("Enemies/Thrower", Vec3(0, 0, 6));
  ASSERT_TRUE(e->getComponent<EnemyRanged>()->canRoam);
  float farthest = 0.f;
  for (int i = 0; i < 45 * 8; ++i) {
    w.frames(1);
    // Keeps the largest distance over the eight seconds, so a thrower that wanders off and returns
    // still counts as having moved.
    farthest = std::max(farthest, glm::length(e->transform().position() - Vec3(0, 0, 6)));
  }
  EXPECT_GT(farthest, 0.5f) << "it moves";
  EXPECT_LT(farthest, 9.f) << "but keeps near its place";
}

}  // namespace
}  // namespace enemy_test
