#pragma once
// What the early behaviours share: finding the farmhand, the sight rays of the ray-sighted kinds, and
// waiting (with one log line) instead of failing when something they need is not there.

#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace furrow {
class Component;
class Engine;
class Entity;
}  // namespace furrow
class PlayerMovement;

namespace prototypes {

/// The farmhand's entity: the battle's farmhand, else the entity tagged "Player"; nullptr when neither.
furrow::Entity* FarmhandEntity(furrow::Engine& engine);
/// The farmhand's legs (its movement speed), or nullptr.
PlayerMovement* FarmhandMovement();

/// How far a sight ray's eye turns to the farmhand: within this distance it looks straight at it.
inline constexpr float kSightLookRange = 10.f;

/// The sight step of the ray-sighted kinds: within kSightLookRange the entity looks straight at
/// `player` (pitch included); `currRange` becomes the distance and `timep` grows by the frame time.
void SightStep(furrow::Component& self, const furrow::Entity& player, float& currRange, float& timep);

/// A sight ray from the entity's position lifted by `heightMultiplier`, `sightDist` long against every
/// layer: true when the first collider it meets is tagged "Player".
bool RaySeesPlayer(furrow::Component& self, const furrow::Vec3& direction, float heightMultiplier, float sightDist);

/// One thing a behaviour may wait for. A behaviour that misses what it needs waits for it instead of
/// failing, and says so once in the log; once the thing is back it goes on, and a new wait is said again.
class WaitNote {
 public:
  /// Logs "`kind` on 'entity': `why`; waiting" unless this wait was already said.
  void Wait(furrow::Component& who, std::string_view kind, std::string_view why);
  /// What was missing is there again.
  void Resume() { waiting_ = false; }
  bool Waiting() const { return waiting_; }

 private:
  bool waiting_ = false;
};

}  // namespace prototypes
