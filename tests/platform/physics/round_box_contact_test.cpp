// Spheres and capsules against boxes in pairs without contact response: the exact closest points must be
// Bullet's general (GJK) answer, either way round, and only pairs that the solver never sees may take
// them. In the world, kinematic bodies touch and leave boxes at the usual distances, also from deep inside.

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <memory>
#include <ostream>
#include <random>

#include "physics_test_world.h"
#include "platform/physics/round_box_contact.h"

using furrow::Vec3;
using furrow::physics_detail::closestSegmentBox;
using furrow::physics_detail::RoundBoxAlgorithm;
using furrow::physics_detail::RoundBoxContacts;
using physics_test::ContactLog;

namespace {

// Checks the exact contacts of spheres and capsules with boxes at three levels. Single pairs go
// through two dispatchers, one with the exact algorithms registered and one with Bullet's alone,
// and must give the same contact; the general distance query first sets each pair to a precise
// gap. The segment-to-box function is then compared directly with that query over random
// placements. Last, kinematic bodies in a full physics world show when a touch begins, lasts and
// ends.
btTransform place(const btVector3& at, const btVector3& axis = {0, 1, 0}, float degrees = 0) {
  return btTransform(btQuaternion(axis.normalized(), btRadians(degrees)), at);
}

// The vectors are left unset until a contact is found, so they may be read only when `found` is
// true.
struct Contact {
  bool found = false;
  btVector3 normalOnB, pointOnB;
  float distance = 0;
};

/// One test of a pair through a dispatcher, with or without the exact algorithms registered.
class PairTest {
 public:
  // Without `exact` nothing is registered and the dispatcher answers with Bullet's own algorithms,
  // which serve as the reference.
  explicit PairTest(bool exact) : dispatcher_(&config_) {
    if (exact) contacts_ = std::make_unique<RoundBoxContacts>(dispatcher_, config_);
  }

  Contact run(btCollisionShape& shapeA, const btTransform& a, btCollisionShape& shapeB, const btTransform& b,
              bool* usedExact = nullptr) {
    btCollisionObject objA, objB;  // both static: no contact response
    objA.setCollisionShape(&shapeA);
    objA.setWorldTransform(a);
    objB.setCollisionShape(&shapeB);
    objB.setWorldTransform(b);
    btCollisionObjectWrapper wa(nullptr, &shapeA, &objA, a, -1, -1), wb(nullptr, &shapeB, &objB, b, -1, -1);
    // No manifold is handed in, so the algorithm makes its own, which is fetched from it after the
    // test.
    btCollisionAlgorithm* algo = dispatcher_.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (usedExact) *usedExact = dynamic_cast<RoundBoxAlgorithm*>(algo) != nullptr;
    btManifoldResult result(&wa, &wb);
    algo->processCollision(&wa, &wb, info_, &result);
    btManifoldArray manifolds;
    algo->getAllContactManifolds(manifolds);
    Contact c;
    // Exactly one contact counts; none or several leave `found` false.
    if (manifolds.size() == 1 && manifolds[0]->getNumContacts() == 1) {
      const btManifoldPoint& p = manifolds[0]->getContactPoint(0);
      // Copied by value, because the manifold goes away with the algorithm below.
      c = {true, p.m_normalWorldOnB, p.m_positionWorldOnB, p.getDistance()};
      // The manifold must keep the caller's order even when the box comes first; otherwise the
      // normal on B would refer to the wrong shape.
      EXPECT_EQ(manifolds[0]->getBody0(), &objA);
    }
    // The dispatcher supplies the algorithm's memory, so it is destroyed by hand and the memory
    // handed back; a plain delete would not match how it was made.
    algo->~btCollisionAlgorithm();
    dispatcher_.freeCollisionAlgorithm(algo);
    return c;
  }

 private:
  // The dispatcher holds the address of the configuration, and the contacts are built from both.
  // This order of members creates the configuration first and destroys the contacts before the
  // other two.
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  std::unique_ptr<RoundBoxContacts> contacts_;
  btDispatcherInfo info_;
};

// One placement of a pair. `round` gives the turn and a rough position; the test then slides the
// shape until its distance from the box is `gap`, where a negative value sinks it in.
struct ShapeCase {
  const char* name;
  btTransform round, box;  // the round shape is then moved along Bullet's normal to stand `gap` away
  bool capsule;
  float gap;
  bool pointIsUnique;  // a capsule lying along a face touches it along a line
};

/// Bullet's general distance between two convex shapes, and its normal (out of `b`).
std::pair<float, btVector3> generalDistance(btConvexShape& a, const btTransform& at, btConvexShape& b,
                                            const btTransform& bt) {
  btVoronoiSimplexSolver simplex;
  // GJK measures shapes that stand apart; this solver supplies depth and normal when they overlap
  // too deeply for that, with the distance then negative.
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(&a, &b, &simplex, &epa);
  btGjkPairDetector::ClosestPointInput input;
  input.m_transformA = at;
  input.m_transformB = bt;
  btPointCollector out;
  gjk.getClosestPoints(input, out, nullptr);
  EXPECT_TRUE(out.m_hasResult);
  return {out.m_distance, out.m_normalOnBInWorld};
}

// GoogleTest finds this through the type's namespace and prints the name in its messages instead
// of the raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << c.name;
}

class RoundBoxAgreement : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(RoundBoxAgreement, GivesBulletsContactEitherWayRound) {
  const ShapeCase& c = GetParam();
  btBoxShape box(btVector3(2.f, 0.5f, 1.5f));
  box.setMargin(0.04f);
  btSphereShape sphere(0.45f);
  btCapsuleShape capsule(0.5f, 0.8f);
  btConvexShape& round = c.capsule ? static_cast<btConvexShape&>(capsule) : sphere;
  btTransform roundAt = c.round;
  const auto [distance, normal] = generalDistance(round, roundAt, box, c.box);
  // The normal points out of the box, so a positive shift moves the shape away. The sphere over
  // the top face starts 0.05 above it and is moved by 0.004 - 0.05 = -0.046.
  roundAt.getOrigin() += normal * (c.gap - distance);

  PairTest general(false), exact(true);
  // Bullet picks an algorithm by the ordered pair of shape types, so each order is a lookup of its
  // own and needs its own check.
  for (const bool roundFirst : {true, false}) {
    SCOPED_TRACE(roundFirst ? "round first" : "box first");
    bool usedExact = false;
    const Contact want =
        roundFirst ? general.run(round, roundAt, box, c.box) : general.run(box, c.box, round, roundAt);
    const Contact got = roundFirst ? exact.run(round, roundAt, box, c.box, &usedExact)
                                   : exact.run(box, c.box, round, roundAt, &usedExact);
    // Had the dispatcher fallen back to Bullet's algorithm, the comparison below would only match
    // Bullet with itself.
    EXPECT_TRUE(usedExact);
    ASSERT_TRUE(want.found);
    ASSERT_TRUE(got.found);
    EXPECT_NEAR(got.distance, c.gap, 2e-4f);
    EXPECT_NEAR(got.distance, want.distance, 1e-4f);
    EXPECT_GT(got.normalOnB.dot(want.normalOnB), 0.9999f);
    // Along a line of equally near points either side may pick another one; distance and normal
    // must agree all the same.
    if (c.pointIsUnique) {
      EXPECT_LT((got.pointOnB - want.pointOnB).length(), 1e-3f);
    }
  }
}

// The box is 4 × 1 × 3 at the origin unless turned; the sphere has radius 0.45, the capsule radius 0.5
// and a segment of 0.8 (1.8 tall).
INSTANTIATE_TEST_SUITE_P(
    Placements, RoundBoxAgreement,
    ::testing::Values(
        ShapeCase{"SphereOverTheTopFace", place({0.3f, 1.f, -0.2f}), place({0, 0, 0}), false, 0.004f, true},
        ShapeCase{"SphereSunkIntoAFace", place({0.3f, 1.f, -0.2f}), place({0, 0, 0}), false, -0.15f, true},
        ShapeCase{"SphereByAnEdge", place({2.3f, 0.8f, 0.f}), place({0, 0, 0}), false, 0.01f, true},
        ShapeCase{"SphereByACorner", place({2.3f, 0.8f, 1.8f}), place({0, 0, 0}), false, 0.f, true},
        ShapeCase{"SphereByATurnedBox", place({2.5f, 0.f, 1.f}), place({0, 0, 0}, {0, 1, 0}, 30), false,
                  0.002f, true},
        ShapeCase{"CapsuleStandingOnTheTop", place({1.f, 1.5f, 0.5f}), place({0, 0, 0}), true, 0.001f, true},
        ShapeCase{"CapsuleLyingOnTheTop", place({0.f, 1.2f, 0.f}, {0, 0, 1}, 90), place({0, 0, 0}), true,
                  0.005f, false},
        ShapeCase{"CapsuleUprightBySide", place({2.6f, 0.6f, 0.f}), place({0, 0, 0}), true, 0.01f, false},
        ShapeCase{"CapsuleTiltedOverAnEdge", place({2.4f, 1.4f, 0.4f}, {1, 0, 1}, 40), place({0, 0, 0}), true,
                  0.003f, true},
        ShapeCase{"CapsuleSunkIntoATiltedBox", place({0.5f, 1.6f, 0.f}, {1, 0, 0}, 20),
                  place({0, 0, 0}, {0, 0, 1}, 15), true, -0.2f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RoundBoxContacts, PairsThatThePushOfTheSolverActsOnKeepBulletsAlgorithm) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  RoundBoxContacts contacts(dispatcher, config);
  btBoxShape box(btVector3(2, 0.5f, 2));
  btSphereShape sphere(0.2f);
  btCollisionObject wall;
  wall.setCollisionShape(&box);
  btRigidBody ball(btRigidBody::btRigidBodyConstructionInfo(1.f, nullptr, &sphere));
  btCollisionObjectWrapper wb(nullptr, &sphere, &ball, ball.getWorldTransform(), -1, -1);
  btCollisionObjectWrapper ww(nullptr, &box, &wall, wall.getWorldTransform(), -1, -1);
  // Looks the algorithm up anew on each call, so that the body's flags of that moment decide.
  auto exactFor = [&](btCollisionObject& body) {
    btCollisionObjectWrapper w(nullptr, &sphere, &body, body.getWorldTransform(), -1, -1);
    btCollisionAlgorithm* algo = dispatcher.findAlgorithm(&w, &ww, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    const bool exact = dynamic_cast<RoundBoxAlgorithm*>(algo) != nullptr;
    algo->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algo);
    return exact;
  };
  EXPECT_FALSE(exactFor(ball)) << "a dynamic ball bounces off the wall by the solver";
  ball.setCollisionFlags(ball.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  EXPECT_TRUE(exactFor(ball)) << "a trigger is never pushed";
  // This replaces the flags instead of adding to them: the no-response flag is gone, and being
  // kinematic must be enough by itself.
  ball.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
  EXPECT_TRUE(exactFor(ball)) << "a kinematic body against a static wall";
}

TEST(SegmentBoxClosest, MatchesBulletsGeneralDistanceOverRandomPlacements) {
  // A fixed seed repeats the same placements on every run with the same standard library, so a
  // failing index can be found again.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(-1.f, 1.f), size(0.05f, 2.f), angle(0.f, 360.f);
  btGjkEpaPenetrationDepthSolver epa;
  int compared = 0;
  for (int i = 0; i < 400; ++i) {
    const btVector3 half(size(rng), size(rng), size(rng));
    const float halfHeight = i % 4 == 0 ? 0.f : size(rng);  // every fourth a point (a sphere)
    // Adding 2 keeps the axis at least 1 long in z, so it can be normalised whatever the other two
    // parts are.
    const btTransform segment = place(btVector3(unit(rng), unit(rng), unit(rng)) * 3.f,
                                      btVector3(unit(rng), unit(rng), unit(rng) + 2.f), angle(rng));
    // The box stands unturned at the origin, so these world positions are also the box's own
    // coordinates, in which the function expects the segment.
    const btVector3 a = segment(btVector3(0, halfHeight, 0)), b = segment(btVector3(0, -halfHeight, 0));
    const auto c = closestSegmentBox(a, b, half);
    if (c.distanceSquared < 1e-4f) continue;  // inside: left to Bullet's own test
    // Bullet's answer for the same cores: a capsule (or sphere) and a box without margins.
    btCapsuleShape capsule(0.1f, 2.f * halfHeight);
    btSphereShape point(0.1f);
    btConvexShape* round = halfHeight > 0 ? static_cast<btConvexShape*>(&capsule) : &point;
    // Bullet takes the margin out of the half extents, so growing them by 0.04 leaves a core of
    // exactly `half`.
    btBoxShape box(half + btVector3(0.04f, 0.04f, 0.04f));
    box.setMargin(0.04f);
    btVoronoiSimplexSolver simplex;
    btGjkPairDetector gjk(round, &box, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = segment;
    input.m_transformB.setIdentity();
    btPointCollector out;
    gjk.getClosestPoints(input, out, nullptr);
    ASSERT_TRUE(out.m_hasResult);
    // Bullet measures between surfaces: the round radius of 0.1 and the box margin of 0.04 come
    // off the distance of the cores, so cores 1 apart give 0.86.
    EXPECT_NEAR(btSqrt(c.distanceSquared) - 0.14f, out.m_distance, 2e-4f) << "placement " << i;
    // The two points returned must themselves lie as far apart as the distance says.
    EXPECT_NEAR((c.onSegment - c.onBox).length(), btSqrt(c.distanceSquared), 1e-5f);
    ++compared;
  }
  // Placements with the cores touching or overlapping are skipped; this makes sure that enough
  // remain for the comparison to mean something.
  EXPECT_GT(compared, 300);
}

// --- in the world ---

class RoundBoxInTheWorld : public ::testing::Test {
 protected:
  physics_test::World w;
};

TEST_F(RoundBoxInTheWorld, AKinematicCapsuleTouchesTheFloorOnceAndAWallWhenItReachesIt) {
  w.box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20), furrow::layers::kGround);
  w.box("Wall", Vec3(3.f, 1.f, 0), Vec3(1, 2, 10));
  furrow::Entity* walker = w.entity("Walker", Vec3(0, 0, 0), furrow::layers::kEnemy);
  auto* capsule = walker->addComponent<furrow::CapsuleCollider>();
  capsule->setRadius(0.5f);
  capsule->setHeight(1.8f);
  // Half the height puts the capsule's lowest point at y = 0, right on the floor's top.
  capsule->setCenter(Vec3(0, 0.9f, 0));
  walker->addComponent<furrow::RigidBody>()->setKinematic(true);
  w.log(walker, "walker");
  w.steps(3);
  EXPECT_EQ(w.journal, std::vector<std::string>{"walker:collision+:Floor"});
  // The wall's face is at x = 2.5: walk up to 0.01 short of it (no touch), then to 0.003 (a touch).
  for (const float x : {1.f, 1.5f, 1.99f}) {
    walker->transform().setPosition(Vec3(x, 0, 0));
    w.steps(1);
  }
  EXPECT_EQ(w.journal.size(), 1u);
  walker->transform().setPosition(Vec3(1.997f, 0, 0));
  w.steps(1);
  EXPECT_EQ(w.journal.back(), "walker:collision+:Wall");
  // Kept up to 0.02 away, gone beyond.
  walker->transform().setPosition(Vec3(1.985f, 0, 0));
  // The gap is now 0.015, wider than the 0.01 that gave no touch on the way in. A contact that
  // exists is kept longer than a new one needs to begin, so small moves do not make it flicker.
  w.steps(1);
  EXPECT_EQ(w.journal.size(), 2u);
  walker->transform().setPosition(Vec3(1.9f, 0, 0));
  w.steps(1);
  EXPECT_EQ(w.journal.back(), "walker:collision-:Wall");
  EXPECT_EQ(w.journal.size(), 3u) << "the floor's contact lasts while it walks";
}

TEST_F(RoundBoxInTheWorld, ABodyPutDeepIntoABoxTouchesItAlongAUnitNormalAndLeavesWhenPulledOut) {
  w.box("Block", Vec3(0, 0, 0), Vec3(4, 4, 4));
  furrow::Entity* probe = w.ball("Probe", Vec3(0, 4, 0), 0.45f, furrow::layers::kEnemy);
  probe->getComponent<furrow::RigidBody>()->setKinematic(true);
  ContactLog* log = w.log(probe, "probe");
  w.steps(1);
  // Its centre inside the block's inner box: far deeper than its radius.
  probe->transform().setPosition(Vec3(0.1f, 1.2f, 0.2f));
  // The centre lies 0.8 below the top face. Two steps must still give a single enter.
  w.steps(2);
  ASSERT_EQ(w.journal, std::vector<std::string>{"probe:collision+:Block"});
  ASSERT_FALSE(log->collisions.front().contacts.empty());
  // With the centre inside the box there is no gap to take a direction from, so a normal made by
  // scaling that gap to length 1 would fail here.
  EXPECT_NEAR(glm::length(log->collisions.front().contacts.front().normal), 1.f, 1e-4f);
  // The ball's lowest point is now at 2.55, well clear of the block's top at 2.
  probe->transform().setPosition(Vec3(0.1f, 3.f, 0.2f));
  w.steps(1);
  EXPECT_EQ(w.journal.back(), "probe:collision-:Block");
}

}  // namespace
