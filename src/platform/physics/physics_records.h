#pragma once
// Internal to the physics world (never included by game code): what it keeps per collider and per rigid
// body next to the Bullet objects, and conversions between our vectors and Bullet's.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/pose.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace furrow::physics_detail {

struct BodyRecord;
struct ColliderRecord;

inline btVector3 toBt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
inline Vec3 toVec(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat toQuat(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform toBt(const WorldPose& p) {
  return btTransform(toBt(p.rotation), toBt(p.position));
}

/// What the user pointer of every Bullet object leads to: what pair filters and queries need, kept close.
struct ObjectTag {
  int layer = 0;
  /// The body record of a body's object and of a trigger attached to a body; null for a static collider.
  const BodyRecord* owner = nullptr;
  bool trigger = false;
  BodyRecord* body = nullptr;          ///< set on a body's object
  ColliderRecord* collider = nullptr;  ///< set on a collider's own object (static colliders and triggers)
};

/// An entity's world pose as read before a step, and the transform's stamp then: while the stamp stays
/// the same the pose is the same, bit for bit, and need not be worked out again.
struct SeenPose {
  std::uint64_t stamp = ~std::uint64_t(0);  // no transform's stamp: the first look works it out
  WorldPose pose;

  const WorldPose& of(const Entity& e) {
    const std::uint64_t now = e.transform().worldPoseStamp();
    if (now != stamp) {
      pose = worldPoseOf(e);
      stamp = now;
    }
    return pose;
  }
};

/// One collider while it is in the world.
struct ColliderRecord {
  Collider* collider = nullptr;
  std::uint32_t incarnation = 0;  ///< new each time the collider joins the world: pairs are keyed by it
  std::size_t index = 0;          ///< position in the world's list
  BodyRecord* body = nullptr;     ///< the body it belongs to, or null while static
  int part = -1;                  ///< child index in the body's compound shape, or -1
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  ///< own object: static colliders and triggers
  ObjectTag tag;
  WorldPose pose;        ///< entity pose last given to Bullet (own object)
  Vec3 velocity{0.f};    ///< own object: its motion during the last step, from the moves of its entity
  SeenPose seen;         ///< its entity's pose at the last sync
  bool removed = false;  ///< left the world during a dispatch (freed after it)

  bool ownObject() const { return object != nullptr; }
};

/// One rigid body while it is in the world.
struct BodyRecord {
  RigidBody* body = nullptr;
  std::size_t index = 0;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;  ///< with several solid parts, or none
  std::vector<ColliderRecord*> parts;         ///< solid colliders, in compound child order
  std::vector<ColliderRecord*> triggers;      ///< trigger colliders that follow the body
  /// The Bullet transform is the entity's pose times this (the one part's place; identity for compounds).
  btTransform offset = btTransform::getIdentity();
  bool hasOffset = false;
  ObjectTag tag;
  WorldPose pose;          ///< entity pose at the last sync or write-back
  Vec3 stepVelocity{0.f};  ///< linear velocity when the last step began
  SeenPose seen;           ///< its entity's pose at the last sync
  bool kinematic = false;  ///< as added to Bullet (kinematic setting or agent-driven)
};

/// The collider that a contact or query point on `tag`'s object belongs to; `childIndex` is Bullet's
/// compound child index (or -1).
inline ColliderRecord* colliderAt(const ObjectTag& tag, int childIndex) {
  if (tag.collider) return tag.collider;
  if (!tag.body || tag.body->parts.empty()) return nullptr;
  if (childIndex >= 0 && std::size_t(childIndex) < tag.body->parts.size())
    return tag.body->parts[std::size_t(childIndex)];
  return tag.body->parts.front();
}

inline const ObjectTag& tagOf(const btCollisionObject* o) {
  return *static_cast<const ObjectTag*>(o->getUserPointer());
}

/// Gives the world the private state of the components.
struct Access {
  static PhysicsWorld*& world(Collider& c) { return c.world_.ptr; }
  static ColliderRecord*& record(Collider& c) { return c.record_.ptr; }
  static ColliderRecord* record(const Collider& c) { return c.record_.ptr; }
  static PhysicsWorld*& world(RigidBody& b) { return b.world_.ptr; }
  static BodyRecord*& record(RigidBody& b) { return b.record_.ptr; }
  static BodyRecord* record(const RigidBody& b) { return b.record_.ptr; }
  static RigidBody::Motion& motion(RigidBody& b) { return b.motion_; }
};

}  // namespace furrow::physics_detail
