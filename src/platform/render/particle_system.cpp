/*
 * Simulates particles on the CPU and emits new ones over repeating or single cycles. Each update
 * passes a time step to simulate(), which first ages and moves the live particles, then walks the
 * cycle clock forward and hands each stretch of it to emitOverInterval(). That turns bursts and
 * the steady rate into counts for emit(), which applies the particle limit and calls spawn() for
 * each one. Size and colour over life are not stored but worked out from a particle's age when
 * asked for.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/enum_field.h"

namespace furrow {

namespace {

constexpr std::array<std::string_view, 2> kSpaceNames = {"Local", "World"};
constexpr std::array<std::string_view, 5> kShapeNames = {"Point", "Sphere", "Hemisphere", "Cone", "Circle"};
constexpr std::array<std::string_view, 3> kLookNames = {"Soft", "Disc", "Ring"};

/// The value of evenly spaced keys at `t` in [0, 1], blended linearly.
template <class T>
T sampleKeys(const std::vector<T>& keys, float t, T fallback) {
  if (keys.empty()) return fallback;
  if (keys.size() == 1) return keys[0];
  // With three keys and t = 0.75, x is 1.5, so the result lies halfway between keys[1] and
  // keys[2].
  const float x = std::clamp(t, 0.f, 1.f) * float(keys.size() - 1);
  // At t = 1, x is the last index; stepping back one keeps keys[i + 1] inside the vector, and the
  // blend factor of 1 still gives the last key.
  const std::size_t i = std::min(std::size_t(x), keys.size() - 2);
  return glm::mix(keys[i], keys[i + 1], x - float(i));
}

Vec3 randomUnitVector(Random& r) {
  // Uniform on the sphere: a uniform height and a uniform angle around it.
  const float y = r.range(-1.f, 1.f);
  const float a = r.range(0.f, 6.2831853f);
  const float s = std::sqrt(std::max(0.f, 1.f - y * y));
  return Vec3(s * std::cos(a), y, s * std::sin(a));
}

}  // namespace

void ParticleSystem::Burst::visitFields(FieldVisitor& v) {
  v.field("time", time);
  v.field("count", count);
}

EnabledList<ParticleSystem>& ParticleSystem::enabledList() {
  static EnabledList<ParticleSystem> list;
  return list;
}

void ParticleSystem::declareOperations(OperationList<ParticleSystem>& ops) {
  ops.add("Play", &ParticleSystem::Play);
  ops.add("Stop", &ParticleSystem::Stop);
}

ParticleSystem::~ParticleSystem() {
  enabledList().remove(this);
}

void ParticleSystem::onCreate() {
  // Mixing the run's seed with the component's slot gives every system its own reproducible sequence.
  const std::uint64_t slot = (std::uint64_t(id().generation) << 32) | id().index;
  random_.reseed(engine().random().seed() ^ (slot * 0x9E3779B97F4A7C15ull));
}

void ParticleSystem::onEnable() {
  enabledList().add(this);
  // Disabling leaves emitting_ set, so a system disabled in mid-cycle carries on from where it
  // was, as play() then does nothing.
  if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
  enabledList().remove(this);
}

void ParticleSystem::onUpdate() {
  const Time& t = engine().time();
  simulate(useUnscaledTime ? t.unscaledDeltaTime() : t.deltaTime());
}

void ParticleSystem::play() {
  if (emitting_) return;
  emitting_ = true;
  cycleTime_ = 0.f;
  emissionCarry_ = 0.f;
}

void ParticleSystem::stop(bool clearParticles) {
  emitting_ = false;
  if (clearParticles) clear();
}

void ParticleSystem::clear() {
  particles_.clear();
}

void ParticleSystem::emit(int count) {
  if (count <= 0 || int(particles_.size()) >= maxParticles) return;
  // The emitter stands still while it emits: where it is is worked out once for all its new particles.
  Placement at;
  if (simulationSpace == SimulationSpace::World) {
    at.toWorld = transform().localToWorldMatrix();
    at.rotation = transform().rotation();
  }
  for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i)
    spawn(at);
}

void ParticleSystem::simulate(float dt) {
  // A paused frame emits nothing either, so a burst at time 0 waits for the first step longer than
  // zero.
  if (dt <= 0.f) return;
  Vec3 gravityStep(0.f, -gravity * dt, 0.f);
  // Gravity points down in the world, so it is turned into the emitter's frame when velocities are
  // kept there.
  if (simulationSpace == SimulationSpace::Local)
    gravityStep = glm::inverse(transform().rotation()) * gravityStep;
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap, which avoids shifting the rest but does not keep their
      // order. The index stays put so that the moved particle gets its step too.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += gravityStep;
    p.position += p.velocity * dt;
    ++i;
  }
  // Emission comes after the movement, so new particles keep age 0 and their starting place until
  // the next step.
  if (!emitting_) return;
  // A long frame may run past the end of several cycles: each one fires its bursts.
  float from = cycleTime_, left = dt;
  // With a looping duration of 1, a clock at 0.8 and a step of 0.5, this emits over 0.8 to 1, then
  // over 0 to 0.3, and leaves the clock at 0.3.
  while (emitting_) {
    const float remaining = duration - from;
    if (left < remaining) {
      emitOverInterval(from, from + left);
      from += left;
      break;
    }
    emitOverInterval(from, duration);
    left -= remaining;
    // A cycle of zero length ends here even when looping, since it uses up no time and the loop
    // would never finish.
    if (!looping || duration <= 0.f) {
      emitting_ = false;
      from = duration;
      break;
    }
    from = 0.f;
  }
  cycleTime_ = from;
}

void ParticleSystem::emitOverInterval(float from, float to) {
  // Bursts fire in [from, to); one set exactly at the end of the cycle fires as the cycle ends.
  for (const Burst& b : bursts)
    if (b.time >= from && (b.time < to || (to >= duration && b.time == duration))) emit(b.count);
  // The fraction is carried over so that short frames still add up: at 10 per second and steps of
  // 0.016 s each adds 0.16, and the seventh reaches 1.12, emitting one and keeping 0.12.
  emissionCarry_ += rateOverTime * (to - from);
  const int n = int(emissionCarry_);
  emissionCarry_ -= float(n);
  emit(n);
}

void ParticleSystem::spawn(const Placement& at) {
  Random& r = random_;
  Vec3 pos(0.f), dir(0.f, 1.f, 0.f);
  switch (shape) {
    case EmitterShape::Point:
      dir = randomUnitVector(r);
      break;
    case EmitterShape::Sphere:
    case EmitterShape::Hemisphere:
      dir = randomUnitVector(r);
      if (shape == EmitterShape::Hemisphere) dir.y = std::abs(dir.y);
      // The cube root spreads particles evenly through the volume: a draw of 0.125 gives half the
      // radius, within which lies an eighth of the sphere.
      pos = dir * radius * std::cbrt(r.value());
      break;
    case EmitterShape::Cone: {
      const float a = r.range(0.f, 6.2831853f);
      // The square root does the same for the disc's area: a draw of 0.25 gives half the radius.
      const float d = radius * std::sqrt(r.value());
      pos = Vec3(d * std::cos(a), 0.f, d * std::sin(a));
      const float tilt = glm::radians(coneAngle) * std::sqrt(r.value());
      const float b = r.range(0.f, 6.2831853f);
      dir = Vec3(std::sin(tilt) * std::cos(b), std::cos(tilt), std::sin(tilt) * std::sin(b));
      break;
    }
    case EmitterShape::Circle: {
      const float a = r.range(0.f, 6.2831853f);
      dir = Vec3(std::cos(a), 0.f, std::sin(a));
      pos = dir * radius;
      break;
    }
  }
  Particle p;
  p.velocity = dir * r.range(startSpeed.x, startSpeed.y);
  p.position = pos;
  // The position takes the whole matrix but the velocity only the rotation, so the emitter's scale
  // does not change the speed.
  if (simulationSpace == SimulationSpace::World) {
    p.position = Vec3(at.toWorld * Vec4(pos, 1.f));
    p.velocity = at.rotation * p.velocity;
  }
  // The floor keeps the division of age by lifetime away from zero.
  p.lifetime = std::max(r.range(startLifetime.x, startLifetime.y), 1e-3f);
  p.startSize = r.range(startSize.x, startSize.y);
  p.startColor = startColor;
  particles_.push_back(p);
}

Vec3 ParticleSystem::worldPosition(const Particle& p) const {
  return simulationSpace == SimulationSpace::World ? p.position : transform().transformPoint(p.position);
}

float ParticleSystem::currentSize(const Particle& p) const {
  return p.startSize * sampleKeys(sizeOverLife, p.age / p.lifetime, 1.f);
}

Color ParticleSystem::currentColor(const Particle& p) const {
  return p.startColor * sampleKeys(colorOverLife, p.age / p.lifetime, Color(1.f));
}

void ParticleSystem::visitFields(FieldVisitor& v) {
  // Cleared first, or enum problems from an earlier visit would still be reported by validate().
  problems_.clear();
  v.field("duration", duration);
  v.field("looping", looping);
  v.field("playOnAwake", playOnAwake);
  v.field("startLifetime", startLifetime);
  v.field("startSpeed", startSpeed);
  v.field("startSize", startSize);
  v.field("startColor", startColor);
  v.field("gravity", gravity);
  enumField(v, "simulationSpace", simulationSpace, kSpaceNames, problems_);
  v.field("maxParticles", maxParticles);
  v.field("useUnscaledTime", useUnscaledTime);
  v.field("rateOverTime", rateOverTime);
  v.field("bursts", bursts);
  enumField(v, "shape", shape, kShapeNames, problems_);
  v.field("radius", radius);
  v.field("coneAngle", coneAngle);
  v.field("sizeOverLife", sizeOverLife);
  v.field("colorOverLife", colorOverLife);
  enumField(v, "look", look, kLookNames, problems_);
  v.field("flat", flat);
  int count = particleCount();
  v.state("particleCount", count);
  v.state("emitting", emitting_);
  v.state("time", cycleTime_);
}

std::string ParticleSystem::validate() const {
  std::string p = problems_;
  auto add = [&](const std::string& m) { p += (p.empty() ? "" : "; ") + m; };
  const std::string seconds = std::to_string(int(kMaxSeconds)), most = std::to_string(kMaxParticles);
  // The float ranges are tested as negated conditions so that NaN, which fails every comparison,
  // is reported too.
  if (!(duration >= 0.f && duration <= kMaxSeconds)) add("duration must be from 0 to " + seconds + " s");
  if (!(startLifetime.x > 0.f && startLifetime.y >= startLifetime.x)) add("startLifetime needs 0 < min <= max");
  if (!(startLifetime.y <= kMaxSeconds)) add("startLifetime must be at most " + seconds + " s");
  if (maxParticles < 0 || maxParticles > kMaxParticles) add("maxParticles must be from 0 to " + most);
  if (!(rateOverTime >= 0.f && rateOverTime <= float(kMaxParticles)))
    add("rateOverTime must be from 0 to " + most + " per second");
  for (std::size_t i = 0; i < bursts.size(); ++i)
    if (bursts[i].count < 0 || bursts[i].count > kMaxParticles)
      add("bursts[" + std::to_string(i) + "].count must be from 0 to " + most);
  return p;
}

}  // namespace furrow
