// The scarecrow as the rooms place it (assets/Enemies/Scarecrow): fans that widen with every throw
// (a burst starts again at three), the enrage at 40 % of its health and the lunges that follow.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/ranged_world.h"
#include "enemies/scarecrow_script.h"
#include "platform/anim/animator.h"

namespace enemy_test {
namespace {

class Scarecrow : public ::testing::Test {
 protected:
  // The farmhand is placed before the scarecrow loads, 14 units away straight along -z, and every
  // test starts from this same pair.
  Scarecrow() {
    w.ls->chapter = 1;
    w.ls->stage = 1;
    w.player->transform().setPosition(Vec3(0, 0, -8));
    Entity* e = w.spawnAsset("Enemies/Scarecrow", Vec3(0, 0, 6));
    scarecrow = e->getComponent<ScarecrowScript>();
    ehs = e->getComponent<EnemyHealthScript>();
  }

  /// The projectiles of each release over `seconds`, as yaw angles from the scarecrow's aim at the
  /// farmhand (degrees, sorted).
  std::vector<std::vector<float>> releases(float seconds) {
    // Projectiles first seen in the same frame form one release, and frames without new ones add
    // nothing, so index i is the i-th throw.
    std::vector<std::vector<float>> out;
    std::set<std::pair<std::uint32_t, std::uint32_t>> seen;
    for (int f = 0; f < int(seconds * 45.f); ++f) {
      w.frames(1);
      std::vector<float> fresh;
      for (EnemyBulletScript* s : w.shots()) {
        const furrow::SlotId id = s->entity().ref().id();
        if (!seen.insert({id.index, id.generation}).second) continue;
        const Vec3 aim = w.player->transform().position() - scarecrow->transform().position();
        const Vec3 v = s->lastVelocity;
        // Both yaws come from atan2, so their difference can be off by a full turn. With the aim
        // at 180 and a shot at -165 degrees it is -345, which std::remainder brings back to 15.
        float a = (std::atan2(v.x, v.z) - std::atan2(aim.x, aim.z)) * 180.f / 3.14159265f;
        a = std::remainder(a, 360.f);
        fresh.push_back(a);
        // shots() returned its own list, so destroying entities does not disturb this loop.
        w.engine.destroy(&s->entity());  // out of the way of the count
      }
      if (!fresh.empty()) {
        std::sort(fresh.begin(), fresh.end());
        out.push_back(fresh);
      }
    }
    return out;
  }

  RangedWorld w;
  ScarecrowScript* scarecrow = nullptr;
  EnemyHealthScript* ehs = nullptr;
};

TEST_F(Scarecrow, WithoutBurstsEachThrowWidensTheFanByOne) {
  // The template comes with bursts on, and a burst would start the fans at three instead of one.
  scarecrow->continuousThrow = false;
  const std::vector<std::vector<float>> r = releases(3 * (scarecrow->rangedTimer + 0.7f));
  ASSERT_GE(r.size(), 3u);
  const std::vector<std::vector<float>> want = {{0}, {-15, 15}, {-30, 0, 30}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    // The sizes must agree before the angles are read by index.
    ASSERT_EQ(r[i].size(), want[i].size()) << "throw " << i;
    for (std::size_t k = 0; k < want[i].size(); ++k)
      EXPECT_NEAR(r[i][k], want[i][k], 1.f) << "throw " << i;
  }
}

TEST_F(Scarecrow, ABurstStartsItsFansAgainAtThree) {
  ASSERT_TRUE(scarecrow->continuousThrow);
  ASSERT_EQ(scarecrow->numberOfContinuousThrows, 3);
  // Time for two bursts, each a countdown and three throws of about 0.6 s, with a second to spare.
  const std::vector<std::vector<float>> r = releases(2 * (scarecrow->rangedTimer + 3 * 0.6f) + 1.f);
  ASSERT_GE(r.size(), 6u);
  // The expected sizes run 3, 4, 5, 3, 4, 5: the fan widens within a burst and falls back to three
  // when the next begins.
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_EQ(r[i].size(), std::size_t(3 + i % 3)) << "release " << i;
  EXPECT_EQ(scarecrow->damage, 10) << "its projectiles carry the template's damage, unscaled";
}

TEST_F(Scarecrow, AboveFortyPercentItNeverLungesAtOrBelowItLungesAgainAndAgain) {
  EXPECT_FLOAT_EQ(scarecrow->EnrageThreshold(), 0.4f * ehs->MaxHealth()) << "read from the scaled health";
  const Vec3 home = scarecrow->transform().position();
  ehs->health = std::floor(0.41f * ehs->MaxHealth());
  // Rounding down can reach the threshold when the maximum is small: 50 gives floor(20.5) = 20,
  // which is exactly 40 %. This makes sure the quiet phase really starts above it.
  ASSERT_GT(ehs->health, scarecrow->EnrageThreshold());
  for (int f = 0; f < 45 * 15; ++f) {
    w.frames(1);
    ASSERT_FALSE(scarecrow->IsLunging());
  }
  EXPECT_LT(glm::length(scarecrow->transform().position() - home), 0.05f) << "it stands where it was planted";
  Entity* rage = scarecrow->transform().find("Model/Head/Rage");
  ASSERT_NE(rage, nullptr);
  EXPECT_FALSE(rage->activeInHierarchy());

  // Set to exactly the threshold, so the equal case has to enrage it too.
  ehs->health = scarecrow->EnrageThreshold();
  int cycles = 0, rushFrames = 0, rushWhileThrowing = 0;
  bool was = false;
  for (int f = 0; f < 45 * 25; ++f) {
    const Vec3 before = scarecrow->transform().position();
    w.frames(1);
    const bool now = scarecrow->IsLunging();
    // Counts the change into lunging, so a lunge that lasts many frames is one cycle.
    cycles += now && !was;
    was = now;
    // Distance moved in one frame times 45 gives units per second. Frames below half the lunge
    // speed are not counted as rushing, even if IsLunging() is true.
    const float step = glm::length(scarecrow->transform().position() - before) * 45.f;
    if (step > 0.5f * scarecrow->lungeSpeed) {
      ++rushFrames;
      rushWhileThrowing += scarecrow->IsThrowing();
    }
    // The farmhand walks about so that the rushes have somewhere to go.
    w.player->transform().setPosition(Vec3(6.f * std::sin(float(f) / 60.f), 0, -8));
  }
  EXPECT_GE(cycles, 3) << "lunge after lunge";
  EXPECT_TRUE(rage->activeInHierarchy()) << "its eyes burn while it is enraged";
  // Without at least one rush frame, the zero expected next would prove nothing.
  EXPECT_GT(rushFrames, 0);
  EXPECT_EQ(rushWhileThrowing, 0) << "no rush while a throw plays";
}

}  // namespace
}  // namespace enemy_test
