// Particle systems simulate headless: emission by rate and bursts, lifetimes, the alive test the
// game waits on, simulation spaces, and values over life.

#include <gtest/gtest.h>

#include "platform/render/particle_system.h"
#include "support/platform_world.h"

using furrow::ParticleSystem;
using furrow::Vec2;
using furrow::Vec3;

namespace {

// Drives particle systems through a test world and reads back their counts, states and positions.
// Tests take a quiet system from system(), set its fields, then advance it in one of two ways:
// run() steps the whole engine frame by frame, while simulate() moves one system by a given time
// in a single call. Starting with no rate and a 10 s lifetime keeps the counts down to what the
// test itself asks for.
class ParticleTest : public ::testing::Test {
 protected:
  /// A system whose particles live long, emitting nothing until set up.
  ParticleSystem* system(bool playOnAwake = true) {
    furrow::Entity* e = w.engine.createEntity("Effect");
    auto* ps = e->addComponent<ParticleSystem>();
    ps->rateOverTime = 0.f;
    ps->startLifetime = Vec2(10.f);
    ps->playOnAwake = playOnAwake;
    // playOnAwake is set only after the component was added, so the explicit stop makes sure that
    // nothing is running when the test takes over.
    if (!playOnAwake) ps->stop(true);
    return ps;
  }
  /// Frames of 1/45 s covering `seconds`.
  void run(float seconds) { w.frames(int(std::lround(seconds * 45.f))); }
  test::PlatformWorld w;
};

TEST_F(ParticleTest, RateEmitsThatManyPerSecond) {
  ParticleSystem* ps = system();
  ps->rateOverTime = 20.f;
  run(1.f);
  EXPECT_NEAR(ps->particleCount(), 20, 1);
  run(1.f);
  EXPECT_NEAR(ps->particleCount(), 40, 1) << "looping by default";
}

TEST_F(ParticleTest, BurstsFireOnTimeAndTheSystemDiesAfterItsLastParticle) {
  ParticleSystem* ps = system();
  ps->looping = false;
  ps->duration = 1.f;
  ps->startLifetime = Vec2(0.2f);
  ps->bursts = {{0.f, 5}, {0.5f, 3}};
  struct Step {
    float until;  // seconds since the start
    int count;
    bool alive;
  };
  float t = 0.f;
  // The first burst lives from 0 to 0.2 s and the second from 0.5 to 0.7 s. At 0.4 and 0.9 s no
  // particle is left, yet the system counts as alive until its 1 s duration is over.
  for (const Step& s : {Step{0.1f, 5, true}, Step{0.4f, 0, true}, Step{0.6f, 3, true}, Step{0.9f, 0, true},
                        Step{1.05f, 0, false}}) {
    run(s.until - t);
    t = s.until;
    EXPECT_EQ(ps->particleCount(), s.count) << "at " << t << " s";
    EXPECT_EQ(ps->isAlive(), s.alive) << "at " << t << " s";
  }
  ps->play();
  run(0.05f);
  EXPECT_EQ(ps->particleCount(), 5) << "played again from the start";
}

TEST_F(ParticleTest, LoopingBurstsRepeatEveryCycleEvenInOneLongStep) {
  ParticleSystem* ps = system(false);
  ps->duration = 0.5f;
  ps->bursts = {{0.f, 2}};
  ps->play();
  ps->simulate(0.01f);
  EXPECT_EQ(ps->particleCount(), 2);
  ps->simulate(1.2f);  // crosses two cycle ends
  // At 1.21 s the cycles that began at 0, 0.5 and 1 s have each fired 2 particles, and 1.21 - 1 =
  // 0.21 s of the third has passed.
  EXPECT_EQ(ps->particleCount(), 6);
  EXPECT_NEAR(ps->time(), 0.21f, 1e-4f);
}

TEST_F(ParticleTest, StopLetsParticlesFinishUnlessCleared) {
  ParticleSystem* ps = system();
  ps->startLifetime = Vec2(0.3f);
  ps->emit(4);
  ps->stop();
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isAlive()) << "its particles are still flying";
  run(0.4f);
  EXPECT_FALSE(ps->isAlive());
  ps->emit(4);
  ps->stop(true);
  EXPECT_FALSE(ps->isAlive());
  ps->maxParticles = 3;
  // emit() works on a stopped system too, but only up to maxParticles.
  ps->emit(10);
  EXPECT_EQ(ps->particleCount(), 3);
}

TEST_F(ParticleTest, LocalParticlesMoveWithTheEmitterWorldOnesStay) {
  for (auto space : {ParticleSystem::SimulationSpace::Local, ParticleSystem::SimulationSpace::World}) {
    ParticleSystem* ps = system(false);
    ps->simulationSpace = space;
    ps->startSpeed = Vec2(0.f);
    ps->transform().setPosition({1, 2, 3});
    ps->emit(1);
    ps->transform().setPosition({5, 2, 3});
    // No time passes between the two moves, so the result depends on the space alone: x = 5
    // follows the emitter, x = 1 stays where the particle was emitted.
    const Vec3 p = ps->worldPosition(ps->particles()[0]);
    EXPECT_NEAR(p.x, space == ParticleSystem::SimulationSpace::Local ? 5.f : 1.f, 1e-5f);
  }
}

TEST_F(ParticleTest, SpeedGravityAndValuesOverLife) {
  ParticleSystem* ps = system(false);
  ps->shape = ParticleSystem::EmitterShape::Cone;
  ps->coneAngle = 0.f;
  ps->startSpeed = Vec2(2.f);
  ps->startSize = Vec2(0.4f);
  ps->startLifetime = Vec2(1.f);
  ps->gravity = 4.f;
  ps->sizeOverLife = {1.f, 0.f};
  ps->colorOverLife = {{1, 1, 1, 1}, {1, 0, 0, 0}};
  ps->emit(1);
  // One step of 0.5 s, half of the 1 s life: velocity becomes 2 - 4 * 0.5 = 0, then position 0 + 0
  // * 0.5 = 0, where moving first would give 1. Size is halfway from full to nothing, so 0.4 * 0.5
  // = 0.2.
  ps->simulate(0.5f);
  const auto& p = ps->particles()[0];
  EXPECT_NEAR(p.velocity.y, 2.f - 4.f * 0.5f, 1e-4f);
  EXPECT_NEAR(p.position.y, 0.f, 1e-4f) << "velocity first, then position (semi-implicit Euler)";
  EXPECT_NEAR(ps->currentSize(p), 0.2f, 1e-4f);
  EXPECT_NEAR(ps->currentColor(p).a, 0.5f, 1e-4f);
  EXPECT_NEAR(ps->currentColor(p).g, 0.5f, 1e-4f);
}

TEST_F(ParticleTest, PausedGameStopsEffectsUnlessTheyRunInRealTime) {
  ParticleSystem* scaled = system();
  ParticleSystem* real = system();
  scaled->rateOverTime = real->rateOverTime = 45.f;
  real->useUnscaledTime = true;
  w.engine.time().setTimeScale(0.f);
  run(1.f);
  EXPECT_EQ(scaled->particleCount(), 0);
  EXPECT_NEAR(real->particleCount(), 45, 1);
}

TEST_F(ParticleTest, EffectsAreReproducibleAndLeaveTheGameGeneratorAlone) {
  auto positions = [](std::uint64_t seed, float* nextGameRandom) {
    // Each call builds its own world, so two runs share nothing but the seed.
    test::PlatformWorld world;
    world.engine.random().reseed(seed);
    auto* ps = world.engine.createEntity("E")->addComponent<ParticleSystem>();
    ps->rateOverTime = 30.f;
    ps->shape = ParticleSystem::EmitterShape::Sphere;
    ps->radius = 1.f;
    world.frames(20);
    *nextGameRandom = world.engine.random().value();
    std::vector<Vec3> out;
    for (const auto& p : ps->particles())
      out.push_back(p.position);
    return out;
  };
  float a = 0.f, b = 0.f;
  const auto first = positions(7, &a), second = positions(7, &b);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  // A generator freshly seeded with 7 gives its first value here; the game's must still be at that
  // same value after 20 frames of emission.
  furrow::Random fresh(7);
  EXPECT_EQ(a, fresh.value()) << "particles drew nothing from the game's generator";
}

}  // namespace
