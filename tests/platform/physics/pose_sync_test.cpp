// What the physics world sees of an entity's pose before a step: a move of the entity by its own setters,
// of any entity above it, and a new parent all reach Bullet at the next step, for a static trigger and for
// kinematic and dynamic bodies, even when the physics world only looked at those poses in the last step.

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "physics_test_world.h"

using furrow::Entity;
using furrow::QueryTriggers;
using furrow::Vec3;
namespace layers = furrow::layers;

namespace {

/// Yard (root) -> Post -> Thing, Thing a sphere of radius 0.5 at (2, 0, 0) from the post; Shelf a root.
struct Yard {
  physics_test::World w;
  Entity* yard = nullptr;
  Entity* post = nullptr;
  Entity* thing = nullptr;
  Entity* shelf = nullptr;
  Vec3 start{0.f};  // where the thing is when the case begins

  enum class Kind { Trigger, KinematicBody, DynamicBody };

  explicit Yard(Kind kind) {
    yard = w.entity("Yard", Vec3(0, 0, 0));
    post = w.entity("Post", Vec3(0, 0, 0));
    post->transform().setParent(yard);
    shelf = w.entity("Shelf", Vec3(0, 0, 20));
    thing = kind == Kind::Trigger ? w.triggerSphere("Thing", Vec3(2, 0, 0), 0.5f)
                                  : w.ball("Thing", Vec3(2, 0, 0), 0.5f);
    if (kind == Kind::KinematicBody) thing->getComponent<furrow::RigidBody>()->setKinematic(true);
    thing->transform().setParent(post);
    w.steps();
    start = thing->transform().position();
    // Forget every pose kept in the hierarchy: what the step reads next is all that is kept.
    yard->transform().setLocalPosition(Vec3(0, 0, 0));
    w.steps();
  }
  bool seenAt(const Vec3& p) { return w.physics.checkSphere(p, 0.1f, layers::kAll, QueryTriggers::Collide); }
};

struct MoveCase {
  const char* name;
  std::function<void(Yard&)> move;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name;
}

class PoseSync : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PoseSync, TheNextStepSeesTheNewPose) {
  for (Yard::Kind kind : {Yard::Kind::Trigger, Yard::Kind::KinematicBody, Yard::Kind::DynamicBody}) {
    SCOPED_TRACE(int(kind));
    Yard y(kind);
    const Vec3 before = y.start;  // read before the last step: nothing else keeps the poses above it
    ASSERT_TRUE(y.seenAt(before));
    GetParam().move(y);
    const Vec3 after = y.thing->transform().position();
    ASSERT_GT(glm::length(after - before), 1.5f) << "the case must move the thing";
    y.w.steps();
    EXPECT_TRUE(y.seenAt(after));
    EXPECT_FALSE(y.seenAt(before));
    // And once more, moved back, after a step in which nothing moved.
    y.w.steps();
    y.thing->transform().setPosition(before);
    y.w.steps();
    EXPECT_TRUE(y.seenAt(before));
    EXPECT_FALSE(y.seenAt(after));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Moves, PoseSync,
    ::testing::Values(
        MoveCase{"OwnLocalPosition", [](Yard& y) { y.thing->transform().setLocalPosition(Vec3(2, 0, 3)); }},
        MoveCase{"OwnWorldTranslate",
                 [](Yard& y) { y.thing->transform().translate(Vec3(0, 3, 0), furrow::Space::World); }},
        MoveCase{"GrandparentPosition", [](Yard& y) { y.yard->transform().setPosition(Vec3(0, 0, 5)); }},
        MoveCase{"ParentRotation",
                 [](Yard& y) { y.post->transform().setLocalEulerAngles(Vec3(0, 90, 0)); }},
        MoveCase{"GrandparentScale", [](Yard& y) { y.yard->transform().setLocalScale(Vec3(3, 3, 3)); }},
        MoveCase{"NewParentKeepingLocalPose", [](Yard& y) { y.thing->transform().setParent(y.shelf, false); }},
        MoveCase{"NewParentThatMovesAfterAStep",
                 [](Yard& y) {
                   y.thing->transform().setParent(y.shelf, true);
                   y.w.steps();
                   y.shelf->transform().setPosition(Vec3(0, 5, 20));
                 }},
        MoveCase{"OldParentLeftThenMoved",
                 [](Yard& y) {
                   y.thing->transform().setParent(nullptr, true);
                   y.w.steps();
                   y.thing->transform().setLocalPosition(Vec3(-3, 0, 0));
                   y.post->transform().setPosition(Vec3(0, 0, 9));  // no longer above it
                 }}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

}  // namespace
