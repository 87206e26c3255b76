/*
 * Helpers the prototype behaviours share: they locate the farmhand, turn an entity towards it,
 * cast sight rays and log a wait once. The ray-sighted turrets call `SightStep` before
 * `RaySeesPlayer`, so that their rays leave along the facing of the same frame.
 */
#include "enemies/prototypes/prototype_support.h"

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "player/player_movement.h"
#include "player/player_script.h"

namespace prototypes {

using furrow::Entity;
using furrow::Vec3;

// The tag search runs only while `PlayerScript::player` is null.
Entity* FarmhandEntity(furrow::Engine& engine) {
  if (PlayerScript::player) return &PlayerScript::player->entity();
  return engine.findWithTag("Player");
}

PlayerMovement* FarmhandMovement() {
  return PlayerScript::player ? &PlayerScript::player->movement() : nullptr;
}

void SightStep(furrow::Component& self, const Entity& player, float& currRange, float& timep) {
  const Vec3 target = player.transform().position();
  const float distance = glm::length(target - self.transform().position());
  // Beyond this range the facing stays as it was, but the distance and the timer below still
  // advance.
  if (distance <= kSightLookRange) self.transform().lookAt(target);
  currRange = distance;
  timep += self.engine().time().deltaTime();
}

bool RaySeesPlayer(furrow::Component& self, const Vec3& direction, float heightMultiplier, float sightDist) {
  auto* physics = self.engine().service<furrow::PhysicsWorld>();
  // A missing physics service or a zero direction counts as not seen.
  if (!physics || glm::dot(direction, direction) <= 0.f) return false;
  const Vec3 eye = self.transform().position() + Vec3(0.f, heightMultiplier, 0.f);
  const auto hit = physics->raycast(eye, direction, sightDist);
  if (!hit) return false;
  // Only the hit the ray returns is judged, so a wall in front of the farmhand hides it.
  if (const Entity* e = hit->entity.get(); e && e->compareTag("Player")) return true;
  // A collider below the farmhand's body counts as the farmhand.
  const Entity* body = hit->body ? &hit->body->entity() : nullptr;
  return body && body->compareTag("Player");
}

void WaitNote::Wait(furrow::Component& who, std::string_view kind, std::string_view why) {
  // The flag stays up until `Resume`, so a check that fails on every frame logs a single line per
  // wait.
  if (waiting_) return;
  waiting_ = true;
  who.engine().log().warning(std::string(kind) + " on '" + who.entity().name() + "': " + std::string(why) +
                             "; waiting");
}

}  // namespace prototypes
