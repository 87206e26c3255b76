// The early behaviours with the templates of their rooms (assets/Enemies/Prototypes): the golem's and
// the mud's hold on the farmhand's speed, the bouncing seed's fourth wall, the patroller's pick every
// 5 s, the path-finding grid, and the waits (with one log line) where a behaviour misses what it needs.

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "enemies/enemy_world.h"
#include "enemies/prototypes/bossaiscript.h"
#include "enemies/prototypes/golemscript.h"
#include "enemies/prototypes/grid.h"
#include "enemies/prototypes/prototype_launch.h"
#include "enemies/prototypes/pumpkinscript.h"
#include "enemies/prototypes/reflectingscript.h"
#include "enemies/prototypes/roaming.h"
#include "enemies/prototypes/targetscript2.h"
#include "platform/core/log.h"

namespace enemy_test {
namespace {

using furrow::EntityRef;

// Puts the early behaviours' templates into an EnemyWorld, changes fields or moves the farmhand,
// runs frames and checks speeds, positions, clocks and spawned entities. The Prototypes fixture
// holds the world, with the farmhand first at z -10, and RunUntil for waits with a limit, while
// GridSizes builds a world of its own for each case. Walking distances go through Flat, which
// ignores height. The waiting tests at the end open a LogCapture before the behaviour spawns, so
// that its log line cannot be missed.
float Flat(const Vec3& a, const Vec3& b) { return glm::length(Vec3(a.x - b.x, 0.f, a.z - b.z)); }

class Prototypes : public ::testing::Test {
 protected:
  Prototypes() { w.player->transform().setPosition(Vec3(0, 0, -10)); }
  PlayerMovement& legs() { return w.ps->movement(); }
  /// Runs frames until `done` or `seconds` have passed; true when `done` came.
  template <class F>
  bool RunUntil(float seconds, F done) {
    // The condition is tested before each frame, so one that already holds costs no frame.
    for (int i = 0; i < int(seconds * 45.f); ++i) {
      if (done()) return true;
      w.frames(1);
    }
    // Catches a condition that came true in the last frame run.
    return done();
  }

  EnemyWorld w;
};

TEST_F(Prototypes, TheGolemHoldsTheFarmhandAtThreeWithinReachAndLetsGoASecondAfter) {
  // 1.5 units from the farmhand at z -10, so already inside the golem's reach of 2.2.
  Entity* golem = w.spawnAsset("Enemies/Prototypes/Golem", Vec3(0, 0, -8.5f));
  ASSERT_NE(golem, nullptr);
  auto* g = golem->getComponent<golemscript>();
  // Neither 3 nor 5, so both the hold and the letting go can only pass if the golem writes the
  // speed itself.
  legs().movementSpeed = 7.f;
  w.frames(1);
  EXPECT_TRUE(g->attacking);
  EXPECT_FLOAT_EQ(legs().movementSpeed, 3.f) << "within 2.2 units";
  w.seconds(1.f);
  EXPECT_FLOAT_EQ(legs().movementSpeed, 3.f) << "held while the golem stands by";
  EXPECT_FLOAT_EQ(g->speed, 0.f) << "the golem stands";

  w.player->transform().setPosition(Vec3(0, 0, 10));
  // Stops short of the one second of rest; the 0.3 s that follow bring it to 1.15 s, just past it.
  w.seconds(0.85f);
  EXPECT_FALSE(g->attacking);
  EXPECT_FLOAT_EQ(legs().movementSpeed, 3.f) << "still held until the golem has rested a second";
  w.seconds(0.3f);
  EXPECT_FLOAT_EQ(legs().movementSpeed, 5.f) << "let go, at the golem's own 5";
  EXPECT_FLOAT_EQ(g->speed, 3.5f) << "and it walks again";
  const float gap = Flat(golem->transform().position(), w.player->transform().position());
  w.seconds(1.f);
  // At its speed of 3.5 the golem can close at most 3.5 units in this second; more than 2 leaves
  // room for turning and starting.
  EXPECT_LT(Flat(golem->transform().position(), w.player->transform().position()), gap - 2.f)
      << "after the farmhand";
}

TEST_F(Prototypes, TheMudSlowsTheFarmhandToTwoWithinTwoUnitsAndGivesFiveElsewhere) {
  Entity* patch = w.spawnAsset("Enemies/Prototypes/SlowPatch", Vec3(0, 0, 0));
  ASSERT_NE(patch, nullptr);
  // Inside and outside take turns, so each step needs the speed written anew and none passes on a
  // value left from the step before.
  for (auto [z, speed] : {std::pair{-1.9f, 2.f}, std::pair{-2.1f, 5.f}, std::pair{0.f, 2.f}, std::pair{6.f, 5.f}}) {
    w.player->transform().setPosition(Vec3(0, 0, z));
    w.frames(1);
    EXPECT_FLOAT_EQ(legs().movementSpeed, speed) << "the farmhand " << -z << " units from the mud";
  }
}

/// A bouncing seed of the pumpkin, made at `at` looking along `forward`.
Entity* Seed(EnemyWorld& w, const Vec3& at, const Vec3& forward) {
  const furrow::Template* t = w.engine.templates().get("Enemies/Prototypes/ReflectingProjectile");
  // A missing template comes back as null, which the callers assert on before they use the seed.
  if (!t) return nullptr;
  Entity* e = w.engine.instantiate(*t, at, furrow::lookRotation(forward));
  // Run here so that the seed has started by the time the caller reads or changes its components.
  w.engine.runPendingStarts();
  return e;
}

TEST_F(Prototypes, ABouncingSeedSurvivesThreeWallsAndIsGoneAtTheFourth) {
  // Launched slantwise, its launcher keeping it at speed, it goes from wall to wall round the room.
  Entity* seed = Seed(w, Vec3(0, 0, 0), Vec3(1, 0, 0.6f));
  ASSERT_NE(seed, nullptr);
  // The seed is destroyed in this test, so the loop asks the reference before it touches the
  // script through its raw pointer.
  EntityRef ref = seed->ref();
  auto* r = seed->getComponent<reflectingscript>();
  std::vector<int> seen{r->bounceleft};
  for (int i = 0; i < 45 * 30 && ref; ++i) {
    if (r->bounceleft != seen.back()) seen.push_back(r->bounceleft);
    w.frames(1);
  }
  // The count reaches 0 at the third wall with the seed still alive. The fourth wall removes it
  // without a further value, so four numbers stand for three bounces.
  EXPECT_THAT(seen, ::testing::ElementsAre(3, 2, 1, 0)) << "one bounce a wall, alive after the third";
  EXPECT_FALSE(ref) << "the fourth wall takes it";
}

TEST_F(Prototypes, AWallTurnsASeedOffAlongTheReflectionAtAFifthOfAUnitASecondAtMost) {
  // Without its launcher's help the seed keeps what the wall gives it: its forward x 0.1, reflected.
  Entity* seed = Seed(w, Vec3(0, 0, 12), Vec3(0, 0, 1));
  ASSERT_NE(seed, nullptr);
  // Otherwise the launcher would bring the seed back to speed and hide what the wall gave it.
  seed->getComponent<PrototypeLaunch>()->keepSpeed = false;
  auto* r = seed->getComponent<reflectingscript>();
  auto* rb = seed->getComponent<furrow::RigidBody>();
  // The count falls from 3 to 2 at the first wall, so the velocity is read right after that
  // bounce.
  ASSERT_TRUE(RunUntil(3.f, [&] { return r->bounceleft == 2; }));
  EXPECT_NEAR(glm::length(rb->velocity()), 0.1f, 0.02f);
  EXPECT_LT(rb->velocity().z, 0.f) << "back from the front wall";
  // Below -0.9 means within about 26 degrees of straight back.
  EXPECT_LT(seed->transform().forward().z, -0.9f) << "looking the way it goes";
}

TEST_F(Prototypes, ThePatrollerPicksATargetEveryFiveSecondsAndWalksToIt) {
  Entity* patroller = w.spawnAsset("Enemies/Prototypes/Patroller", Vec3(0, 0, 0));
  ASSERT_NE(patroller, nullptr);
  auto* p = patroller->getComponent<targetscript2>();
  // One flag in each quarter, 10 units from the patroller at the origin, so a walk towards one is
  // easily told from a walk towards another.
  for (Vec3 at : {Vec3(-6, 0, -8), Vec3(6, 0, -8), Vec3(6, 0, 8), Vec3(-6, 0, 8)}) {
    Entity* flag = w.engine.createEntity("Flag");
    flag->transform().setPosition(at);
    p->targets.push_back(flag->ref());
  }
  ASSERT_EQ(p->randomnum, 1) << "it starts with the second";
  w.seconds(3.f);
  // The second target is 10 units from the start (6 and 8 along the axes), so the patroller must
  // be within 7 of it after 3 s.
  EXPECT_LT(Flat(patroller->transform().position(), Vec3(6, 0, -8)), Flat(Vec3(0.f), Vec3(6, 0, -8)) - 3.f)
      << "on its way to the second target";

  // The picks come every 5 s of scaled time: the clock falls back to 0 at 5, 10 and 15.
  std::vector<int> picksAt;
  float last = p->timepass;
  // Starts at frame 135 because 3 s have already run, and goes on to 16 s to take in the third
  // pick at 15 s.
  for (int frame = 3 * 45; frame < 16 * 45; ++frame) {
    w.frames(1);
    // The clock only falls when a pick resets it, so a drop marks the frame of the pick.
    if (p->timepass < last) {
      // The frame has already run, so the frames elapsed are one more than the index.
      picksAt.push_back(frame + 1);
      const Vec3 goal = p->targets[std::size_t(p->randomnum)]->transform().position();
      EXPECT_LT(Flat(patroller->getComponent<furrow::NavAgent>()->destination(), goal), 0.3f)
          << "sent to target " << p->randomnum;
    }
    last = p->timepass;
  }
  ASSERT_EQ(picksAt.size(), 3u);
  // 5 s is 225 frames; the clock's sum of frame times may need one frame more to reach it.
  int previous = 0;
  for (std::size_t i = 0; i < picksAt.size(); ++i) {
    EXPECT_GE(picksAt[i] - previous, 225) << "pick " << i;
    EXPECT_LE(picksAt[i] - previous, 226) << "pick " << i;
    previous = picksAt[i];
  }
  // The pick is used as an index into the four targets, so it has to stay within 0 to 3.
  EXPECT_GE(p->randomnum, 0);
  EXPECT_LT(p->randomnum, 4);
}

// World size and node radius going in, cell counts expected out; a cell is two radii wide.
struct GridCase {
  float sizeX, sizeY, radius;
  int cellsX, cellsY;
};

class GridSizes : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridSizes, TheCellCountIsTheNearestWholeNumberTiesToEven) {
  EnemyWorld w;
  const GridCase c = GetParam();
  Entity* e = w.engine.createEntity("Grid");
  e->transform().setPosition(Vec3(0, 5, 0));  // above the room: nothing to touch
  auto* g = e->addComponent<Grid>();
  g->gridWorldSize = furrow::Vec2(c.sizeX, c.sizeY);
  g->nodeRadius = c.radius;
  g->wallMask = int(layers::mask(layers::kWall));
  // The grid is built in this first frame, so its fields must be set before it.
  w.frames(1);
  EXPECT_EQ(g->GridSizeX(), c.cellsX);
  EXPECT_EQ(g->GridSizeY(), c.cellsY);
}

// Size over cell width: 5 / 2 = 2.5 gives 2, 7 / 2 = 3.5 gives 4, 4.5 gives 4 and 1.5 gives 2.
// Plain rounding up of halves would give 3 and 5 for the first and third of these.
INSTANTIATE_TEST_SUITE_P(Prototypes, GridSizes,
                         ::testing::Values(GridCase{16, 24, 0.5f, 16, 24}, GridCase{5, 7, 1.f, 2, 4},
                                           GridCase{4.5f, 1.5f, 0.5f, 4, 2}, GridCase{3, 3, 0.6f, 2, 2}));

TEST_F(Prototypes, TheGridMarksCellsWhoseSphereMeetsAWallAndNeverFindsAPath) {
  // A 6 x 4 grid of unit cells from (-3, -2) to (3, 2) at the grid's height, with a pillar on the cells
  // x 3..4 (world x 0..2) and y 1..2 (world z -1..1), and the room's right wall far off.
  Entity* pillar = w.box(w.room, "Pillar", Vec3(1, 1, 0), Vec3(1.6f, 2, 1.6f), layers::kWall);
  ASSERT_NE(pillar, nullptr);
  Entity* e = w.engine.createEntity("Grid");
  e->transform().setPosition(Vec3(0, 0.5f, 0));
  auto* g = e->addComponent<Grid>();
  g->gridWorldSize = furrow::Vec2(6, 4);
  g->nodeRadius = 0.5f;
  g->wallMask = int(layers::mask(layers::kWall));
  w.frames(1);
  ASSERT_TRUE(g->Built());
  ASSERT_EQ(g->GridSizeX(), 6);
  ASSERT_EQ(g->GridSizeY(), 4);
  const Node* corner = g->NodeAt(0, 0);
  EXPECT_EQ(corner->pos, Vec3(-2.5f, 0.5f, -1.5f)) << "the first cell's centre, half a cell in from the corner";
  // The last cell, opposite the corner: gridX runs along world x and gridY along world z.
  EXPECT_EQ(g->NodeAt(5, 3)->pos, Vec3(2.5f, 0.5f, 1.5f));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      // The pillar is 1.6 wide, not 2, so it spans x 0.2 to 1.8. The sphere of cell x 2, centred
      // at -0.5 with radius 0.5, ends at 0 and misses it by 0.2; the same holds on the other
      // sides.
      const bool onPillar = (x == 3 || x == 4) && (y == 1 || y == 2);
      EXPECT_EQ(g->NodeAt(x, y)->isWall, !onPillar) << "cell " << x << "," << y << " (true marks a free cell)";
      EXPECT_EQ(g->NodeAt(x, y)->gridX, x);
      EXPECT_EQ(g->NodeAt(x, y)->gridY, y);
    }
  // One past the last column: a cell outside the grid is null, not wrapped into the next row.
  EXPECT_EQ(g->NodeAt(6, 0), nullptr);
  w.seconds(1.f);
  EXPECT_TRUE(g->finalPath.empty()) << "no search ever runs";
}

TEST_F(Prototypes, TheSightRayBossSeenByAllThreeRaysInOneFrameFiresOneVolleyOfSeven) {
  // A wide board on the farmhand meets the boss's forward ray and both of its slanted ones at once.
  w.player->addComponent<furrow::BoxCollider>()->setSize(Vec3(12, 2, 1));
  // Raises the board to stand on the ground, from y 0 to 2; at 12 wide it reaches 6 units to
  // either side of the farmhand.
  w.player->getComponent<furrow::BoxCollider>()->setCenter(Vec3(0, 1, 0));
  Entity* boss = w.spawnAsset("Enemies/Prototypes/SightBoss", Vec3(0, 0, -4));
  ASSERT_NE(boss, nullptr);
  std::vector<EntityRef> shots;
  // Collects each projectile once by reference, so the size of the list is the number seen so far,
  // including any that have since gone.
  auto countNew = [&] {
    for (Entity* root : w.engine.roots()) {
      if (root->name() != "StraightProjectile") continue;
      bool known = false;
      for (const EntityRef& s : shots) known = known || s.get() == root;
      if (!known) shots.push_back(root->ref());
    }
  };
  w.frames(1);
  countNew();
  EXPECT_EQ(shots.size(), 7u) << "the first ray's volley reset the clock for the other two";
  // With the frame before, 81 frames or 1.8 s: still short of the next volley.
  for (int i = 0; i < 80; ++i) {
    w.frames(1);
    countNew();
  }
  EXPECT_EQ(shots.size(), 7u) << "nothing more within 2 s";
  // Takes the time to about 2.1 s, past the second volley and well before a third could come.
  w.seconds(0.3f);
  countNew();
  EXPECT_EQ(shots.size(), 14u) << "the next volley, 2 s on";
  // The mode is a static member, shared by all bosses, so it is read through the class.
  EXPECT_FALSE(bossaiscript::meleemode) << "at full health it keeps its distance";
}

// --- Waiting instead of failing ---

TEST_F(Prototypes, APatrollerWithoutTargetsWaitsAndSaysSoOnce) {
  furrow::LogCapture log(w.engine.log());
  Entity* patroller = w.spawnAsset("Enemies/Prototypes/Patroller", Vec3(0, 0, 0));
  ASSERT_NE(patroller, nullptr);
  // The clock comes round at 5 and 10 s, yet the line must appear once, not once per pick.
  w.seconds(11.f);  // two picks among none
  EXPECT_EQ(log.count("targetscript2 on 'Patroller'"), 1) << ::testing::PrintToString(log.lines());
  EXPECT_TRUE(log.contains("among 0; waiting"));
  EXPECT_LT(Flat(patroller->transform().position(), Vec3(0.f)), 0.5f) << "it stays where it is";
}

TEST_F(Prototypes, APatrollerWithOneTargetWaitsForItsFirstPickAndThenGoes) {
  furrow::LogCapture log(w.engine.log());
  Entity* patroller = w.spawnAsset("Enemies/Prototypes/Patroller", Vec3(0, 0, 0));
  auto* p = patroller->getComponent<targetscript2>();
  Entity* flag = w.engine.createEntity("Flag");
  flag->transform().setPosition(Vec3(5, 0, 5));
  // With a single target only number 0 exists, while the patroller starts out on number 1, so it
  // has nowhere to go until its clock picks again.
  p->targets.push_back(flag->ref());
  w.seconds(4.f);
  EXPECT_EQ(log.count("no target number 1 among 1; waiting"), 1);
  EXPECT_LT(Flat(patroller->transform().position(), Vec3(0.f)), 0.5f);
  // 8 s in all, so the pick at 5 s leaves about 3 s to walk the 7.07 units to the flag.
  w.seconds(4.f);
  EXPECT_EQ(p->randomnum, 0);
  EXPECT_LT(Flat(patroller->transform().position(), Vec3(5, 0, 5)), 1.f) << "at its only target after the pick";
}

TEST_F(Prototypes, AGolemWithoutAFarmhandWaitsAndWalksOnceItComes) {
  furrow::LogCapture log(w.engine.log());
  // Both the static pointer and the tag are taken away before the golem spawns, so neither leads
  // to the farmhand.
  PlayerScript::player = nullptr;
  w.player->setTag("Untagged");
  Entity* golem = w.spawnAsset("Enemies/Prototypes/Golem", Vec3(0, 0, 6));
  w.seconds(1.f);
  EXPECT_EQ(log.count("golemscript on 'Golem': no target to walk after; waiting"), 1);
  // Only the pointer comes back; the tag stays off, and the golem must walk all the same.
  PlayerScript::player = w.ps;
  w.seconds(2.f);
  // They start 16 units apart, z 6 and z -10, and the golem has to close more than 4 of them in 2
  // s.
  EXPECT_LT(Flat(golem->transform().position(), w.player->transform().position()), 16.f - 4.f)
      << "after the farmhand once it is there";
}

TEST_F(Prototypes, ATurretWithoutAPlayerWaitsThenTurnsAndFiresWhenOneComes) {
  furrow::LogCapture log(w.engine.log());
  PlayerScript::player = nullptr;
  w.player->setTag("Untagged");
  Entity* pumpkin = w.spawnAsset("Enemies/Prototypes/Pumpkin", Vec3(0, 0, 0));
  // Turned a quarter away from where the farmhand will stand, so a shot can only follow a real
  // turn.
  pumpkin->transform().setEulerAngles(Vec3(0, 90, 0));
  w.seconds(2.f);
  EXPECT_EQ(log.count("pumpkinscript on 'Pumpkin': no entity tagged \"Player\"; waiting"), 1);
  // Moved before the tag and pointer return, so the turret first finds the farmhand at its new
  // place.
  w.player->transform().setPosition(Vec3(0, 0, -6));
  w.player->setTag("Player");
  PlayerScript::player = w.ps;
  ASSERT_TRUE(RunUntil(3.f, [&] { return w.engine.find("ReflectingProjectile") != nullptr; }))
      << "it turned to the farmhand, saw it and fired";
  EXPECT_LT(pumpkin->transform().forward().z, -0.9f);
}

TEST_F(Prototypes, ABossWithoutItsNamedHealthWaitsAndSaysSo) {
  furrow::LogCapture log(w.engine.log());
  Entity* boss = w.spawnAsset("Enemies/Prototypes/SightBoss", Vec3(0, 0, -5));
  // The health is looked up by entity name, so the new name alone makes the lookup fail although
  // the health is still on the boss.
  boss->setName("Stranger");
  // Faces the farmhand, so that the missing volley is owed to the unknown health and not to an
  // empty line of sight.
  boss->transform().lookAt(w.player->transform().position());
  // Longer than the 2 s between volleys, so one would have come by now.
  w.seconds(3.f);
  EXPECT_EQ(log.count("bossaiscript on 'Stranger': no health on an entity named \"boss\"; waiting"), 1);
  EXPECT_EQ(w.engine.find("StraightProjectile"), nullptr) << "no volley without knowing its health";
  EXPECT_FALSE(bossaiscript::meleemode);
}

TEST_F(Prototypes, AWandererWithoutAFloorWaitsAndOneOutsideItsFloorWalksBackIn) {
  furrow::LogCapture log(w.engine.log());
  Entity* wanderer = w.spawnAsset("Enemies/Prototypes/Wanderer", Vec3(2, 0, 2));
  auto* r = wanderer->getComponent<roaming>();
  // State 0 is the standing wait after a walk; the first walk needs no floor, so it must end
  // before the missing floor matters.
  ASSERT_TRUE(RunUntil(4.f, [&] { return r->State() == 0; })) << "its first walk, to the origin";
  w.seconds(3.f);
  EXPECT_EQ(log.count("roaming on 'Wanderer': no collider on an entity named \"FloorBound\"; waiting"), 1);
  EXPECT_EQ(r->State(), 0);

  // A floor far to the side: no draw near the wanderer lands inside it, so it heads for the nearest edge.
  Entity* floor = w.engine.createEntity("FloorBound");
  floor->transform().setPosition(Vec3(6, 1, 0));
  auto* box = floor->addComponent<furrow::BoxCollider>();
  box->setSize(Vec3(2, 4, 2));
  // A trigger gives the bounds without being a solid block in the wanderer's way.
  box->setTrigger(true);
  r->floorBound = floor->ref();
  w.seconds(6.f);  // the rest of its countdown, then the walk
  EXPECT_EQ(log.count("no drawn point inside the floor's bounds"), 1);
  // The box is 2 wide around x 6, so its near edge is at x 5; 4.5 allows half a unit for stopping
  // short.
  EXPECT_GT(wanderer->transform().position().x, 4.5f) << "walked to the floor's near edge";
}

}  // namespace
}  // namespace enemy_test
