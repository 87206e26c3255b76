// Navigation agents: walking around obstacles, stopping at the stopping distance, standing still at speed
// 0, path state, stopping and pushing by hand (lunges), moves by game code, and agents with bodies.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "nav_test_world.h"

using furrow::NavAgent;
using furrow::Vec3;
using nav_test::flatDistance;
namespace layers = furrow::layers;

namespace {

/// Notes collisions with walls, as a chaser ends its lunge.
class WallHits : public furrow::Component {
  FURROW_COMPONENT(WallHits)
 public:
  int hits = 0;
  // Called when a contact begins, so leaning on a wall counts once. Contacts with other layers are
  // ignored.
  void onCollisionEnter(const furrow::CollisionEvent& e) override {
    if (e.otherLayer == layers::kWall) ++hits;
  }
};

// A walled room at the origin for each test. Obstacles are added at the start of a test, before
// the first frame or query, because a mesh stays as it was built.
class NavAgents : public ::testing::Test {
 protected:
  NavAgents() {
    w.engine.components().add<WallHits>();
    room = w.room(Vec3(0.f));
  }
  nav_test::World w;
  furrow::Entity* room = nullptr;
};

TEST_F(NavAgents, AnAgentWalksAroundAnObstacleToItsTarget) {
  // A wide barrier across the room, open only near the left wall.
  w.box(room, "Barrier", {2, 1, 0}, {14, 2, 1}, layers::kWall);
  NavAgent* a = w.agent("Chaser", Vec3(3, 0, -8));
  const Vec3 target(3, 0, 8);
  ASSERT_TRUE(a->setDestination(target));
  // Starts far to the right, so the first position replaces it.
  float leftmost = 100.f;
  // Leaves the loop on arrival, or after 12 seconds of 45 frames each, in which case the distance
  // check below fails.
  for (int i = 0; i < 45 * 12 && flatDistance(a->transform().position(), target) > 0.05f; ++i) {
    w.frames(1);
    const Vec3 p = a->transform().position();
    leftmost = std::min(leftmost, p.x);
    // The barrier covers x > -5, |z| < 0.5; the agent's centre keeps clear of it (the mesh keeps 0.4,
    // less a little where Recast cuts corners).
    ASSERT_FALSE(std::abs(p.z) < 0.5f + 0.2f && p.x > -5.f - 0.2f)
        << "walked into the barrier at frame " << i;
  }
  EXPECT_LT(flatDistance(a->transform().position(), target), 0.05f);
  // The barrier reaches from x = -5 to 9, where the right wall begins, so the one way through is
  // on the left.
  EXPECT_LT(leftmost, -5.f) << "it went round the barrier's end";
  EXPECT_NEAR(a->transform().position().y, 0.f, 0.01f);
}

class StoppingTest : public NavAgents, public ::testing::WithParamInterface<float> {};

TEST_P(StoppingTest, StopsAtItsStoppingDistanceWithVelocityExactlyZero) {
  NavAgent* a = w.agent("Walker", Vec3(-6, 0, -10));
  a->stoppingDistance = GetParam();
  const Vec3 target(-6, 0, 8);
  ASSERT_TRUE(a->setDestination(target));
  // setDestination accepts the target but the path is found later. Until a frame has run the path
  // is pending and the remaining distance is unknown.
  EXPECT_TRUE(a->pathPending());
  EXPECT_EQ(a->remainingDistance(), NavAgent::kUnknownDistance);
  w.frames(1);
  EXPECT_FALSE(a->pathPending());
  EXPECT_TRUE(a->hasPath());
  // From z = -10 to z = 8 in a straight line. The remaining distance runs to the destination
  // itself and does not subtract the stopping distance.
  EXPECT_NEAR(a->remainingDistance(), 18.f, 0.1f);
  w.seconds(9.f);
  // Compared exactly: an agent that has arrived must have a velocity of zero, not a small
  // remainder.
  EXPECT_EQ(a->velocity(), Vec3(0.f));
  EXPECT_NEAR(flatDistance(a->transform().position(), target), GetParam(), 0.1f);
  EXPECT_LE(a->remainingDistance(), GetParam() + 0.1f);
  EXPECT_TRUE(a->hasPath()) << "the path stays once it has arrived";
}

INSTANTIATE_TEST_SUITE_P(Distances, StoppingTest, ::testing::Values(0.f, 1.5f, 4.f));

TEST_F(NavAgents, AtSpeedZeroAnAgentStandsStill) {
  NavAgent* a = w.agent("Stunned", Vec3(4, 0, 4));
  a->speed = 0.f;
  ASSERT_TRUE(a->setDestination(Vec3(-4, 0, -4)));
  w.seconds(2.f);
  EXPECT_EQ(a->velocity(), Vec3(0.f));
  EXPECT_LT(flatDistance(a->transform().position(), Vec3(4, 0, 4)), 1e-4f);
  // Speed 0 holds the agent in place without dropping its path, so giving the speed back is enough
  // to make it walk on.
  EXPECT_TRUE(a->hasPath());
  a->speed = 3.5f;
  w.seconds(1.f);
  EXPECT_GT(glm::length(a->velocity()), 3.f) << "it walks on once its speed is back";
}

TEST_F(NavAgents, StoppedAgentBrakesKeepsItsPathAndWalksOn) {
  NavAgent* a = w.agent("Chaser", Vec3(0, 0, -10));
  a->setDestination(Vec3(0, 0, 10));
  w.seconds(1.f);
  a->setStopped(true);
  w.seconds(1.f);
  // Taken after a second of braking, once the velocity is zero. The position must then stay
  // exactly the same for the next half second.
  const Vec3 held = a->transform().position();
  EXPECT_EQ(a->velocity(), Vec3(0.f));
  EXPECT_TRUE(a->hasPath());
  w.seconds(0.5f);
  EXPECT_EQ(a->transform().position(), held);
  a->setStopped(false);
  w.seconds(1.f);
  EXPECT_GT(a->transform().position().z, held.z + 1.f);
}

TEST_F(NavAgents, AVelocitySetWhileStoppedRushesStraightUntilTheWallStopsIt) {
  NavAgent* a = w.agent("Chaser", Vec3(0, 0, 0));
  furrow::Entity* e = &a->entity();
  e->setLayer(layers::kEnemy);
  auto* body = e->addComponent<furrow::RigidBody>();
  auto* capsule = e->addComponent<furrow::CapsuleCollider>();
  capsule->setRadius(0.6f);  // reaches past the mesh's 0.4 from the walls
  capsule->setCenter(Vec3(0, 1, 0));
  auto* hits = e->addComponent<WallHits>();
  a->setDestination(Vec3(0, 0, -5));
  // Lets the path be found before the agent is stopped, so that it has one to return to after the
  // lunge.
  w.frames(2);
  a->setStopped(true);
  // A velocity set while the agent is stopped is kept, whereas a walk interrupted by setStopped
  // brakes to zero. At 10 units a second, 0.2 s covers the 2 units checked below.
  a->setVelocity(Vec3(10, 0, 0));  // a lunge towards the right wall (inner face at x = 9)
  w.frames(9);                     // 0.2 s
  EXPECT_NEAR(a->velocity().x, 10.f, 1e-4f);
  EXPECT_NEAR(a->transform().position().x, 2.f, 0.25f) << "straight at the lunge speed";
  w.seconds(1.f);
  // The wall's face at 9 less the mesh's 0.4 margin, and up to a voxel more. The capsule of radius
  // 0.6 then reaches past the face, which gives the one wall hit counted below.
  EXPECT_NEAR(a->transform().position().x, 8.55f, 0.1f) << "held at the mesh's edge";
  EXPECT_EQ(hits->hits, 1);
  EXPECT_TRUE(body->agentDriven());
  EXPECT_TRUE(a->hasPath());
  // No new destination is needed, since the path was kept through the stop and the lunge.
  a->setStopped(false);
  w.seconds(6.f);  // braking from the lunge speed, then about ten units at walking speed
  EXPECT_LT(flatDistance(a->transform().position(), Vec3(0, 0, -5)), 0.05f) << "back to its destination";
}

TEST_F(NavAgents, AnImpulseKnocksAnAgentsBodyBackAlongTheMesh) {
  NavAgent* a = w.agent("Chaser", Vec3(0, 0, 0));
  // With no walking speed, all movement comes from the impulse.
  a->speed = 0.f;
  auto* body = a->entity().addComponent<furrow::RigidBody>();
  body->setDrag(4.f);
  a->entity().addComponent<furrow::CapsuleCollider>();
  w.frames(1);
  // With v0 = 8, drag 4 and steps of 0.02 s, the formula below gives 0.16 / (1 - 1 / 1.08) = 2.16.
  body->addImpulse(Vec3(-8, 0, 0));
  w.seconds(2.f);
  // A push v0 slowed by v /= 1 + drag dt each step goes v0 dt / (1 - 1 / (1 + drag dt)) = 2.16 in all.
  EXPECT_NEAR(a->transform().position().x, -2.16f, 0.05f);
  EXPECT_LT(glm::length(body->velocity()), 0.01f) << "drag has used the push up";
  // Unhindered, this push would carry the body 54 units, far beyond the wall.
  body->addImpulse(Vec3(-200, 0, 0));
  w.seconds(2.f);
  // The mesh ends 0.4 (and up to a voxel more) before the wall's inner face at x = -9.
  EXPECT_NEAR(a->transform().position().x, -8.55f, 0.1f) << "a push cannot leave the mesh";
}

TEST_F(NavAgents, MovingTheEntityMovesTheAgentAlongTheMesh) {
  w.box(room, "Pillar", {0, 1, 0}, {4, 2, 4}, layers::kWall);
  NavAgent* a = w.agent("Bomber", Vec3(-5, 0, 0));
  w.frames(1);
  a->transform().translate(Vec3(0.5f, 0, 0), furrow::Space::World);
  w.frames(1);
  EXPECT_NEAR(a->transform().position().x, -4.5f, 1e-3f);
  // From -4.5 this would reach -1.5, inside the pillar, whose face is at x = -2. The mesh ends 0.4
  // before that, so the agent is held at -2.4.
  a->transform().translate(Vec3(3, 0, 0), furrow::Space::World);  // into the pillar
  w.frames(1);
  EXPECT_NEAR(a->transform().position().x, -2.4f, 0.05f) << "it stops at the pillar's edge";
  // A warp moves the entity at once: no frame runs before the position is checked.
  ASSERT_TRUE(a->warp(Vec3(5, 0, 5)));
  EXPECT_NEAR(flatDistance(a->transform().position(), Vec3(5, 0, 5)), 0.f, 1e-3f);
  EXPECT_FALSE(a->hasPath());
}

TEST_F(NavAgents, ResetPathForgetsTheDestination) {
  NavAgent* a = w.agent("Walker", Vec3(0, 0, -10));
  a->setDestination(Vec3(0, 0, 10));
  w.seconds(1.f);
  a->resetPath();
  EXPECT_FALSE(a->hasPath());
  EXPECT_FALSE(a->pathPending());
  // Zero rather than kUnknownDistance: there is no path any more and none is pending.
  EXPECT_EQ(a->remainingDistance(), 0.f);
  w.seconds(1.5f);
  EXPECT_EQ(a->velocity(), Vec3(0.f));
  // A target too far from any mesh is refused at once, and no path is left behind.
  EXPECT_FALSE(a->setDestination(Vec3(40, 0, 0))) << "no mesh near there";
  EXPECT_FALSE(a->hasPath());
}

TEST_F(NavAgents, TurnsItsEntityOnlyWhenAskedAndOnlyAboutTheVertical) {
  NavAgent* turner = w.agent("Turner", Vec3(-4, 0, -10));
  NavAgent* fixed = w.agent("Fixed", Vec3(4, 0, 10));
  // Walks towards -x but must go on facing +z, the direction it had when it was created.
  fixed->updateRotation = false;
  turner->setDestination(Vec3(5, 0, -10));
  fixed->setDestination(Vec3(-5, 0, 10));
  w.seconds(1.f);
  EXPECT_NEAR(turner->transform().forward().x, 1.f, 0.02f) << "faces where it walks (+x)";
  EXPECT_NEAR(turner->transform().up().y, 1.f, 1e-4f);
  EXPECT_NEAR(fixed->transform().forward().z, 1.f, 1e-5f);
}

TEST_F(NavAgents, AgentsOfARoomJoinItsMeshWhenTheRoomIsActivated) {
  // The second room is created inactive, so it has no mesh yet when the enemy and its agent are
  // added to it.
  furrow::Entity* next = w.room(Vec3(20, 0, 0), false);
  furrow::Entity* enemy = w.engine.createEntity("Enemy", next);
  enemy->transform().setLocalPosition(Vec3(0, 0, -5));
  auto* a = enemy->addComponent<NavAgent>();
  a->baseOffset = 0.5f;
  next->setActive(true);
  // No frame runs between the activation and this call: the mesh must be built and the agent
  // placed on it by then.
  ASSERT_TRUE(a->setDestination(Vec3(20, 0, 5)));
  EXPECT_NEAR(enemy->transform().position().y, 0.5f, 0.01f) << "stands on the mesh, raised by baseOffset";
  w.seconds(5.f);
  EXPECT_LT(flatDistance(enemy->transform().position(), Vec3(20, 0, 5)), 0.05f);
  // Destroying the room takes its enemy along. Once the frame has run the agent is off the
  // navigation's list, and a must not be used again.
  w.engine.destroy(next);
  w.frames(1);
  EXPECT_EQ(w.nav().agentCount(), 0u);
}

}  // namespace
