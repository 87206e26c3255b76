// Ray and sphere queries: layer masks, triggers, the first hit with its point, normal and distance, rays
// that start inside, the boundary of a sphere overlap, and moves seen after a sync.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics_test_world.h"

using furrow::Entity;
using furrow::QueryTriggers;
using furrow::Vec3;
namespace layers = furrow::layers;

namespace {

// Each test builds a small scene in the fixture's own world, sends rays or spheres through it and
// compares the answers with distances worked out from the sizes of the shapes. A new fixture, and
// so an empty world, is made for each test. The earlier tests query right after placing the
// colliders, without a step; the last one runs steps and moves a transform to show when the world
// learns of it. The overlap cases reuse the same fixture with a parameter.
class Queries : public ::testing::Test {
 protected:
  physics_test::World w;
};

TEST_F(Queries, ARayThatIgnoresNoWallDoesNotSeeThePlayerBehindIt) {
  Entity* player = w.entity("Player", Vec3(0, 0, 6), layers::kPlayer);
  player->addComponent<furrow::CapsuleCollider>();
  player->addComponent<furrow::RigidBody>();
  w.box("Wall", Vec3(0, 0, 3), Vec3(4, 2, 1));
  const Vec3 eye(0, 0, 0);
  // The direction is (0, 0, 6), not a unit vector, yet reach and distance are in world units: the
  // wall is expected at 2.5, not at 2.5 / 6.
  const Vec3 toPlayer = player->transform().position() - eye;

  // Both layers are in the mask, so the nearer surface wins: the wall is 1 thick around z = 3, and
  // its near face is at 2.5.
  const auto sight = w.physics.raycast(eye, toPlayer, 10.f, layers::mask(layers::kWall, layers::kPlayer));
  ASSERT_TRUE(sight);
  EXPECT_EQ(sight->entity->name(), "Wall") << "the wall stands in the way";
  EXPECT_NEAR(sight->distance, 2.5f, 1e-3f);
  EXPECT_NEAR(sight->point.z, 2.5f, 1e-3f);
  EXPECT_NEAR(sight->normal.z, -1.f, 1e-4f);

  const auto throughWalls = w.physics.raycast(eye, toPlayer, 10.f, layers::mask(layers::kPlayer));
  ASSERT_TRUE(throughWalls);
  EXPECT_EQ(throughWalls->entity.get(), player);
  // The capsule keeps its default radius of 0.5, so its surface is met at 6 - 0.5 = 5.5; the reach
  // of 5.4 below ends just short of it.
  EXPECT_NEAR(throughWalls->distance, 5.5f, 5e-3f);

  EXPECT_FALSE(w.physics.raycast(eye, toPlayer, 5.4f, layers::mask(layers::kPlayer))) << "out of reach";
  EXPECT_FALSE(w.physics.raycast(eye, toPlayer, 10.f, layers::mask(layers::kEnemy)));
}

TEST_F(Queries, RaysSeeTriggersOnlyWhenAskedAndNothingTheyStartIn) {
  w.triggerSphere("Zone", Vec3(3, 0, 0), 1.f);
  w.box("Crate", Vec3(0, 0, 0), Vec3(1, 1, 1));
  w.ball("Ball", Vec3(0, 0, 0), 0.4f);
  Entity* chaser = w.entity("Chaser", Vec3(0, 0, 0));  // its capsule stands on its origin
  chaser->addComponent<furrow::CapsuleCollider>()->setCenter(Vec3(0, 1, 0));
  const Vec3 inside(0, 0.3f, 0);
  EXPECT_FALSE(w.physics.raycast(inside, Vec3(1, 0, 0), 10.f)) << "starts inside crate, ball and capsule";
  const auto hit = w.physics.raycast(inside, Vec3(1, 0, 0), 10.f, layers::kAll, QueryTriggers::Collide);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->entity->name(), "Zone");
  // The ray runs at height 0.3 and enters the unit sphere around x = 3 at 3 - sqrt(1 - 0.3²),
  // about 2.046.
  EXPECT_NEAR(hit->distance, 3.f - std::sqrt(1.f - 0.09f), 2e-3f);
  EXPECT_FALSE(hit->body);
}

struct OverlapCase {
  const char* shape;
  float gap;  // from the sphere's boundary to the collider's surface
  bool found;
};

class OverlapTest : public Queries, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlapTest, SphereOverlapCountsWhatTouchesTheBoundary) {
  const OverlapCase c = GetParam();
  const float radius = 2.f;
  const std::string shape = c.shape;
  // Each shape's nearest surface lies at x = radius + gap from the query centre at the origin.
  Entity* e = nullptr;
  if (shape == "box") {
    // The extra 0.5 is half the box's width: a gap of 0.01 puts the centre at 2.51 and the face at
    // 2.01.
    e = w.box("Box", Vec3(radius + c.gap + 0.5f, 0, 0), Vec3(1, 1, 1));
  } else if (shape == "sphere") {
    e = w.triggerSphere("Sphere", Vec3(radius + c.gap + 0.5f, 0, 0), 0.5f);
    // Overlaps skip triggers by default, so the sphere must be made solid to be counted.
    e->getComponent<furrow::SphereCollider>()->setTrigger(false);
  } else {
    e = w.entity("Capsule", Vec3(radius + c.gap + 0.5f, 0, 0));
    // The height runs along y and leaves the nearest point in x at the radius, 0.5 from the
    // centre.
    e->addComponent<furrow::CapsuleCollider>()->setHeight(3.f);
  }
  const std::vector<furrow::Collider*> found = w.physics.overlapSphere(Vec3(0.f), radius);
  EXPECT_EQ(found.size(), c.found ? 1u : 0u);
  EXPECT_EQ(w.physics.checkSphere(Vec3(0.f), radius), c.found);
  EXPECT_TRUE(w.physics.overlapSphere(Vec3(0.f), radius, layers::mask(layers::kEnemy)).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Boundary, OverlapTest,
    ::testing::Values(OverlapCase{"box", -0.01f, true}, OverlapCase{"box", 0.f, true},
                      OverlapCase{"box", 0.01f, false}, OverlapCase{"sphere", -0.01f, true},
                      OverlapCase{"sphere", 0.f, true}, OverlapCase{"sphere", 0.01f, false},
                      OverlapCase{"capsule", -0.01f, true}, OverlapCase{"capsule", 0.01f, false}));

TEST_F(Queries, OverlapSkipsTriggersUnlessAskedAndListsEachColliderOnce) {
  w.triggerSphere("Zone", Vec3(0, 0, 0), 1.f);
  Entity* cart = w.entity("Cart", Vec3(0, 0, 0));
  cart->addComponent<furrow::BoxCollider>();
  cart->addComponent<furrow::SphereCollider>()->setRadius(0.8f);
  cart->addComponent<furrow::RigidBody>()->setUseGravity(false);
  // Colliders are counted, not bodies: the cart's box and sphere share one body and still give two
  // entries.
  EXPECT_EQ(w.physics.overlapSphere(Vec3(0.f), 0.5f).size(), 2u);
  EXPECT_EQ(w.physics.overlapSphere(Vec3(0.f), 0.5f, layers::kAll, QueryTriggers::Collide).size(), 3u);
}

TEST_F(Queries, QueriesSeeMovesOfGameCodeAfterASyncAndBodiesWhereTheStepLeftThem) {
  Entity* crate = w.box("Crate", Vec3(0, 0, 0), Vec3(1, 1, 1));
  Entity* ball = w.ball("Ball", Vec3(5, 0, 0), 0.5f);
  ball->getComponent<furrow::RigidBody>()->setVelocity(Vec3(0, 0, 10));
  w.steps(10);
  const auto atBall = w.physics.raycast(Vec3(5, 0, -10), Vec3(0, 0, 1), 30.f);
  ASSERT_TRUE(atBall);
  // No sync is called here: after its steps the world must already agree with the transform, about
  // z = 2 after 0.2 s.
  EXPECT_NEAR(atBall->point.z, ball->transform().position().z - 0.5f, 1e-3f);

  crate->transform().setPosition(Vec3(0, 0, 4));
  // The crate reaches only 0.5 from its centre, so a sphere of 0.6 at the origin finds it only
  // while the world still holds the old pose.
  EXPECT_TRUE(w.physics.checkSphere(Vec3(0, 0, 0), 0.6f)) << "not synced yet";
  w.physics.syncTransforms();
  EXPECT_FALSE(w.physics.checkSphere(Vec3(0, 0, 0), 0.6f));
  EXPECT_TRUE(w.physics.checkSphere(Vec3(0, 0, 4), 0.6f));
}

}  // namespace
