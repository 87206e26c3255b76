// Rigid bodies: gravity and resting contact, impulses, forces, drag, frozen rotation, kinematic bodies,
// compound bodies from child colliders, the push of an agent's body, and loading from templates.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics_test_world.h"
#include "platform/core/state_dump.h"

using furrow::Entity;
using furrow::RigidBody;
using furrow::Vec3;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Each test gives bodies known masses, velocities or forces, runs fixed steps of 0.02 s and
// compares the result with the same physics worked out by hand. Values read straight after a call
// show what takes effect at once; values read after steps show what the integration does. Contact
// events of logged entities gather in the world's journal, in the order they came. Later tests
// cover bodies under parents, loading from templates and the bounds of colliders.
class RigidBodies : public ::testing::Test {
 protected:
  physics_test::World w;
};

TEST_F(RigidBodies, FallsUnderGravityAndRestsOnTheFloorWithOneEnter) {
  Entity* floor = w.box("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10), furrow::layers::kGround);
  w.log(floor, "floor");
  Entity* ball = w.ball("Ball", Vec3(0, 2, 0), 0.5f);
  // Balls from the helper come without gravity; other tests count on theirs keeping their height.
  ball->getComponent<RigidBody>()->setUseGravity(true);
  w.steps(10);
  // Free fall: y = 2 - g t² / 2 after 0.2 s (within the integrator's one-step lag).
  EXPECT_NEAR(ball->transform().position().y, 2.f - 0.5f * 9.81f * 0.04f, 0.05f);
  // With the first ten steps this makes 3 s. The fall of 1.5 takes about 0.55 s, so the ball rests
  // for over two seconds, its centre one radius above the floor's top at y = 0.
  w.steps(140);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
  // The whole journal is matched, so an exit or a second enter would fail the test.
  EXPECT_THAT(w.journal, ElementsAre("floor:collision+:Ball")) << "a resting contact does not flicker";
}

TEST_F(RigidBodies, ImpulsesChangeVelocityAtOnceAndForcesOverOneStep) {
  Entity* e = w.ball("Ball", Vec3(0, 0, 0), 0.5f);
  auto* rb = e->getComponent<RigidBody>();
  rb->setMass(2.f);
  rb->addImpulse(Vec3(0, 4, 0));
  // Read before any step: the impulse of 4 over a mass of 2 is already a velocity of 2.
  EXPECT_NEAR(rb->velocity().y, 2.f, 1e-5f);
  rb->addForce(Vec3(10, 0, 0));
  w.steps(1);
  // The acceleration is 10 / 2 = 5, which over one step of 0.02 s adds 0.1. Were the force kept
  // for the next step, the check after it would see 0.2.
  EXPECT_NEAR(rb->velocity().x, 10.f / 2.f * 0.02f, 1e-5f);
  w.steps(1);
  EXPECT_NEAR(rb->velocity().x, 0.1f, 1e-5f) << "a force lasts one step";
}

TEST_F(RigidBodies, DragDividesTheVelocityEveryStep) {
  Entity* e = w.ball("Ball", Vec3(0, 0, 0), 0.5f);
  auto* rb = e->getComponent<RigidBody>();
  rb->setDrag(2.f);
  rb->setVelocity(Vec3(10, 0, 0));
  w.steps(50);
  // Each step divides by 1 + 2 · 0.02 = 1.04, which leaves about 1.407 after 50 steps. A smooth
  // exponential decay would leave 1.353, outside the tolerance, so the test pins the per-step
  // formula.
  EXPECT_NEAR(rb->velocity().x, 10.f / std::pow(1.f + 2.f * 0.02f, 50.f), 0.01f);
}

TEST_F(RigidBodies, FrozenRotationKeepsABodyUprightWhenHitOffCentre) {
  w.box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20), furrow::layers::kGround);
  Entity* standing = w.entity("Standing", Vec3(0, 1, 0));
  standing->addComponent<furrow::CapsuleCollider>();
  auto* rb = standing->addComponent<RigidBody>();
  // Tilting about x and z is frozen while turning about y stays free. The ball strikes about 0.8
  // above the capsule's centre, which would otherwise tip it over.
  rb->setFreezeRotation(true, false, true);
  Entity* ball = w.ball("Ball", Vec3(-3, 1.8f, 0), 0.3f);
  ball->getComponent<RigidBody>()->setMass(5.f);
  ball->getComponent<RigidBody>()->setVelocity(Vec3(15, 0, 0));
  w.steps(60);
  // Without this check a ball that missed would let the upright check pass for nothing.
  EXPECT_GT(standing->transform().position().x, 0.1f) << "it was hit";
  // The dot product is the cosine of the tilt, so 1e-4 allows a little under one degree.
  EXPECT_NEAR(glm::dot(standing->transform().up(), Vec3(0, 1, 0)), 1.f, 1e-4f);
}

TEST_F(RigidBodies, KinematicBodyIgnoresVelocityAndForces) {
  Entity* e = w.ball("Ball", Vec3(0, 0, 0), 0.5f);
  auto* rb = e->getComponent<RigidBody>();
  rb->setKinematic(true);
  rb->setVelocity(Vec3(5, 0, 0));
  rb->addImpulse(Vec3(5, 0, 0));
  w.steps(10);
  EXPECT_EQ(e->transform().position(), Vec3(0, 0, 0));
  e->transform().setPosition(Vec3(0.1f, 0, 0));
  w.steps(1);
  // Moving 0.1 within one step of 0.02 s amounts to a velocity of 5.
  EXPECT_NEAR(rb->velocity().x, 5.f, 1e-3f) << "its velocity is that of its moves";
}

TEST_F(RigidBodies, ChildCollidersMoveWithTheBodyAsOne) {
  Entity* root = w.entity("Cart", Vec3(0, 0, 0));
  auto* rb = root->addComponent<RigidBody>();
  rb->setUseGravity(false);
  Entity* front = w.engine.createEntity("Front", root);
  front->transform().setLocalPosition(Vec3(1, 0, 0));
  auto* frontBox = front->addComponent<furrow::BoxCollider>();
  Entity* back = w.engine.createEntity("Back", root);
  back->transform().setLocalPosition(Vec3(-1, 0, 0));
  back->addComponent<furrow::BoxCollider>();
  // The child has no body of its own, so its collider belongs to the one on the root, from the
  // moment it is added.
  EXPECT_EQ(frontBox->attachedBody(), rb);
  rb->setVelocity(Vec3(0, 0, 2));
  w.steps(50);
  EXPECT_NEAR(front->transform().position().z, 2.f, 1e-3f);
  EXPECT_NEAR(front->transform().position().x, 1.f, 1e-4f);
  // After 1 s the cart stands at z = 2; the ray comes from z = 10 and meets the front box's far
  // face at 2.5. The hit names the child's collider but the root's body.
  const auto hit = w.physics.raycast(Vec3(1, 0, 10), Vec3(0, 0, -1), 20.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, frontBox);
  EXPECT_EQ(hit->body.get(), rb);
  EXPECT_NEAR(hit->point.z, 2.5f, 1e-3f);
  // Without the body the colliders stay where they are, static.
  rb->setEnabled(false);
  EXPECT_EQ(frontBox->attachedBody(), nullptr);
  EXPECT_EQ(w.physics.bodyCount(), 0u);
  EXPECT_EQ(w.physics.colliderCount(), 2u);
}

// A body's entity under a parent gets its local position from the parent's inverse, made once for all the
// parent's children while nothing moves that parent, and for each body when a body above moves as well.
TEST_F(RigidBodies, BodiesUnderAParentLandWhereTheStepMovedThem) {
  Entity* pool = w.entity("Pool", Vec3(3, 1, -2));
  // Turned and scaled by 2, the parent makes local and world positions differ, so a missing or
  // wrong inverse shows in the results.
  pool->transform().setLocalRotation(furrow::eulerToQuat(Vec3(0, 30, 0)));
  pool->transform().setLocalScale(Vec3(2, 2, 2));
  std::vector<Entity*> balls;
  for (int i = 0; i < 3; ++i) {
    Entity* b = w.ball("Ball", Vec3(0.f), 0.2f);
    b->transform().setParent(pool);
    // Set after the parent, so that this world position holds whatever the parent's pose and
    // scale.
    b->transform().setPosition(Vec3(float(i), 0, 5));
    b->getComponent<RigidBody>()->setVelocity(Vec3(1, 0, float(i)));
    balls.push_back(b);
  }
  // A moving body with one body below it that joined before it and one after: the second is placed
  // after its parent moved.
  Entity* cart = w.entity("Cart", Vec3(0, 0, -5));
  // This ball's body joins the world before the cart has one, the second ball's after it. The
  // order of these lines is what makes the two cases.
  Entity* first = w.ball("First", Vec3(0.f), 0.2f);
  first->transform().setParent(cart, false);
  cart->addComponent<RigidBody>()->setUseGravity(false);
  Entity* second = w.ball("Second", Vec3(0.f), 0.2f);
  second->transform().setParent(cart, false);
  second->transform().setLocalPosition(Vec3(0, 2, 0));
  cart->getComponent<RigidBody>()->setVelocity(Vec3(3, 0, 0));
  first->getComponent<RigidBody>()->setVelocity(Vec3(0, 1, 0));
  second->getComponent<RigidBody>()->setVelocity(Vec3(0, 0, -1));
  w.steps(25);  // 0.5 s
  // Half a second at (1, 0, i) adds half of that: ball 2 ends at (2.5, 0, 6).
  for (int i = 0; i < 3; ++i)
    EXPECT_LT(glm::length(balls[std::size_t(i)]->transform().position() -
                          Vec3(float(i) + 0.5f, 0, 5.f + 0.5f * float(i))),
              1e-4f)
        << "ball " << i;
  EXPECT_LT(glm::length(cart->transform().position() - Vec3(1.5f, 0, -5)), 1e-4f);
  // The body's own motion decides its world place: x stays 0 although its parent moved by 1.5, and
  // z goes from -5 to -5.5.
  EXPECT_LT(glm::length(second->transform().position() - Vec3(0, 2, -5.5f)), 1e-4f);
}

TEST_F(RigidBodies, ABodyStartsAtRestEachTimeItIsEnabled) {
  Entity* e = w.ball("Ball", Vec3(0, 0, 0), 0.5f);
  e->getComponent<RigidBody>()->setVelocity(Vec3(3, 0, 0));
  w.steps(5);
  // No step runs between the two calls, so the toggle itself must clear the velocity.
  e->setActive(false);
  e->setActive(true);
  EXPECT_EQ(e->getComponent<RigidBody>()->velocity(), Vec3(0.f));
}

TEST_F(RigidBodies, AnAgentsBodyGathersItsVelocityAndImpulsesIntoAPushThatDragSlows) {
  Entity* e = w.ball("Chaser", Vec3(0, 0, 0), 0.5f);
  auto* rb = e->getComponent<RigidBody>();
  rb->setMass(2.f);
  rb->setDrag(5.f);
  rb->setAgentDriven(true);
  rb->addImpulse(Vec3(20, 8, 0));
  // The impulse over the mass gives (10, 4, 0), of which the upward part is dropped.
  EXPECT_EQ(rb->velocity(), Vec3(10, 0, 0)) << "a push is horizontal";
  const Vec3 step = rb->takePush(0.02f);
  // The push is the move for this step at the speed before drag, 10 · 0.02 = 0.2. Only then does
  // drag divide the speed by 1 + 5 · 0.02 = 1.1.
  EXPECT_NEAR(step.x, 0.2f, 1e-6f);
  EXPECT_NEAR(rb->velocity().x, 10.f / 1.1f, 1e-4f);
  rb->setVelocity(Vec3(0.f));
  EXPECT_EQ(rb->takePush(0.02f), Vec3(0.f));
  w.steps(5);
  EXPECT_EQ(e->transform().position(), Vec3(0.f)) << "the world does not move an agent's body";
}

TEST_F(RigidBodies, LoadFromTemplatesAndShowInTheStateDump) {
  const furrow::Template* t = w.engine.templates().loadFromText("Test/Crate", R"({
    "name": "Crate", "layer": 8,
    "components": [
      {"type": "BoxCollider", "size": [2, 1, 1], "center": [0, 0.5, 0], "bounciness": 0.5},
      {"type": "RigidBody", "mass": 3, "drag": 0.5, "useGravity": false, "freezeRotationY": true}]})");
  ASSERT_NE(t, nullptr);
  Entity* e = w.engine.instantiate(*t);
  auto* box = e->getComponent<furrow::BoxCollider>();
  EXPECT_EQ(box->size(), Vec3(2, 1, 1));
  // The template lists the collider before the body, and the two must still find each other.
  EXPECT_EQ(box->attachedBody(), e->getComponent<RigidBody>());
  EXPECT_FLOAT_EQ(e->getComponent<RigidBody>()->mass(), 3.f);
  EXPECT_TRUE(e->getComponent<RigidBody>()->freezeRotationY());
  const std::string dump = furrow::dumpState(w.engine).dump();
  EXPECT_THAT(dump, HasSubstr("\"mass\":3.0"));
  EXPECT_THAT(dump, HasSubstr("\"velocity\":[0.0,0.0,0.0]"));

  EXPECT_EQ(w.engine.templates().loadFromText("Test/Bad", R"({"name": "Bad",
    "components": [{"type": "RigidBody", "mass": 0}, {"type": "SphereCollider", "radius": -1}]})"),
            nullptr);
  const auto& errors = w.engine.templates().errors("Test/Bad");
  // Both faults are reported from one load, in the order of the components. The assertion also
  // keeps the indexing below within the list.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_THAT(errors[0], HasSubstr("mass must be above 0"));
  EXPECT_THAT(errors[1], HasSubstr("radius must not be negative"));
}

TEST_F(RigidBodies, BoundsFollowPoseAndScale) {
  Entity* e = w.box("Box", Vec3(1, 2, 3), Vec3(2, 1, 1));
  e->transform().setEulerAngles(Vec3(0, 90, 0));
  e->transform().setLocalScale(Vec3(1, 3, 1));
  const furrow::Bounds b = e->getComponent<furrow::BoxCollider>()->bounds();
  // The quarter turn about y swaps the lengths in x and z, and the scale triples the height: 2 × 1
  // × 1 becomes 1 × 3 × 2. Around (1, 2, 3) the box then spans y from 0.5 to 3.5, which puts 3.4
  // inside and 3.6 outside.
  EXPECT_NEAR(b.size().x, 1.f, 1e-5f);
  EXPECT_NEAR(b.size().y, 3.f, 1e-5f);
  EXPECT_NEAR(b.size().z, 2.f, 1e-5f);
  EXPECT_TRUE(b.contains(Vec3(1, 3.4f, 3.9f)));
  EXPECT_FALSE(b.contains(Vec3(1, 3.6f, 3)));

  Entity* c = w.entity("Capsule", Vec3(0, 0, 0));
  auto* cap = c->addComponent<furrow::CapsuleCollider>();
  cap->setDirection(furrow::CapsuleCollider::Direction::X);
  cap->setHeight(3.f);
  // The height counts the round ends and follows the chosen axis; across it the capsule is twice
  // the default radius of 0.5.
  EXPECT_NEAR(cap->bounds().size().x, 3.f, 1e-5f);
  EXPECT_NEAR(cap->bounds().size().y, 1.f, 1e-5f);
}

}  // namespace
