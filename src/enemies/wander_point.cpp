#include "enemies/wander_point.h"

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/nav/nav_world.h"

namespace {

/// A point drawn evenly from the unit ball: draws in the cube, kept once one falls inside.
furrow::Vec3 insideUnitSphere(furrow::Random& random) {
  for (;;) {
    const furrow::Vec3 p(random.range(-1.f, 1.f), random.range(-1.f, 1.f), random.range(-1.f, 1.f));
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

}  // namespace

std::optional<furrow::Vec3> WanderPoint(furrow::Engine& engine, const furrow::Vec3& from, float reach) {
  const furrow::Vec3 q = from + reach * insideUnitSphere(engine.random());
  auto* nav = engine.service<furrow::NavWorld>();
  if (!nav) return std::nullopt;
  const auto hit = nav->samplePosition(furrow::Vec3(q.x, 0.f, q.z), reach, furrow::kWalkableArea);
  if (!hit) return std::nullopt;
  return hit->position;
}
