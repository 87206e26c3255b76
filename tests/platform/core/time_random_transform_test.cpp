// Time steps, the random generator's ranges, and transform math.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/core/engine.h"
#include "support/platform_world.h"

using furrow::Vec3;

namespace {

TEST(Time, PhysicsStepsFollowScaledTime) {
  // A time scale, a number of frames of 1/45 s, and the physics steps they must add up to. The
  // last case is 9 / 45 × 2 = 0.4 s of scaled time, which is 20 steps of 0.02 s.
  struct Case {
    float scale;
    int frames;
    int steps;
  };
  // 45 frames of 1/45 s are one second: 50 steps of 0.02 s at scale 1, 25 at half speed, none at 0.
  for (const Case c : {Case{1.f, 45, 50}, Case{0.5f, 45, 25}, Case{0.f, 45, 0}, Case{2.f, 9, 20}}) {
    // A new clock for each case, so no part of a step is carried over from the case before.
    furrow::Time t;
    t.setTimeScale(c.scale);
    int steps = 0;
    for (int i = 0; i < c.frames; ++i)
      steps += t.beginFrame(1.f / 45.f);
    EXPECT_EQ(steps, c.steps) << "scale " << c.scale;
    // The unscaled clock ignores the time scale, so it moves on even at scale 0, where the scaled
    // clock below stays at zero.
    EXPECT_NEAR(t.unscaledTime(), c.frames / 45.0, 1e-5);
    EXPECT_NEAR(t.time(), c.scale * c.frames / 45.0, 1e-5);
  }
}

TEST(Time, DeltaTimeIsTheFixedStepInsidePhysicsHooks) {
  // Keeps what the engine's clock reports inside each hook, since deltaTime() answers differently
  // in a physics step and in a frame update.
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
  // Half speed makes the three expected values differ: 0.02 fixed, about 0.011 scaled and about
  // 0.022 unscaled. At scale 1 the last two would be equal.
  w.engine.time().setTimeScale(0.5f);
  // One frame brings just 0.011 s of scaled time, less than a physics step. Three bring 0.033 s,
  // enough for onFixedUpdate to run.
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
    // The result is dropped: this draw keeps b level with a, or the integers compared in the next
    // round would differ.
    b.range(-1.f, 1.f);
    EXPECT_GE(f, -1.f);
    // Unlike the integer range, the float range may return its upper end.
    EXPECT_LE(f, 1.f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(a.range(5, 5), 5) << "an empty range gives its lower end";
  // A reversed range is treated like an empty one and gives its first argument.
  EXPECT_EQ(a.range(5, 2), 5);
}

// Seeded runs must keep their numbers: the inline draw is the standard distribution's, draw for draw.
TEST(Random, UnitValuesAreTheStandardDistributionsDraws) {
  for (const std::uint64_t seed : {0, 1, 7, 123456789}) {
    furrow::Random r(seed);
    std::mt19937_64 gen(seed);
    // Both ends are included, so there are 2^24 + 1 possible draws and value() can reach exactly
    // 1. A float holds every whole number up to 2^24, so the conversion loses nothing.
    std::uniform_int_distribution<std::uint64_t> d(0, std::uint64_t(1) << 24);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(r.value(), float(d(gen)) / float(1 << 24)) << seed << " #" << i;
  }
}

// The redraw path (a low word under 2^64 mod span) is too rare to meet in a seeded run: script the draws.
TEST(Random, UniformBelowRedrawsAsTheStandardDistributionDoes) {
  // A random engine that plays back a list. Its full 64-bit range lets the standard distribution
  // use the numbers as they are, and at() throws if the list runs out.
  struct Scripted {
    using result_type = std::uint64_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return ~result_type(0); }
    std::vector<result_type> draws;
    std::size_t next = 0;
    result_type operator()() { return draws.at(next++); }
  };
  constexpr std::uint64_t kUnit = (std::uint64_t(1) << 24) + 1;  // 2^64 mod kUnit is 65536
  // Zeros force redraws for the spans with a remainder. With span 3, 2^64 mod 3 is 1, so a low
  // word of 0 is drawn again; with span 1 or 2^63 the remainder is 0 and nothing is.
  const std::vector<std::uint64_t> draws = {0, 1, 0, 0, 5, ~std::uint64_t(0), std::uint64_t(1) << 63, 65535, 65536,
                                            (std::uint64_t(1) << 40) + 3, 0x9e3779b97f4a7c15, 0, 2};
  const std::uint64_t spans[] = {kUnit, 1, 3, std::uint64_t(1) << 63, ~std::uint64_t(0)};
  for (const std::uint64_t span : spans) {
    Scripted ours{draws}, theirs{draws};
    std::uniform_int_distribution<std::uint64_t> d(0, span - 1);
    // A round starts with at least three numbers left, which leaves room for redraws: the two
    // zeros in a row followed by 5 can use up three.
    while (theirs.next + 2 < draws.size()) {
      ASSERT_EQ(furrow::Random::uniformBelow(ours, span), d(theirs)) << "span " << span;
      // Equal results are not enough: one draw more or less would shift all later numbers of a
      // seeded run.
      ASSERT_EQ(ours.next, theirs.next) << "span " << span << ": the same number of draws";
    }
  }
}

TEST(Transform, EulerAnglesRoundTripAndAxesFollowTheConvention) {
  for (const Vec3 e : {Vec3(0, 90, 0), Vec3(30, 45, 10), Vec3(10, 300, 350), Vec3(0, 0, 0)}) {
    const Vec3 back = furrow::quatToEuler(furrow::eulerToQuat(e));
    const furrow::Quat q1 = furrow::eulerToQuat(e), q2 = furrow::eulerToQuat(back);
    // Rotations are compared, not angles, because different Euler angles can describe the same
    // rotation. A quaternion and its negative are also the same rotation, hence the absolute
    // value.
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
  // The quarter turn that takes +z to +x takes the present forward, -z, to -x.
  a->transform().rotate({0, 90, 0});
  EXPECT_NEAR(a->transform().forward().x, -1.f, 1e-5f);
  a->transform().setLocalScale({2, 2, 2});
  furrow::Entity* b = w.engine.createEntity("B", a);
  b->transform().setLocalPosition({0, 0, 1});
  EXPECT_NEAR(b->transform().position().x, 0.f, 1e-5f) << "2 + 2 × forward(-1, 0, 0)";
  // The inverse must undo the scale as well as the turn and the move: b is 2 units away in the
  // world but 1 in a's space.
  const Vec3 local = a->transform().inverseTransformPoint(b->transform().position());
  EXPECT_NEAR(local.z, 1.f, 1e-5f);
  EXPECT_NEAR(b->transform().lossyScale().y, 2.f, 1e-5f);
}

}  // namespace
