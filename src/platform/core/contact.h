#pragma once
/// What the physics layer tells components about triggers and collisions. Delivered after each physics
/// step to the components of both entities; the data is transient: do not keep references to it.

#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace furrow {

/// A trigger collider was entered or left. Seen from the receiving entity: `other*` is the other side.
struct TriggerEvent {
  ComponentRefBase thisCollider;   ///< the receiving side's collider (an entity may have several)
  ComponentRefBase otherCollider;  ///< the other entity's collider
  EntityRef other;                 ///< the other entity
  const char* otherTag = "";       ///< its tag at the time of the event
  int otherLayer = 0;              ///< its layer at the time of the event
};

/// One point of a contact, in world space.
struct ContactPoint {
  Vec3 point{0.f};
  /// Unit normal pointing out of the other body, towards the receiving one.
  Vec3 normal{0.f};
  float separation = 0.f;
};

/// A collision began or ended. Seen from the receiving entity: `other*` is the other side.
struct CollisionEvent {
  ComponentRefBase thisCollider;  ///< the receiving side's collider
  ComponentRefBase otherCollider;
  EntityRef other;
  const char* otherTag = "";
  int otherLayer = 0;
  /// Contact points of the first touch (empty for an exit).
  std::vector<ContactPoint> contacts;
  /// Velocity of the receiving body relative to the other at the moment of contact.
  Vec3 relativeVelocity{0.f};
};

}  // namespace furrow
