// The Bullet objects of the physics world's records and how they follow their entities: a static collider
// or a trigger has an object of its own, posed from its entity before each step; the solid colliders of a
// body are its shape (the one collider's shape, placed by an offset, or a compound of them all), rebuilt
// whenever a part or a setting changes. Dynamic bodies write their poses back after the step.

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/physics/physics_world_impl.h"

namespace furrow {

using physics_detail::Access;
using physics_detail::BodyRecord;
using physics_detail::ColliderRecord;
using physics_detail::ObjectTag;
using physics_detail::tagOf;
using physics_detail::toBt;
using physics_detail::toQuat;
using physics_detail::toVec;

namespace {

/// Bullet's damping factor that divides the velocity by (1 + drag × dt) in every step of dt.
btScalar dampingFor(float drag) {
  const float dt = Time::kFixedDeltaTime;
  return btScalar(1.0 - std::pow(1.0 + double(drag) * dt, -1.0 / dt));
}

bool samePlace(const WorldPose& a, const WorldPose& b) {
  return a.position == b.position && a.rotation == b.rotation;
}

std::unique_ptr<btCollisionShape> makeShape(const ShapeDesc& s) {
  constexpr float kSmallest = 1e-3f;
  switch (s.kind) {
    case ShapeDesc::Kind::Box: {
      const Vec3 h = glm::max(s.halfExtents, Vec3(kSmallest));
      auto box = std::make_unique<btBoxShape>(toBt(h));
      box->setMargin(std::min(0.04f, 0.25f * std::min(h.x, std::min(h.y, h.z))));
      return box;
    }
    case ShapeDesc::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::max(s.radius, kSmallest));
    case ShapeDesc::Kind::Capsule: {
      const float r = std::max(s.radius, kSmallest);
      const float h = 2.f * s.halfHeight;
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
  }
  return nullptr;
}

/// Radius of the largest sphere inside the shape, for continuous collision.
float innerRadius(const ShapeDesc& s) {
  if (s.kind == ShapeDesc::Kind::Box)
    return std::min(s.halfExtents.x, std::min(s.halfExtents.y, s.halfExtents.z));
  return s.radius;
}

btTransform shapeOffset(const ShapeDesc& s) {
  return btTransform(btQuaternion::getIdentity(), toBt(s.center));
}

/// True if nothing from `e` up (itself included) carries a rigid body: writing the bodies' poses back
/// then moves none of them.
bool stillDuringWriteBack(const Entity& e) {
  for (const Entity* a = &e; a; a = a->transform().parent())
    for (const auto& comp : a->components())
      if (detail::componentAs<RigidBody>(comp.get())) return false;
  return true;
}

}  // namespace

BodyRecord* PhysicsWorld::Impl::bodyFor(const Collider& c, const BodyRecord* except) const {
  for (const Entity* e = &c.entity(); e; e = e->transform().parent())
    for (const auto& comp : e->components())
      if (auto* b = detail::componentAs<RigidBody>(comp.get()))
        if (BodyRecord* r = Access::record(*b); r && r != except) return r;
  return nullptr;
}

void PhysicsWorld::Impl::makeOwnObject(ColliderRecord& r) {
  Collider& c = *r.collider;
  const WorldPose pose = worldPoseOf(c.entity());
  const ShapeDesc desc = c.shapeDesc(pose.scale);
  r.shape = makeShape(desc);
  r.object = std::make_unique<btCollisionObject>();
  r.object->setCollisionShape(r.shape.get());
  r.object->setWorldTransform(toBt(pose) * shapeOffset(desc));
  r.object->setFriction(c.friction());
  r.object->setRestitution(c.bounciness());
  if (c.isTrigger())
    r.object->setCollisionFlags(r.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  r.tag = ObjectTag{c.entity().layer(), r.body, c.isTrigger(), nullptr, &r};
  r.object->setUserPointer(&r.tag);
  r.pose = pose;
  r.velocity = Vec3(0.f);
  world.addCollisionObject(r.object.get(), groupOf(r.tag.layer), maskOf(r.tag.layer));
  // A static collider sleeps: its bounds stay as they are until it moves (syncIn).
  if (!r.body) r.object->forceActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::Impl::removeOwnObject(ColliderRecord& r) {
  if (!r.object) return;
  world.removeCollisionObject(r.object.get());
  r.object.reset();
  r.shape.reset();
}

void PhysicsWorld::Impl::attach(ColliderRecord& r, BodyRecord* body, bool rebuild) {
  r.body = body;
  r.part = -1;
  if (!body || r.collider->isTrigger()) {
    if (body) body->triggers.push_back(&r);
    makeOwnObject(r);
    return;
  }
  body->parts.push_back(&r);
  if (rebuild) rebuildBody(*body);
}

void PhysicsWorld::Impl::detach(ColliderRecord& r, bool rebuild) {
  BodyRecord* body = r.body;
  r.body = nullptr;
  if (r.object) {
    removeOwnObject(r);
    if (body) std::erase(body->triggers, &r);
    return;
  }
  if (!body) return;  // dormant: waiting to leave with its entity
  std::erase(body->parts, &r);
  r.shape.reset();
  if (rebuild) rebuildBody(*body);
}

void PhysicsWorld::Impl::rebuildBody(BodyRecord& b) {
  RigidBody& body = *b.body;
  btVector3 linear(0, 0, 0), angular(0, 0, 0);
  if (b.rb) {
    linear = b.rb->getLinearVelocity();
    angular = b.rb->getAngularVelocity();
    world.removeRigidBody(b.rb.get());
  }
  const WorldPose pose = worldPoseOf(body.entity());
  const btTransform bodyPlace = toBt(pose);
  const btTransform inverse = bodyPlace.inverse();
  b.compound.reset();
  std::vector<ShapeDesc> descs;
  for (ColliderRecord* part : b.parts) {
    const WorldPose partPose = worldPoseOf(part->collider->entity());
    descs.push_back(part->collider->shapeDesc(partPose.scale));
    part->shape = makeShape(descs.back());
    part->pose = partPose;
    part->part = -1;
  }
  btCollisionShape* shape = nullptr;
  b.offset = btTransform::getIdentity();
  b.hasOffset = false;
  if (b.parts.size() == 1) {
    ColliderRecord& part = *b.parts.front();
    b.offset = inverse * toBt(part.pose) * shapeOffset(descs.front());
    b.hasOffset = !(b.offset == btTransform::getIdentity());
    shape = part.shape.get();
  } else {
    b.compound = std::make_unique<btCompoundShape>();
    for (std::size_t i = 0; i < b.parts.size(); ++i) {
      b.parts[i]->part = int(i);
      b.compound->addChildShape(inverse * toBt(b.parts[i]->pose) * shapeOffset(descs[i]),
                                b.parts[i]->shape.get());
    }
    shape = b.compound.get();
  }

  const bool kinematic = body.isKinematic() || body.agentDriven();
  const btScalar mass = kinematic ? btScalar(0) : btScalar(body.mass());
  btVector3 inertia(0, 0, 0);
  if (mass > 0 && !b.parts.empty()) shape->calculateLocalInertia(mass, inertia);
  if (!b.rb)
    b.rb = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
  b.rb->setCollisionShape(shape);
  b.rb->setMassProps(mass, inertia);
  b.rb->updateInertiaTensor();
  int flags = b.rb->getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b.rb->setCollisionFlags(flags);
  b.rb->setCenterOfMassTransform(bodyPlace * b.offset);
  b.rb->setFlags(BT_DISABLE_WORLD_GRAVITY);
  b.rb->setGravity(body.useGravity() && !kinematic ? world.getGravity() : btVector3(0, 0, 0));
  b.rb->setDamping(dampingFor(body.drag()), dampingFor(body.angularDrag()));
  b.rb->setAngularFactor(btVector3(body.freezeRotationX() ? 0 : 1, body.freezeRotationY() ? 0 : 1,
                                   body.freezeRotationZ() ? 0 : 1));
  const Collider* first = b.parts.empty() ? nullptr : b.parts.front()->collider;
  b.rb->setFriction(first ? first->friction() : 0.6f);
  b.rb->setRestitution(first ? first->bounciness() : 0.f);
  // Continuous collision for a convex body: swept once it moves more than half its inner radius a step.
  const float inner = b.parts.size() == 1 ? innerRadius(descs.front()) : 0.f;
  b.rb->setCcdMotionThreshold(kinematic ? 0 : 0.5f * inner);
  b.rb->setCcdSweptSphereRadius(0.9f * inner);
  b.tag = ObjectTag{body.entity().layer(), &b, false, &b, nullptr};
  b.rb->setUserPointer(&b.tag);
  world.addRigidBody(b.rb.get(), groupOf(b.tag.layer), maskOf(b.tag.layer));
  b.rb->forceActivationState(DISABLE_DEACTIVATION);
  if (!kinematic) {
    b.rb->setLinearVelocity(linear);
    b.rb->setAngularVelocity(angular);
  }
  b.kinematic = kinematic;
  b.pose = pose;
}

void PhysicsWorld::Impl::reattachAfterBodyLeaves(ColliderRecord& r, const BodyRecord* leaving) {
  if (r.object) removeOwnObject(r);
  r.body = nullptr;
  r.shape.reset();
  // A collider whose entity is being deactivated leaves the world in a moment: leave it dormant.
  const Entity& e = r.collider->entity();
  if (!e.activeInHierarchy() || e.isDestroyPending()) return;
  BodyRecord* next = bodyFor(*r.collider, leaving);
  attach(r, next);
}

void PhysicsWorld::Impl::refreshLayer(btCollisionObject& o, ObjectTag& tag, int layer) {
  if (tag.layer == layer) return;
  tag.layer = layer;
  // Bullet keeps the group and mask of the proxy it replaces.
  o.getBroadphaseHandle()->m_collisionFilterGroup = groupOf(layer);
  o.getBroadphaseHandle()->m_collisionFilterMask = maskOf(layer);
  world.refreshBroadphaseProxy(&o);
}

void PhysicsWorld::Impl::freeCollider(std::unique_ptr<ColliderRecord> r) {
  // Events being delivered may still name it; it goes once the delivery is over.
  if (tracker.delivering()) {
    r->removed = true;
    leftDuringDelivery.push_back(std::move(r));
  }
}

void PhysicsWorld::Impl::syncIn(float dt, bool forQueries) {
  for (auto& bp : bodies) {
    BodyRecord& b = *bp;
    Entity& e = b.body->entity();
    refreshLayer(*b.rb, b.tag, e.layer());
    const WorldPose pose = b.seen.of(e);
    bool rescaled = false;
    for (ColliderRecord* part : b.parts) {
      const Entity& pe = part->collider->entity();
      const Vec3 scale = &pe == &e ? pose.scale : part->seen.of(pe).scale;
      rescaled = rescaled || scale != part->pose.scale;
    }
    if (rescaled) rebuildBody(b);
    if (!samePlace(pose, b.pose)) {
      // A dynamic body moved by game code is teleported; a kinematic one is moved and Bullet finds its
      // velocity from the move.
      if (b.kinematic)
        b.rb->setWorldTransform(toBt(pose) * b.offset);
      else
        b.rb->setCenterOfMassTransform(toBt(pose) * b.offset);
      b.pose = pose;
      if (forQueries) world.updateSingleAabb(b.rb.get());
    }
    if (!b.kinematic && !forQueries) b.stepVelocity = toVec(b.rb->getLinearVelocity());
  }
  for (auto& rp : colliders) {
    ColliderRecord& r = *rp;
    if (!r.object) continue;
    refreshLayer(*r.object, r.tag, r.collider->entity().layer());
    const WorldPose pose = r.seen.of(r.collider->entity());
    if (pose.scale != r.pose.scale) {
      removeOwnObject(r);
      makeOwnObject(r);
      continue;
    }
    if (!forQueries) r.velocity = dt > 0.f ? (pose.position - r.pose.position) / dt : Vec3(0.f);
    if (samePlace(pose, r.pose)) continue;
    r.object->setWorldTransform(toBt(pose) * shapeOffset(r.collider->shapeDesc(pose.scale)));
    r.pose = pose;
    // A sleeping static collider's bounds move with it now; the others' are updated by the step.
    if (forQueries || !r.body) world.updateSingleAabb(r.object.get());
  }
}

void PhysicsWorld::Impl::placeAt(Transform& tr, const Vec3& position) {
  const Entity* parent = tr.parent();
  if (!parent) {
    tr.setPosition(position);
    return;
  }
  // Setting a child's position inverts its parent's world matrix: the hundreds of thrown weapons under
  // their pool share one parent, whose inverse is made once a write-back while nothing moves it.
  auto it = std::find_if(parentsInverted.begin(), parentsInverted.end(),
                         [parent](const ParentInverse& p) { return p.parent == parent; });
  if (it == parentsInverted.end()) {
    const bool still = stillDuringWriteBack(*parent);
    parentsInverted.push_back({parent, still, still ? parent->transform().worldToLocalMatrix() : Mat4(1.f)});
    it = parentsInverted.end() - 1;
  }
  if (it->still)
    tr.setLocalPosition(Vec3(it->worldToLocal * Vec4(position, 1.f)));  // what setPosition works out
  else
    tr.setPosition(position);
}

void PhysicsWorld::Impl::writeBack() {
  parentsInverted.clear();
  for (auto& bp : bodies) {
    BodyRecord& b = *bp;
    if (b.kinematic) {
      b.stepVelocity = toVec(b.rb->getLinearVelocity());
      continue;
    }
    const btTransform t =
        b.hasOffset ? b.rb->getWorldTransform() * b.offset.inverse() : b.rb->getWorldTransform();
    Transform& tr = b.body->entity().transform();
    const Vec3 position = toVec(t.getOrigin());
    if (position != b.pose.position) placeAt(tr, position);
    // Rotation comes back through a matrix: read it only for a turning body, write it only when it turned.
    if (!b.rb->getAngularVelocity().isZero()) {
      const Quat rotation = toQuat(t.getRotation());
      if (std::abs(glm::dot(rotation, b.pose.rotation)) < 1.f - 1e-7f) tr.setRotation(rotation);
    }
    // The poses worked out here are those the next sync would work out again while nothing moves them.
    b.seen.stamp = tr.worldPoseStamp();
    b.pose = b.seen.pose = worldPoseOf(b.body->entity());
    for (ColliderRecord* trig : b.triggers) {
      const Entity& te = trig->collider->entity();
      trig->seen.stamp = te.transform().worldPoseStamp();
      const WorldPose pose = trig->seen.pose = worldPoseOf(te);
      if (samePlace(pose, trig->pose) || pose.scale != trig->pose.scale) continue;
      trig->object->setWorldTransform(toBt(pose) * shapeOffset(trig->collider->shapeDesc(pose.scale)));
      trig->pose = pose;
    }
  }
}

void PhysicsWorld::Impl::collectContacts() {
  tracker.beginStep();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const ObjectTag& a = tagOf(m->getBody0());
    const ObjectTag& b = tagOf(m->getBody1());
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      ColliderRecord* ca = physics_detail::colliderAt(a, p.m_index0);
      ColliderRecord* cb = physics_detail::colliderAt(b, p.m_index1);
      if (ca && cb) tracker.addPoint(ca, cb, p);
    }
  }
  tracker.finishStep();
  leftDuringDelivery.clear();
}

void PhysicsWorld::Impl::freshenAabbs() {
  // Bullet computes bounds before it integrates: bring those of moved bodies up to date for queries.
  if (!aabbsStale) return;
  aabbsStale = false;
  for (auto& bp : bodies)
    if (!bp->kinematic) world.updateSingleAabb(bp->rb.get());
  for (auto& rp : colliders)
    if (rp->object && rp->body && !rp->body->kinematic) world.updateSingleAabb(rp->object.get());
}

}  // namespace furrow
