/*
 * Works out where a collider's shape lies in the world and keeps the physics world informed about
 * it. The pose is composed from the entity's transform chain on each call, and bounds() feeds its
 * scale to the derived class's shapeDesc and its position and rotation to shapeBounds. Enabling
 * and disabling join and leave the world; in between, setters report changes through shapeChanged.
 */
#include "platform/physics/collider.h"

#include "platform/core/engine.h"
#include "platform/core/field_visitor.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/pose.h"

namespace furrow {

WorldPose worldPoseOf(const Entity& e) {
  const Transform& t = e.transform();
  WorldPose p{t.localPosition(), t.localRotation(), t.localScale()};
  for (const Entity* a = t.parent(); a; a = a->transform().parent()) {
    const Transform& at = a->transform();
    // Scale, then rotate, then move, from the nearest parent up to the root: local (1, 0, 0) under
    // an unrotated parent at (5, 0, 0) with scale 2 lands at (7, 0, 0).
    p.position = at.localPosition() + at.localRotation() * (at.localScale() * p.position);
    p.rotation = at.localRotation() * p.rotation;
    p.scale = at.localScale() * p.scale;
  }
  // Signs are dropped only after the walk, because a mirrored ancestor must still flip the
  // positions below it.
  p.scale = glm::abs(p.scale);
  return p;
}

Bounds shapeBounds(const ShapeDesc& s, const WorldPose& pose) {
  Bounds b;
  // The shape's centre already carries the scale, so it is only rotated and moved here.
  b.center = pose.position + pose.rotation * s.center;
  switch (s.kind) {
    case ShapeDesc::Kind::Box: {
      // Each world extent sums what the three rotated box axes reach along it: a unit cube turned
      // 45 degrees about Y reaches about 0.707 along X.
      const glm::mat3 r = glm::mat3_cast(pose.rotation);
      for (int axis = 0; axis < 3; ++axis)
        b.extents += glm::abs(r[axis]) * s.halfExtents[axis];
      break;
    }
    case ShapeDesc::Kind::Sphere:
      b.extents = Vec3(s.radius);
      break;
    case ShapeDesc::Kind::Capsule: {
      Vec3 axis(0.f);
      axis[s.axis] = 1.f;
      // The core segment's reach plus the radius on every side: upright with half height 1 and
      // radius 0.5 gives (0.5, 1.5, 0.5).
      b.extents = glm::abs(pose.rotation * axis) * s.halfHeight + Vec3(s.radius);
      break;
    }
  }
  return b;
}

void Collider::setTrigger(bool trigger) {
  // Setting the same value must not reach the world, or running contacts would end and begin anew.
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  shapeChanged();
}

void Collider::setCenter(const Vec3& c) {
  center_ = c;
  shapeChanged();
}

void Collider::setFriction(float f) {
  friction_ = f;
  shapeChanged();
}

void Collider::setBounciness(float b) {
  bounciness_ = b;
  shapeChanged();
}

Bounds Collider::bounds() const {
  const WorldPose pose = worldPoseOf(entity());
  return shapeBounds(shapeDesc(pose.scale), pose);
}

RigidBody* Collider::attachedBody() const {
  return world_.ptr && record_.ptr ? world_.ptr->bodyOf(*this) : nullptr;
}

void Collider::onEnable() {
  if (PhysicsWorld* w = engine().service<PhysicsWorld>()) w->addCollider(*this);
}

void Collider::onDisable() {
  if (world_.ptr) world_.ptr->removeCollider(*this);
}

void Collider::shapeChanged() {
  // Outside a world the new value just stays in its field.
  if (world_.ptr && record_.ptr) world_.ptr->colliderChanged(*this);
}

void Collider::visitFields(FieldVisitor& v) {
  v.field("isTrigger", isTrigger_);
  v.field("center", center_);
  v.field("friction", friction_);
  v.field("bounciness", bounciness_);
}

std::string Collider::validate() const {
  if (friction_ < 0.f) return "friction must not be negative";
  if (bounciness_ < 0.f || bounciness_ > 1.f) return "bounciness must lie from 0 to 1";
  return {};
}

}  // namespace furrow
