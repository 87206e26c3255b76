// Time steps, the random generator's ranges, and transform math.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "support/platform_world.h"

using furrow::Mat4;
using furrow::Quat;
using furrow::Vec3;

namespace {

TEST(Time, PhysicsStepsFollowScaledTime) {
  struct Case {
    float scale;
    int frames;
    int steps;
  };
  // 45 frames of 1/45 s are one second: 50 steps of 0.02 s at scale 1, 25 at half speed, none at 0.
  for (const Case c : {Case{1.f, 45, 50}, Case{0.5f, 45, 25}, Case{0.f, 45, 0}, Case{2.f, 9, 20}}) {
    furrow::Time t;
    t.setTimeScale(c.scale);
    int steps = 0;
    for (int i = 0; i < c.frames; ++i)
      steps += t.beginFrame(1.f / 45.f);
    EXPECT_EQ(steps, c.steps) << "scale " << c.scale;
    EXPECT_NEAR(t.unscaledTime(), c.frames / 45.0, 1e-5);
    EXPECT_NEAR(t.time(), c.scale * c.frames / 45.0, 1e-5);
  }
}

TEST(Time, DeltaTimeIsTheFixedStepInsidePhysicsHooks) {
  struct Probe : furrow::Component {
    FURROW_COMPONENT(Probe)
    float fixedDt = 0, frameDt = 0, unscaled = 0;
    void onFixedUpdate() override { fixedDt = engine().time().deltaTime(); }
    void onUpdate() override {
      frameDt = engine().time().deltaTime();
      unscaled = engine().time().unscaledDeltaTime();
    }
  };
  test::PlatformWorld w;
  auto* p = w.engine.createEntity("P")->addComponent<Probe>();
  w.engine.time().setTimeScale(0.5f);
  w.frames(3);
  EXPECT_FLOAT_EQ(p->fixedDt, 0.02f);
  EXPECT_FLOAT_EQ(p->frameDt, 0.5f / 45.f);
  EXPECT_FLOAT_EQ(p->unscaled, 1.f / 45.f);
}

TEST(Random, RangesAndSeeding) {
  furrow::Random a(42), b(42);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    const int n = a.range(0, 3);
    EXPECT_EQ(n, b.range(0, 3)) << "same seed, same numbers";
    EXPECT_GE(n, 0);
    EXPECT_LT(n, 3) << "the upper end of an integer range is excluded";
    sawLow |= n == 0;
    sawHigh |= n == 2;
    const float f = a.range(-1.f, 1.f);
    b.range(-1.f, 1.f);
    EXPECT_GE(f, -1.f);
    EXPECT_LE(f, 1.f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(a.range(5, 5), 5) << "an empty range gives its lower end";
  EXPECT_EQ(a.range(5, 2), 5);
}

TEST(Transform, EulerAnglesRoundTripAndAxesFollowTheConvention) {
  for (const Vec3 e : {Vec3(0, 90, 0), Vec3(30, 45, 10), Vec3(10, 300, 350), Vec3(0, 0, 0)}) {
    const Vec3 back = furrow::quatToEuler(furrow::eulerToQuat(e));
    const furrow::Quat q1 = furrow::eulerToQuat(e), q2 = furrow::eulerToQuat(back);
    EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.f, 1e-5f) << e.x << "," << e.y << "," << e.z;
  }
  // Turning 90° about up makes forward point right.
  const Vec3 f = furrow::eulerToQuat({0, 90, 0}) * Vec3(0, 0, 1);
  EXPECT_NEAR(f.x, 1.f, 1e-5f);
  EXPECT_NEAR(furrow::quatToEuler(furrow::eulerToQuat({0, 90, 0})).y, 90.f, 1e-3f);
}

TEST(Transform, LookAtRotateAndPointsThroughParents) {
  test::PlatformWorld w;
  furrow::Entity* a = w.engine.createEntity("A");
  a->transform().setPosition({2, 0, 0});
  a->transform().lookAt({2, 0, -5});
  EXPECT_NEAR(a->transform().forward().z, -1.f, 1e-5f);
  EXPECT_NEAR(a->transform().up().y, 1.f, 1e-5f);
  a->transform().rotate({0, 90, 0});
  EXPECT_NEAR(a->transform().forward().x, -1.f, 1e-5f);
  a->transform().setLocalScale({2, 2, 2});
  furrow::Entity* b = w.engine.createEntity("B", a);
  b->transform().setLocalPosition({0, 0, 1});
  EXPECT_NEAR(b->transform().position().x, 0.f, 1e-5f) << "2 + 2 × forward(-1, 0, 0)";
  const Vec3 local = a->transform().inverseTransformPoint(b->transform().position());
  EXPECT_NEAR(local.z, 1.f, 1e-5f);
  EXPECT_NEAR(b->transform().lossyScale().y, 2.f, 1e-5f);
}

/// The local matrix as glm makes it from its three matrices.
Mat4 glmLocal(const Vec3& p, const Quat& q, const Vec3& s) {
  return glm::translate(Mat4(1.f), p) * glm::mat4_cast(q) * glm::scale(Mat4(1.f), s);
}

bool sameBits(const Mat4& a, const Mat4& b) {
  return std::memcmp(&a, &b, sizeof(Mat4)) == 0;
}

// Signed zeros decide the sign of an entry that comes out zero, and that sign can reach a position (a
// printed -0): every entry must have glm's bits, not only its value.
TEST(Transform, LocalMatricesHaveTheBitsOfGlmsProductForEveryPose) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const Quat quarterTurnY = glm::angleAxis(glm::radians(90.f), Vec3(0, 1, 0));
  const struct {
    const char* what;
    Vec3 p;
    Quat q;
    Vec3 s;
  } poses[] = {
      {"identity", Vec3(0.f), Quat(1, 0, 0, 0), Vec3(1.f)},
      {"negative zeros", Vec3(-0.f, 0.f, -0.f), Quat(1, -0.f, 0.f, -0.f), Vec3(1.f, -1.f, 1.f)},
      {"a quarter turn", Vec3(3, -0.f, 2), quarterTurnY, Vec3(2.f)},
      {"a half turn", Vec3(1, 2, 3), Quat(0, 0, 1, 0), Vec3(-1.f, 1.f, -2.f)},
      {"a negative quaternion", Vec3(-4, 0, 0), Quat(-1, 0, -0.f, 0), Vec3(0.5f)},
      {"a flat scale", Vec3(1, 1, 1), quarterTurnY, Vec3(1.f, 0.f, -0.f)},
      {"an infinite position", Vec3(inf, 0, 1), quarterTurnY, Vec3(1.f)},
      {"a lost rotation", Vec3(0, 1, 0), Quat(nan, 0, 0, 0), Vec3(1.f)},
  };
  for (const auto& pose : poses)
    EXPECT_TRUE(sameBits(furrow::localMatrixOf(pose.p, pose.q, pose.s), glmLocal(pose.p, pose.q, pose.s)))
        << pose.what;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-3.f, 3.f);
  // Often exactly zero or a signed zero, as authored poses are.
  const auto pick = [&] {
    const int k = int(rng() % 4);
    return k == 0 ? 0.f : k == 1 ? -0.f : u(rng);
  };
  for (int i = 0; i < 2000; ++i) {
    const Vec3 p(pick(), pick(), pick()), s(pick(), pick(), pick());
    const Quat q = i % 3 == 0 ? glm::normalize(Quat(u(rng), pick(), pick(), pick())) : Quat(pick(), pick(), pick(), pick());
    ASSERT_TRUE(sameBits(furrow::localMatrixOf(p, q, s), glmLocal(p, q, s))) << "pose " << i;
  }
}

TEST(Transform, WorldMatricesThroughParentsAreTheProductsOfTheLocalOnes) {
  test::PlatformWorld w;
  furrow::Entity* a = w.engine.createEntity("A");
  furrow::Entity* b = w.engine.createEntity("B", a);
  furrow::Entity* c = w.engine.createEntity("C", b);
  a->transform().setLocalPosition({1, -0.f, 2});
  a->transform().setLocalRotation(glm::angleAxis(glm::radians(90.f), Vec3(0, 1, 0)));
  b->transform().setLocalScale({2, -1, 0.5f});
  b->transform().setLocalPosition({0, 0.5f, 0});
  c->transform().setLocalPosition({-0.f, 0, 1});
  const auto local = [](const furrow::Entity* e) {
    const furrow::Transform& t = e->transform();
    return glmLocal(t.localPosition(), t.localRotation(), t.localScale());
  };
  EXPECT_TRUE(sameBits(c->transform().localToWorldMatrix(), local(a) * local(b) * local(c)));
  const Vec3 at = c->transform().position(), expected = Vec3(local(a) * local(b) * furrow::Vec4(-0.f, 0, 1, 1));
  EXPECT_EQ(std::memcmp(&at, &expected, sizeof(Vec3)), 0);
}

}  // namespace
