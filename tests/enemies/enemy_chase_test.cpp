// The chaser: damage scaling, walking after the farmhand, the lunge cycle and its sight line, the wall
// stun with its knock-back, contact damage once per touch, and the optional "attack" trigger.

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "enemies/enemy_world.h"
#include "platform/core/log.h"

namespace enemy_test {
namespace {

using Phase = EnemyChase::LungePhase;

float flatDistance(const Vec3& a, const Vec3& b) {
  return glm::length(furrow::Vec2(a.x - b.x, a.z - b.z));
}

struct DamageCase {
  int damage, chapter, stage, scaled;
};

class DamageScaling : public ::testing::TestWithParam<DamageCase> {};

// Checks the rule twice: by calling ScaleDamage directly, then through an enemy spawned in a world
// with that chapter and stage. Both are set before the spawn because the component's damage is
// read right after it, with no further step in between.
TEST_P(DamageScaling, ContactDamageGrowsWithStageAndChapterFromOneUp) {
  const DamageCase c = GetParam();
  EXPECT_EQ(EnemyChase::ScaleDamage(c.damage, c.chapter, c.stage), c.scaled);
  EnemyWorld w;
  w.ls->chapter = c.chapter;
  w.ls->stage = c.stage;
  Entity* e = w.spawn(enemyJson("", ", \"damage\": " + std::to_string(c.damage)), Vec3(0, 0, 4));
  EXPECT_EQ(e->getComponent<EnemyChase>()->damage, c.scaled);
}

// The sums in the rows are a stage factor times 3 plus damage times chapter. By that sum the last
// row would give 6 x 3 + 0 = 18, so zero damage is a case of its own and an enemy made without
// contact damage stays that way.
INSTANTIATE_TEST_SUITE_P(Table, DamageScaling,
                         ::testing::Values(DamageCase{5, 1, 1, 8},     // 1 x 3 + 5
                                           DamageCase{5, 5, 30, 43},   // 6 x 3 + 25
                                           DamageCase{10, 2, 7, 26},   // 2 x 3 + 20
                                           DamageCase{5, 1, 0, 5},     // a tutorial room
                                           DamageCase{0, 5, 30, 0}));  // no damage stays none

class Chase : public ::testing::Test {
 protected:
  /// A lunging enemy at `at` with the farmhand at `playerAt`.
  void spawn(const Vec3& at, const Vec3& playerAt, const std::string& chase,
             const std::string& controller = "Animation/Enemies/Lunger") {
    w.player->transform().setPosition(playerAt);
    enemy = w.spawn(enemyJson(R"(, "baseHealth": 100)", chase, controller), at);
    ec = enemy->getComponent<EnemyChase>();
    agent = enemy->getComponent<furrow::NavAgent>();
  }
  /// The phase in each of the next `n` frames.
  std::vector<Phase> phases(int n) {
    std::vector<Phase> out;
    for (int i = 0; i < n; ++i) {
      w.frames(1);
      out.push_back(ec->Phase());
    }
    return out;
  }
  static int count(const std::vector<Phase>& p, Phase which) {
    return int(std::count(p.begin(), p.end(), which));
  }
  /// The phases as runs: each phase with the number of frames it lasted.
  static std::vector<std::pair<Phase, int>> runs(const std::vector<Phase>& p) {
    // None, None, Aiming becomes (None, 2), (Aiming, 1); a phase that comes back later gets a run
    // of its own, which keeps the order of a cycle visible.
    std::vector<std::pair<Phase, int>> out;
    for (Phase ph : p)
      if (!out.empty() && out.back().first == ph)
        ++out.back().second;
      else
        out.emplace_back(ph, 1);
    return out;
  }

  EnemyWorld w;
  Entity* enemy = nullptr;
  EnemyChase* ec = nullptr;
  furrow::NavAgent* agent = nullptr;
};

// One cycle takes 0.5 + 0.3 + 0.2 = 1 s, or 45 frames, and the rush covers about 10 x 0.2 = 2
// units. Some tests append a key that is already in here, such as speed or lungeTravelTimer, and
// rely on the later value winning.
const std::string kLunger = R"(, "speed": 3, "canLunge": true, "preparingTimer": 0.5, "lungeTimer": 0.3,
    "lungeTravelTimer": 0.2, "lungeSpeed": 10, "lungeDetectionRange": 5)";

TEST_F(Chase, ItWalksAfterTheFarmhandFacingWhereItGoes) {
  spawn(Vec3(0, 0, 8), Vec3(-4, 0, -8), R"(, "speed": 3)");
  EXPECT_EQ(agent->speed, 3.f);
  EXPECT_FALSE(agent->updateRotation) << "the chaser turns itself";
  const float start = flatDistance(enemy->transform().position(), w.player->transform().position());
  w.seconds(2.f);
  const float now = flatDistance(enemy->transform().position(), w.player->transform().position());
  EXPECT_LT(now, start - 4.f);
  const Vec3 facing = enemy->transform().forward();
  const Vec3 v = agent->velocity();
  // A dot product above 0.99 allows about 8 degrees between facing and movement. An agent standing
  // still would fail here too, since normalising a zero velocity gives NaN, which is not greater
  // than anything.
  EXPECT_GT(glm::dot(glm::normalize(Vec3(facing.x, 0, facing.z)), glm::normalize(v)), 0.99f);
  EXPECT_NEAR(enemy->transform().eulerAngles().x, 0.f, 1e-3f) << "it only turns about the vertical";
}

TEST_F(Chase, ALungeAimsWaitsRushesAndGoesBackToChasing) {
  spawn(Vec3(0, 0, 0), Vec3(0, 0, -4.5f), kLunger);
  const Vec3 start = enemy->transform().position();
  const std::vector<Phase> p = phases(60);
  ASSERT_EQ(p.front(), Phase::Aiming) << "the farmhand is in sight in the first frame";
  // This is read after all 60 frames, about 15 past the end of the first 45-frame cycle, so it
  // sees the agent held still in the second aim, not the first.
  EXPECT_TRUE(agent->isStopped());
  // Aiming 0.5 s, waiting 0.3 s, travelling 0.2 s (frames of 1/45 s), back to chasing, and the
  // farmhand still in sight starts the next cycle.
  const auto r = runs(p);
  ASSERT_GE(r.size(), 5u);
  EXPECT_EQ(r[0].first, Phase::Aiming);
  // 0.5 x 45 is 22.5 frames, so runs of 21 to 24 pass; the margin covers a timer that ends between
  // two frames.
  EXPECT_NEAR(r[0].second, 0.5f * 45.f, 1.5f);
  EXPECT_EQ(r[1].first, Phase::Waiting);
  EXPECT_NEAR(r[1].second, 0.3f * 45.f, 1.5f);
  EXPECT_EQ(r[2].first, Phase::Travelling);
  EXPECT_NEAR(r[2].second, 0.2f * 45.f, 1.5f);
  EXPECT_EQ(r[3].first, Phase::None);
  EXPECT_EQ(r[4].first, Phase::Aiming);
  // The rush went straight at where the farmhand stood.
  const Vec3 moved = enemy->transform().position() - start;
  EXPECT_LT(moved.z, -1.f);
  EXPECT_NEAR(moved.x, 0.f, 0.1f);
}

TEST_F(Chase, ARushMovesAtTheLungeSpeedAndTheNextPathUpdateIsHalfASecondLater) {
  spawn(Vec3(0, 0, 0), Vec3(0, 0, -4.5f), kLunger);
  while (ec->Phase() != Phase::Travelling)
    w.frames(1);
  EXPECT_NEAR(glm::length(agent->velocity()), 10.f, 1e-3f);
  w.player->transform().setPosition(Vec3(-6, 0, 10));  // out of range when the rush ends
  while (ec->Phase() == Phase::Travelling)
    w.frames(1);
  EXPECT_FALSE(agent->isStopped());
  // No destination update for 0.5 s, then the farmhand's new place.
  w.seconds(0.4f);
  // The old destination must survive 0.4 s and be replaced by 0.6 s, which brackets the 0.5 s
  // delay. Moving the farmhand far off is what makes the two destinations easy to tell apart.
  EXPECT_GT(flatDistance(agent->destination(), w.player->transform().position()), 5.f);
  w.seconds(0.2f);
  EXPECT_LT(flatDistance(agent->destination(), w.player->transform().position()), 0.5f);
}

TEST_F(Chase, NoLungeWithTheFarmhandBehindAWall) {
  w.box(w.room, "Pillar", {0, 1, -2}, {4, 2, 1}, layers::kWall)->setTag("Wall");
  // The farmhand is 4 units away, inside the range of 5, so the pillar is what has to hold the
  // lunge back. Speed 0 keeps the enemy from walking round it and gaining a clear line.
  spawn(Vec3(0, 0, 0), Vec3(0, 0, -4.f), kLunger + R"(, "speed": 0)");
  const std::vector<Phase> p = phases(90);
  EXPECT_EQ(count(p, Phase::None), 90);
}

TEST_F(Chase, NoLungeBeyondTheDetectionRange) {
  spawn(Vec3(0, 0, 0), Vec3(0, 0, -7.f), kLunger + R"(, "speed": 0)");
  EXPECT_EQ(count(phases(45), Phase::None), 45);
}

TEST_F(Chase, ALungeWithoutTravelTimeEndsInItsFirstTravelFrame) {
  spawn(Vec3(0, 0, 0), Vec3(0, 0, -4.5f), kLunger + R"(, "lungeTravelTimer": 0)");
  // Aim and wait take about 36 frames, so 50 frames reach the single travel frame and the one
  // after it, but not the rush of a second cycle.
  const std::vector<Phase> p = phases(50);
  EXPECT_EQ(count(p, Phase::Travelling), 1);
  EXPECT_EQ(p[size_t(std::find(p.begin(), p.end(), Phase::Travelling) - p.begin()) + 1], Phase::None);
}

TEST_F(Chase, WhileTheLungeIsBlockedARunningCycleWaitsWhereItIs) {
  spawn(Vec3(0, 0, 0), Vec3(0, 0, -4.5f), kLunger);
  w.seconds(0.2f);
  ASSERT_EQ(ec->Phase(), Phase::Aiming);
  // The block comes 0.2 s into a 0.5 s aim and lasts 60 frames, longer than a whole cycle. The
  // timer must stand still meanwhile: 0.3 s, about 13.5 frames, is left when the lunge is allowed
  // again.
  ec->canLunge = false;
  EXPECT_EQ(count(phases(60), Phase::Aiming), 60) << "held in aiming";
  ec->canLunge = true;
  const std::vector<Phase> p = phases(40);
  EXPECT_NEAR(count(p, Phase::Aiming), 0.3f * 45.f, 1.5f) << "the rest of its aim";
  EXPECT_GT(count(p, Phase::Waiting), 10);
}

TEST_F(Chase, ALungeIntoAWallStunsTheEnemyAndKnocksItBack) {
  // Aim at the farmhand standing by the right wall, then take the farmhand away: the rush meets the wall.
  spawn(Vec3(4, 0, 0), Vec3(8, 0, 0), kLunger + R"(, "stunOnWallLunge": true, "lungeTravelTimer": 2)");
  // The farmhand is moved away once waiting has begun, so a rush that still meets the right wall
  // shows that the aim is fixed by then and does not follow the farmhand.
  while (ec->Phase() != Phase::Waiting)
    w.frames(1);
  w.player->transform().setPosition(Vec3(-6, 0, -12));
  while (ec->Phase() != Phase::Travelling)
    w.frames(1);
  float farthest = 0.f;
  int frames = 0;
  while (ec->Phase() == Phase::Travelling && frames < 90) {
    w.frames(1);
    ++frames;
    farthest = std::max(farthest, enemy->transform().position().x);
  }
  EXPECT_LT(frames, 45) << "the wall ended the rush well before its 2 s";
  EXPECT_EQ(ec->Phase(), Phase::None);
  EXPECT_EQ(agent->speed, 0.f) << "stunned";
  EXPECT_GT(farthest, 8.f);
  w.seconds(1.f);
  // Measured while the stun still holds the speed at 0, so the chase itself adds nothing to the
  // distance and the push accounts for it.
  const float knockedBack = farthest - enemy->transform().position().x;
  EXPECT_GT(knockedBack, 0.4f) << "pushed away from the wall";
  EXPECT_LT(knockedBack, 2.f);
  // 1 + 2.1 = 3.1 s after the hit the three-second hold has ended; another 3 s later, at 6.1 s,
  // the lunge block has ended as well.
  w.seconds(2.1f);
  EXPECT_EQ(agent->speed, 3.f);
  EXPECT_FALSE(ec->canLunge) << "then three seconds without lunging";
  w.seconds(3.f);
  EXPECT_TRUE(ec->canLunge);
}

TEST_F(Chase, ATouchHurtsTheFarmhandOncePerContact) {
  w.ls->stage = 1;
  spawn(Vec3(0, 0, 0), Vec3(0, 0, -0.95f), R"(, "speed": 0, "damage": 5)");
  const int start = w.ps->vitals().healthPoints;
  for (int i = 0; i < 45; ++i) {
    w.ps->vitals().invulnerable = false;  // the farmhand's own protection is not what is tested
    w.frames(1);
  }
  EXPECT_EQ(start - w.ps->vitals().healthPoints, 8) << "one touch of damage 5 scaled to stage 1";
  // Apart, then together again: a second contact.
  w.player->transform().setPosition(Vec3(0, 0, -5));
  // The gap gives the first contact time to end; without it the return would count as the same
  // touch. Two touches of 8 make the 16 expected below.
  w.seconds(0.3f);
  w.ps->vitals().invulnerable = false;
  w.player->transform().setPosition(Vec3(0, 0, -0.95f));
  w.seconds(0.3f);
  EXPECT_EQ(start - w.ps->vitals().healthPoints, 16);
}

TEST_F(Chase, TheAttackTriggerIsSetOnlyWhenTheControllerHasIt) {
  {
    spawn(Vec3(0, 0, 0), Vec3(0, 0, -0.95f), R"(, "speed": 0, "damage": 5)", "Animation/Enemies/Lunger");
    EXPECT_TRUE(ec->HasAttackAnimation());
    auto* anim = enemy->transform().find("Model")->getComponent<furrow::Animator>();
    bool attacked = false;
    for (int i = 0; i < 20 && !attacked; ++i) {
      w.frames(1);
      attacked = anim->isInState("Attack");
    }
    EXPECT_TRUE(attacked);
    // The first enemy must be gone before the second is spawned at the same spot, or its touch
    // could account for the health loss checked below.
    w.engine.destroy(enemy);
    w.frames(1);
  }
  furrow::LogCapture log(w.engine.log());
  spawn(Vec3(0, 0, 0), Vec3(0, 0, -0.95f), R"(, "speed": 0, "damage": 5)", "Animation/Enemies/Chaser");
  EXPECT_FALSE(ec->HasAttackAnimation());
  const int start = w.ps->vitals().healthPoints;
  w.ps->vitals().invulnerable = false;
  w.seconds(0.5f);
  // Without this the log check below would also pass for an enemy that never came into contact.
  EXPECT_LT(w.ps->vitals().healthPoints, start) << "it touched the farmhand";
  EXPECT_FALSE(log.contains("attack")) << "no trigger the controller lacks was set";
}

TEST_F(Chase, ADeadChaserStopsForGood) {
  spawn(Vec3(0, 0, 0), Vec3(0, 0, -4.5f), kLunger);
  while (ec->Phase() != Phase::Travelling)
    w.frames(1);
  // Health is set straight to zero in mid-rush, when the agent moves at 10 units per second;
  // unstopped, it could slide up to 5 units in the 0.5 s watched below.
  enemy->getComponent<EnemyHealthScript>()->health = 0.f;
  w.frames(2);
  const Vec3 at = enemy->transform().position();
  w.seconds(0.5f);
  EXPECT_LT(flatDistance(enemy->transform().position(), at), 0.05f) << "no sliding on after the rush";
  EXPECT_TRUE(agent->isStopped());
}

}  // namespace
}  // namespace enemy_test
