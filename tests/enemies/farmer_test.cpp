// The invading farmer as the boss rooms place it (assets/Enemies/InvadingFarmer) and its thrown bombs:
// the high arc, the danger circle and the blast, the waiting and throwing timers with the second
// phase, the summons that alternate with the volleys, and the minions that hold the gate shut.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/arc_flight.h"
#include "enemies/farmer/enemy_invading_farmer.h"
#include "enemies/farmer/thrown_bomb_script.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/decal.h"
#include "enemies/enemy_world.h"

namespace enemy_test {
namespace {

using Farmer = EnemyInvadingFarmer;

// Looks at root entities only, so a child of the same name is not found, and skips those already
// marked for removal, so a count drops as soon as one is destroyed. An enemy still playing its
// death clip counts. The pointers are a snapshot and go stale when their entities go.
std::vector<Entity*> all(furrow::Engine& engine, const std::string& name) {
  std::vector<Entity*> out;
  for (Entity* e : engine.roots())
    if (e->name() == name && !e->isDestroyPending()) out.push_back(e);
  return out;
}

TEST(ArcFlight, TheCurveRunsFromItsStartToItsEndThroughTheControlPointsPull) {
  const Vec3 p0(0, 3, 0), p1(4, 9, 2), p2(8, -1, 4);
  // Exact equality works at the ends because the weights there are exactly 1, 0 and 0.
  EXPECT_EQ(ArcFlight::CalculateBeizerCurve(0.f, p0, p1, p2), p0);
  EXPECT_EQ(ArcFlight::CalculateBeizerCurve(1.f, p0, p1, p2), p2);
  // At the middle: a quarter of each end and half of the control point.
  const Vec3 mid = ArcFlight::CalculateBeizerCurve(0.5f, p0, p1, p2);
  // With these points the middle is (4, 5, 2); its height is 0.75 + 4.5 - 0.25.
  EXPECT_NEAR(glm::length(mid - (0.25f * p0 + 0.5f * p1 + 0.25f * p2)), 0.f, 1e-5f);
  EXPECT_EQ(ThrownBombScript::CalculateBeizerCurve(0.5f, p0, p1, p2), mid);
}

TEST(ArcFlight, AFlightClimbsOverItsTargetAndRestsJustShortOfTheCurvesEnd) {
  ArcFlight f;
  const Vec3 start(0, 3, 0), target(0, -1, 10);
  f.Plan(start, target, Vec3(0, 0, 1), Vec3(0, 1, 0));
  // The target (0, -1, 10) minus the forward vector gives (0, -1, 9), and five times the up vector
  // lifts that to (0, 4, 9).
  EXPECT_EQ(f.point1, Vec3(0, 4, 9)) << "one unit back towards the thrower, five up";
  // For this curve that point is about (0, 3.11, 1.16).
  EXPECT_EQ(f.nextPosition, f.positions[1]) << "the first point it heads for is the curve at t = 2/30";
  Vec3 p = start;
  float top = p.y;
  int frames = 0;
  // Fly moves p along by one frame's step and returns true on arrival. The cap of 20 s keeps a
  // flight that never arrives from hanging the test.
  while (!f.Fly(p, 1.f / 45.f) && frames < 45 * 20) {
    top = std::max(top, p.y);
    ++frames;
  }
  ASSERT_TRUE(f.destinationReached);
  // Here the resting point is about (0, -0.67, 9.92), roughly a third of a unit from the target.
  const Vec3 rest = ArcFlight::CalculateBeizerCurve(29.f / 30.f, f.point0, f.point1, f.point2);
  EXPECT_NEAR(glm::length(p - rest), 0.f, 1e-5f) << "it rests on the curve at t = 29/30";
  EXPECT_GT(glm::length(p - target), 0.05f) << "never on the end itself";
  // The margin is small: the height along this curve is 3 + 2t - 6t², which peaks at t = 1/6 with
  // about 3.17.
  EXPECT_GT(top, start.y) << "the arc climbs over its start before it falls";
  // About the curve's length at 7 units per second.
  EXPECT_GT(frames, 45 * 1.5f);
  // The straight line from start to target is about 10.8 units, or 1.5 s at that speed; 3.5 s
  // would allow 24.5 units.
  EXPECT_LT(frames, 45 * 3.5f);
}

// A room set to chapter 2, stage 30 before anything spawns, since the farmer's health and damage
// are scaled from both. A test that wants other values must change them before its farmer's starts
// run.
class FarmerRoom : public ::testing::Test {
 protected:
  FarmerRoom() {
    w.ls->chapter = 2;
    w.ls->stage = 30;
    w.player->transform().setPosition(Vec3(0, 0, -10));
  }
  // If the template does not load, this returns null and leaves farmer and ehs null, so tests
  // assert on the result first. Both pointers go stale once the farmer is destroyed.
  Entity* spawnFarmer() {
    Entity* e = w.spawnAsset("Enemies/InvadingFarmer", Vec3(0, 0, 8));
    farmer = e ? e->getComponent<Farmer>() : nullptr;
    ehs = e ? e->getComponent<EnemyHealthScript>() : nullptr;
    return e;
  }
  EnemyWorld w;
  Farmer* farmer = nullptr;
  EnemyHealthScript* ehs = nullptr;
};

TEST_F(FarmerRoom, ScalesItsBombsAndReadsItsSecondPhaseFromTheScaledHealth) {
  ASSERT_NE(spawnFarmer(), nullptr);
  ASSERT_NE(farmer, nullptr);
  EXPECT_TRUE(ehs->boss);
  EXPECT_EQ(ehs->health, EnemyHealthScript::ScaleHealth(ehs->baseHealth, 2, 30));
  // A quarter of the scaled health, rounded to the nearest whole number. With the default rounding
  // mode a half goes to the even side: 1010 would give 252.5 and so 252.
  EXPECT_EQ(farmer->Phase2Threshold(), int(std::nearbyint(ehs->health * 0.25f)));
  EXPECT_EQ(farmer->damage, EnemyChase::ScaleDamage(10, 2, 30));
}

TEST_F(FarmerRoom, AFarmerOfAThousandHealthWaitsOneAndAHalfTimesAsFastAtTwoHundredFifty) {
  // Health 50 x 20 = 1000 in a room of stage 0.
  w.ls->chapter = 1;
  w.ls->stage = 0;
  // Instantiated by hand instead of through spawnFarmer, because baseHealth and throwTimer must be
  // written before the starts read them.
  Entity* e = w.engine.instantiate(*w.engine.templates().get("Enemies/InvadingFarmer"), Vec3(0, 0, 8),
                                   furrow::identityRotation());
  e->getComponent<EnemyHealthScript>()->baseHealth = 50.f;
  e->getComponent<Farmer>()->throwTimer = 4.f;
  w.engine.runPendingStarts();
  farmer = e->getComponent<Farmer>();
  ehs = e->getComponent<EnemyHealthScript>();
  ASSERT_EQ(ehs->health, 1000.f);
  EXPECT_EQ(farmer->Phase2Threshold(), 250);
  // The pair 251 and 250 pins the edge: the threshold itself already belongs to the second phase.
  ehs->health = 251.f;
  EXPECT_FLOAT_EQ(farmer->TimerFactor(), 1.f);
  ehs->health = 250.f;
  EXPECT_FLOAT_EQ(farmer->TimerFactor(), 1.5f);

  // Below the threshold a throwTimer of 4 passes in about 2.67 s of waiting.
  const int frames = w.framesUntil([&] { return farmer->State() == Farmer::Throwing; }, 45 * 5);
  // That is 120 frames, and the tolerance allows about two either way. If the throwing phase never
  // came, the count would stop at 225 and fail here.
  EXPECT_NEAR(frames / 45.f, 4.f / 1.5f, 0.05f);
}

TEST_F(FarmerRoom, ThrowsThreeVolleysOfThreeTheFirstTimeAndOneEachLaterTime) {
  ASSERT_NE(spawnFarmer(), nullptr);
  farmer->summonTimer = 100.f;  // the volleys alone
  w.frames(1);
  w.player->transform().setPosition(Vec3(3, 0, -6));
  std::vector<int> volleyFrames;
  std::vector<std::size_t> bombsAfter;  // bombs in the air 0.8 s after each volley began
  for (int f = 1; f < 45 * 14; ++f) {
    w.frames(1);
    // ThrowCount runs on from one throwing phase to the next, so a count above the number of
    // stored frames marks a new volley.
    if (farmer->ThrowCount() > int(volleyFrames.size())) volleyFrames.push_back(f);
    // 36 frames is 0.8 s: late enough for all three throws, and too early for the first bomb to
    // have flown, burnt its 2.1 s fuse and gone.
    if (!volleyFrames.empty() && f == volleyFrames.back() + 36) bombsAfter.push_back(all(w.engine, "ThrownBomb").size());
  }
  // A wait; three volleys (each 0.9 s of throws) a second apart; a wait; one volley.
  ASSERT_GE(volleyFrames.size(), 4u);
  EXPECT_NEAR(volleyFrames[0] / 45.f, farmer->throwTimer, 0.1f);
  for (int i = 1; i < 3; ++i)
    EXPECT_NEAR((volleyFrames[i] - volleyFrames[i - 1]) / 45.f, 0.9f + farmer->attackTimer, 0.1f);
  // The third and fourth volleys lie in different phases, so throwTimer takes the place of
  // attackTimer in the gap.
  EXPECT_NEAR((volleyFrames[3] - volleyFrames[2]) / 45.f, 0.9f + farmer->throwTimer, 0.1f)
      << "the throwing phase ended after its third volley; the next came after a full wait";
  ASSERT_GE(bombsAfter.size(), 1u);
  EXPECT_EQ(bombsAfter[0], 3u) << "three bombs, 0.3 s apart";
}

TEST_F(FarmerRoom, SummonsTwoCoinlessMinionsAtItsSidesWhenTheSummonFallsDueWhileItWaits) {
  ASSERT_NE(spawnFarmer(), nullptr);
  farmer->throwTimer = 100.f;
  farmer->summonTimer = 1.f;
  // onStart has run with the template's timers; give it the short ones.
  w.frames(1);
  // Called directly, so placement and the timer reset are checked without waiting for the
  // countdown.
  farmer->SpawnEnemies();
  auto minions = all(w.engine, "Chaser");
  ASSERT_EQ(minions.size(), 2u);
  // No frame runs between the summon and this read, so the boss has not walked on and the places
  // can be compared exactly.
  const Vec3 boss = farmer->transform().position();
  for (Entity* m : minions) {
    EXPECT_EQ(m->tag(), "Enemy");
    EXPECT_EQ(m->getComponent<EnemyHealthScript>()->coinsToSpawn, 0);
    EXPECT_FLOAT_EQ(m->transform().position().y, 0.f);
    EXPECT_FLOAT_EQ(m->transform().position().z, boss.z);
  }
  // Four apart, with a sum of twice the boss's x, means two units to either side: a boss at x = 0
  // has minions at -2 and 2. Neither check depends on which minion comes first in the list.
  EXPECT_FLOAT_EQ(std::abs(minions[0]->transform().position().x - minions[1]->transform().position().x), 4.f);
  EXPECT_FLOAT_EQ(minions[0]->transform().position().x + minions[1]->transform().position().x, 2.f * boss.x);
  EXPECT_EQ(farmer->State(), Farmer::Waiting);
  // The summon starts its own countdown afresh, which the wait below relies on.
  EXPECT_FLOAT_EQ(farmer->SummonCD(), farmer->summonTimer);

  // Left to its timers, it summons again once its summon countdown has run out in waiting.
  const int frames = w.framesUntil([&] { return all(w.engine, "Chaser").size() >= 4; }, 45 * 3);
  // The first two minions are still alive, so a total of four means one further summon.
  EXPECT_NEAR(frames / 45.f, 1.f, 0.1f);
}

TEST_F(FarmerRoom, ASummonDueInTheFrameOfTheThrowingPhaseWinsIt) {
  Entity* e = w.engine.instantiate(*w.engine.templates().get("Enemies/InvadingFarmer"), Vec3(0, 0, 8),
                                   furrow::identityRotation());
  farmer = e->getComponent<Farmer>();
  // Equal timers, written before the starts, make both countdowns run out in the same frame.
  farmer->throwTimer = farmer->summonTimer = 4.f;
  w.engine.runPendingStarts();
  w.framesUntil([&] { return !all(w.engine, "Chaser").empty(); }, 45 * 5);
  EXPECT_EQ(all(w.engine, "Chaser").size(), 2u);
  EXPECT_EQ(farmer->State(), Farmer::Waiting) << "summoned, and waiting again";
  EXPECT_EQ(farmer->ThrowCount(), 0) << "the throwing phase of that frame gave way";
  // The throw countdown is back at its full 4 s, so the volley that gave way is put off by a whole
  // wait.
  EXPECT_FLOAT_EQ(farmer->ThrowCD(), farmer->throwTimer);
}

TEST_F(FarmerRoom, AlternatesVolleysWithSummonsAndSummonsOnlyWhileItWaits) {
  ASSERT_NE(spawnFarmer(), nullptr);
  w.player->transform().setPosition(Vec3(-3, 0, -6));
  std::string story;  // V a volley begun, S a summon
  int volleys = 0;
  std::size_t minions = 0;
  for (int f = 0; f < 45 * 30; ++f) {
    // Read before the frame runs, because a summon puts the farmer back to Waiting and the state
    // afterwards would hide a broken throwing phase.
    const int stateBefore = farmer->State();
    w.frames(1);
    // Minions chase; keep them from pushing the farmhand about.
    std::size_t now = all(w.engine, "Chaser").size();
    if (now > minions) {
      story += 'S';
      EXPECT_NE(stateBefore, Farmer::Throwing) << "a summon never breaks into a throwing phase";
      EXPECT_EQ(now - minions, 2u);
    }
    // Updated in each frame, so the next rise is measured against the latest count and one summon
    // is recorded once.
    minions = now;
    if (farmer->ThrowCount() > volleys) {
      story += 'V';
      volleys = farmer->ThrowCount();
    }
  }
  // Three volleys in the first throwing phase, one in each later one, summons in the waits between.
  EXPECT_EQ(story.substr(0, 3), "VVV") << story;
  EXPECT_GE(std::count(story.begin(), story.end(), 'S'), 2) << story;
  // A volley straight after a summon shows that throwing resumes once the minions are out.
  EXPECT_NE(story.find("SV"), std::string::npos) << story;
}

TEST_F(FarmerRoom, MinionsHoldTheGateShutUntilTheyToo) {
  ASSERT_NE(spawnFarmer(), nullptr);
  w.frames(1);
  farmer->SpawnEnemies();
  // Set by hand, because the sequencer sits on an inactive entity. From here on the test watches
  // when the deaths clear it.
  w.ls->enemiesAlive = true;
  furrow::EntityRef boss = farmer->entity().ref();
  while (ehs->health > 0.f)
    w.land(w.shoot(&farmer->entity(), 5000));
  w.framesUntil([&] { return !boss; }, 45 * 4);
  EXPECT_FALSE(boss) << "the farmer's death clip ran to its end";
  EXPECT_TRUE(w.ls->enemiesAlive) << "the minions still stand: the gate stays shut";
  // The list is a snapshot, so destroying one minion inside the loop does not disturb the walk
  // over the others.
  for (Entity* m : all(w.engine, "Chaser")) {
    furrow::EntityRef ref = m->ref();
    // Reading health through m is fine here, since a minion at zero health stays for its death
    // clip. Once the wait below has ended, m must not be used.
    while (m->getComponent<EnemyHealthScript>()->health > 0.f)
      w.land(w.shoot(m, 5000));
    w.framesUntil([&] { return !ref; }, 45 * 4);
  }
  EXPECT_FALSE(w.ls->enemiesAlive) << "the last minion's death opened the gate";
}

// Throws bombs without a farmer: none is spawned, so farmer and ehs stay null in these tests.
class Bomb : public FarmerRoom {
 protected:
  // Starts a bomb at (0, 3, 6) on its way to the floor point `aimed`. Target, direction and damage
  // are written before the pending starts run, so the bomb's start already finds them.
  ThrownBombScript* throwAt(const Vec3& aimed) {
    Entity* b = w.engine.instantiate(*w.engine.templates().get("Enemies/ThrownBomb"), Vec3(0, 3, 6),
                                     furrow::identityRotation());
    auto* s = b->getComponent<ThrownBombScript>();
    // The target lies one unit under the floor point, so a curve towards it passes through floor
    // height before its end.
    s->targetPosition = aimed - Vec3(0, 1, 0);
    // The direction runs from (0, 0, 8), the farmer's place in the other tests: aiming at (0, 0,
    // -4) gives (0, 0, -1). `aimed` must differ from (0, 0, 8), as a zero vector has no direction.
    s->forwardVector = glm::normalize(aimed - Vec3(0, 0, 8));
    s->damage = 40;
    w.engine.runPendingStarts();
    return s;
  }
};

TEST_F(Bomb, LandsShowsItsCircleAndHurtsTheFarmhandStandingInsideWhenItBlows) {
  w.player->transform().setPosition(Vec3(1, 0, -4));
  ThrownBombScript* b = throwAt(Vec3(0, 0, -4));
  Entity* disc = b->entity().transform().find("Radius");
  ASSERT_NE(disc, nullptr);
  EXPECT_FALSE(disc->activeSelf()) << "no circle while it flies";
  const int flight = w.framesUntil([&] { return b->IsActive(); }, 45 * 5);
  // framesUntil gives back its limit when the condition never holds, so staying below it proves
  // the landing.
  EXPECT_LT(flight, 45 * 5);
  EXPECT_TRUE(disc->activeSelf());
  EXPECT_EQ(disc->transform().localScale(), Vec3(6, 0.01f, 6));
  EXPECT_NEAR(disc->transform().position().y, 0.f, 0.05f) << "the circle lies on the floor";
  EXPECT_TRUE(b->PlayerInRadius());

  const int hp = w.ps->vitals().healthPoints;
  // Cleared before the fuse runs out, so the blast's damage can register.
  w.ps->vitals().invulnerable = false;
  // Taken while the bomb exists; after the explosion clip b is stale and only this reference may
  // be asked.
  furrow::EntityRef ref = b->entity().ref();
  const int fuse = w.framesUntil([&] { return b->HasExploded(); }, 45 * 4);
  EXPECT_NEAR(fuse / 45.f, 2.1f, 0.05f) << "timeToExplode and the 0.1 s fade";
  EXPECT_EQ(hp - w.ps->vitals().healthPoints, 40);
  w.framesUntil([&] { return !ref; }, 45);
  EXPECT_FALSE(ref) << "the explosion clip removed it";
}

TEST_F(Bomb, AFarmhandThatStepsOutOfTheCircleBeforeTheBlastIsNotHurt) {
  w.player->transform().setPosition(Vec3(0.5f, 0, -4));
  ThrownBombScript* b = throwAt(Vec3(0, 0, -4));
  w.framesUntil([&] { return b->IsActive(); }, 45 * 5);
  ASSERT_TRUE(b->PlayerInRadius());
  // One second leaves about half of the 2.1 s fuse, so the farmhand is out well before the blast.
  w.seconds(1.f);
  w.player->transform().setPosition(Vec3(6, 0, -4));
  // A few frames let the physics notice that the farmhand has left the circle.
  w.frames(3);
  EXPECT_FALSE(b->PlayerInRadius());
  const int hp = w.ps->vitals().healthPoints;
  // With invulnerability off, unchanged health can only come from standing outside.
  w.ps->vitals().invulnerable = false;
  w.framesUntil([&] { return b->HasExploded(); }, 45 * 3);
  // Without this check the health comparison would also pass if the bomb never blew.
  EXPECT_TRUE(b->HasExploded());
  EXPECT_EQ(w.ps->vitals().healthPoints, hp);
}

}  // namespace
}  // namespace enemy_test
