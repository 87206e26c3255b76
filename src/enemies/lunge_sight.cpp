#include "enemies/lunge_sight.h"

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace {
// The sight line runs this high above the roots of the enemy and the farmhand (both stand on the
// floor), so that it meets the farmhand's body and not the floor's edge beneath it.
constexpr float kSightHeight = 0.5f;
}  // namespace

bool SeesToLunge(const furrow::Entity& self, const furrow::Entity& target, float range) {
  auto* physics = self.engine().service<furrow::PhysicsWorld>();
  if (!physics) return false;
  const furrow::Vec3 lift(0.f, kSightHeight, 0.f);
  const furrow::Vec3 from = self.transform().position() + lift;
  const furrow::Vec3 toward = target.transform().position() + lift - from;
  if (glm::dot(toward, toward) <= 0.f) return false;
  const auto hit =
      physics->raycast(from, toward, range, furrow::layers::mask(furrow::layers::kWall, furrow::layers::kPlayer));
  if (!hit) return false;
  const furrow::Entity* seen = hit->body ? &hit->body->entity() : hit->entity.get();
  return seen == &target || hit->entity.get() == &target;
}
