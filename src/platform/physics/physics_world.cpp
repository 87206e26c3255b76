// The physics world on Bullet. Every collider and body in the world has a record (physics_records.h) that
// holds its Bullet objects; Bullet objects point back to a small tag used by pair filters and queries.
// Solid colliders of a body are its shape (a compound when there are several); triggers and static
// colliders have objects of their own that are posed from their entities before each step. Pairs are
// filtered by our own rule: the layers meet (Bullet's group and mask bits carry the layer and its row of
// the collision matrix, so that this test is quick and continuous collision honours it too), at least
// one side has a body, and not both belong to one body.

#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/physics/physics_world_impl.h"

namespace furrow {

using physics_detail::Access;
using physics_detail::BodyRecord;
using physics_detail::ColliderRecord;
using physics_detail::ObjectTag;
using physics_detail::tagOf;
using physics_detail::toBt;
using physics_detail::toVec;

namespace {

/// Queries count a collider as touched up to this far outside it (so that one exactly at the boundary
/// counts despite rounding).
constexpr float kQueryTouchDistance = 1e-4f;

/// Bounciness and friction of two colliders combine as their average.
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

bool queryWants(const ObjectTag& t, LayerMask mask, QueryTriggers triggers) {
  return ((mask >> t.layer) & 1u) && (!t.trigger || triggers == QueryTriggers::Collide);
}

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, LayerMask mask, QueryTriggers triggers)
      : ClosestRayResultCallback(from, to), mask_(mask), triggers_(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return queryWants(tagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), mask_, triggers_);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // A ray does not see a collider that it starts inside (Bullet reports those at fraction 0).
    if (r.m_hitFraction <= btScalar(0)) return m_closestHitFraction;
    childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  int childIndex = -1;

 private:
  LayerMask mask_;
  QueryTriggers triggers_;
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  OverlapCallback(const btCollisionObject* probe, LayerMask mask, QueryTriggers triggers)
      : probe_(probe), mask_(mask), triggers_(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return queryWants(tagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), mask_, triggers_);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > kQueryTouchDistance) return 0;
    const bool firstIsProbe = w0->getCollisionObject() == probe_;
    const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
    if (ColliderRecord* r = physics_detail::colliderAt(tagOf(other), firstIsProbe ? index1 : index0))
      found.push_back(r);
    return 0;
  }
  std::vector<ColliderRecord*> found;

 private:
  const btCollisionObject* probe_;
  LayerMask mask_;
  QueryTriggers triggers_;
};
}  // namespace

PhysicsWorld::Impl::Impl(Engine& e)
    : engine(e),
      dispatcher(&config),
      roundBoxContacts(dispatcher, config),
      world(&dispatcher, &broadphase, &solver, &config) {
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  // Static colliders sleep and their bounds are brought up to date only when they move, so a step
  // updates the bounds of what is awake alone.
  world.setForceUpdateAllAabbs(false);
  // New pairs are found once a step, the tree of moving objects against itself and the static tree,
  // instead of a search for every object whose bounds moved.
  broadphase.m_deferedcollide = true;
  world.setGravity(btVector3(0, -9.81f, 0));
  // Process-wide in Bullet: every world of the game combines materials this way.
  gCalculateCombinedRestitutionCallback = &averageRestitution;
  gCalculateCombinedFrictionCallback = &averageFriction;
}

// ---------------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
  const auto file = engine.templates().assetDir() / kLayerMatrixAsset;
  std::vector<std::string> errors;
  if (auto m = LayerMatrix::load(file, errors))
    impl_->matrix = *m;
  else
    for (const std::string& e : errors)
      engine.log().error("physics: " + e + "; every layer meets every layer");
  engine.setService(this);
  engine.addSubsystem(this);
  // Bodies and colliders enabled before the world existed join it now, bodies first.
  std::vector<RigidBody*> bodies;
  std::vector<Collider*> colliders;
  for (Entity* root : engine.roots()) {
    root->getComponentsInChildren<RigidBody>(bodies);
    root->getComponentsInChildren<Collider>(colliders);
  }
  for (RigidBody* b : bodies)
    if (b->isActiveAndEnabled()) addBody(*b);
  for (Collider* c : colliders)
    if (c->isActiveAndEnabled()) addCollider(*c);
}

PhysicsWorld::~PhysicsWorld() {
  Impl& w = *impl_;
  w.engine.removeSubsystem(this);
  if (w.engine.service<PhysicsWorld>() == this) w.engine.setService<PhysicsWorld>(nullptr);
  w.tracker.clear();
  for (auto& r : w.colliders) {
    w.removeOwnObject(*r);
    Access::record(*r->collider) = nullptr;
    Access::world(*r->collider) = nullptr;
  }
  for (auto& b : w.bodies) {
    w.world.removeRigidBody(b->rb.get());
    Access::record(*b->body) = nullptr;
    Access::world(*b->body) = nullptr;
  }
}

const LayerMatrix& PhysicsWorld::layerMatrix() const {
  return impl_->matrix;
}

void PhysicsWorld::setLayerMatrix(const LayerMatrix& matrix) {
  Impl& w = *impl_;
  w.matrix = matrix;
  auto refresh = [&w](btCollisionObject& o, int layer) {
    o.getBroadphaseHandle()->m_collisionFilterMask = w.maskOf(layer);
    w.world.refreshBroadphaseProxy(&o);
  };
  for (auto& b : w.bodies)
    refresh(*b->rb, b->tag.layer);
  for (auto& r : w.colliders)
    if (r->object) refresh(*r->object, r->tag.layer);
}

Vec3 PhysicsWorld::gravity() const {
  return toVec(impl_->world.getGravity());
}

void PhysicsWorld::setGravity(const Vec3& g) {
  impl_->world.setGravity(toBt(g));
  for (auto& b : impl_->bodies)
    if (b->body->useGravity() && !b->kinematic) b->rb->setGravity(toBt(g));
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                LayerMask mask, QueryTriggers triggers) {
  const float length = glm::length(direction);
  if (!(maxDistance > 0.f) || length <= 0.f) return std::nullopt;
  impl_->freshenAabbs();
  const Vec3 to = origin + direction / length * maxDistance;
  RayCallback cb(toBt(origin), toBt(to), mask, triggers);
  impl_->world.rayTest(toBt(origin), toBt(to), cb);
  if (!cb.hasHit()) return std::nullopt;
  ColliderRecord* r = physics_detail::colliderAt(tagOf(cb.m_collisionObject), cb.childIndex);
  if (!r) return std::nullopt;
  RaycastHit hit;
  hit.collider = r->collider;
  hit.entity = EntityRef(&r->collider->entity());
  hit.body = Ref<RigidBody>(r->body ? r->body->body : nullptr);
  hit.point = toVec(cb.m_hitPointWorld);
  hit.normal = glm::normalize(toVec(cb.m_hitNormalWorld));
  hit.distance = cb.m_closestHitFraction * maxDistance;
  return hit;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
  impl_->freshenAabbs();
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
  OverlapCallback cb(&probe, mask, triggers);
  impl_->world.contactTest(&probe, cb);
  std::sort(cb.found.begin(), cb.found.end(),
            [](const ColliderRecord* a, const ColliderRecord* b) { return a->incarnation < b->incarnation; });
  cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
  std::vector<Collider*> out;
  out.reserve(cb.found.size());
  for (ColliderRecord* r : cb.found)
    out.push_back(r->collider);
  return out;
}

bool PhysicsWorld::checkSphere(const Vec3& center, float radius, LayerMask mask, QueryTriggers triggers) {
  return !overlapSphere(center, radius, mask, triggers).empty();
}

void PhysicsWorld::syncTransforms() {
  impl_->freshenAabbs();
  impl_->syncIn(0.f, true);
}

std::size_t PhysicsWorld::colliderCount() const {
  return impl_->colliders.size();
}

std::size_t PhysicsWorld::bodyCount() const {
  return impl_->bodies.size();
}

std::size_t PhysicsWorld::contactCount() const {
  return impl_->tracker.contactCount();
}

void PhysicsWorld::physicsStep(Engine&, float dt) {
  Impl& w = *impl_;
  // Objects whose destroy is pending get no more hooks: they leave now rather than at the end of the frame.
  for (std::size_t i = w.bodies.size(); i-- > 0;) {
    RigidBody& b = *w.bodies[i]->body;
    if (b.isDestroyPending() || b.entity().isDestroyPending()) removeBody(b);
  }
  for (std::size_t i = w.colliders.size(); i-- > 0;) {
    Collider& c = *w.colliders[i]->collider;
    if (c.isDestroyPending() || c.entity().isDestroyPending()) removeCollider(c);
  }
  w.syncIn(dt, false);
  w.world.stepSimulation(dt, 0);
  w.writeBack();
  w.aabbsStale = true;
  w.collectContacts();
}

// --- components ---

void PhysicsWorld::addCollider(Collider& c) {
  Impl& w = *impl_;
  if (Access::record(c)) return;
  auto r = std::make_unique<ColliderRecord>();
  r->collider = &c;
  r->incarnation = w.nextIncarnation++;
  r->index = w.colliders.size();
  Access::world(c) = this;
  Access::record(c) = r.get();
  ColliderRecord& rec = *r;
  w.colliders.push_back(std::move(r));
  w.attach(rec, w.bodyFor(c, nullptr));
}

void PhysicsWorld::removeCollider(Collider& c) {
  Impl& w = *impl_;
  ColliderRecord* r = Access::record(c);
  if (!r) return;
  w.tracker.colliderLeaving(*r);
  w.detach(*r);
  Access::record(c) = nullptr;
  Access::world(c) = nullptr;
  const std::size_t index = r->index;
  std::unique_ptr<ColliderRecord> owned = std::move(w.colliders[index]);
  if (index + 1 != w.colliders.size()) {
    w.colliders[index] = std::move(w.colliders.back());
    w.colliders[index]->index = index;
  }
  w.colliders.pop_back();
  w.freeCollider(std::move(owned));
}

void PhysicsWorld::colliderChanged(Collider& c) {
  Impl& w = *impl_;
  ColliderRecord* r = Access::record(c);
  if (!r) return;
  const bool wasTrigger = r->object ? r->tag.trigger : false;
  if (wasTrigger != c.isTrigger() && (r->object || r->body)) {
    // A trigger that turns solid (or back) starts its contacts anew.
    removeCollider(c);
    addCollider(c);
    return;
  }
  if (r->object) {
    w.removeOwnObject(*r);
    w.makeOwnObject(*r);
  } else if (r->body) {
    w.rebuildBody(*r->body);
  }
}

RigidBody* PhysicsWorld::bodyOf(const Collider& c) const {
  const ColliderRecord* r = Access::record(c);
  return r && r->body ? r->body->body : nullptr;
}

void PhysicsWorld::addBody(RigidBody& b) {
  Impl& w = *impl_;
  if (Access::record(b)) return;
  auto r = std::make_unique<BodyRecord>();
  r->body = &b;
  r->index = w.bodies.size();
  Access::world(b) = this;
  Access::record(b) = r.get();
  BodyRecord& rec = *r;
  w.bodies.push_back(std::move(r));
  // Colliders already in the world below this body (enabled before it) now belong to it.
  std::vector<Collider*> below;
  b.entity().getComponentsInChildren<Collider>(below);
  for (Collider* c : below) {
    ColliderRecord* cr = Access::record(*c);
    if (!cr || w.bodyFor(*c, nullptr) != &rec) continue;
    w.detach(*cr);
    w.attach(*cr, &rec, false);
  }
  w.rebuildBody(rec);
}

void PhysicsWorld::removeBody(RigidBody& b) {
  Impl& w = *impl_;
  BodyRecord* r = Access::record(b);
  if (!r) return;
  if (!r->kinematic) Access::motion(b).velocity = toVec(r->rb->getLinearVelocity());
  w.world.removeRigidBody(r->rb.get());
  const std::vector<ColliderRecord*> parts = r->parts;
  const std::vector<ColliderRecord*> triggers = r->triggers;
  r->parts.clear();
  r->triggers.clear();
  for (ColliderRecord* c : parts)
    w.reattachAfterBodyLeaves(*c, r);
  for (ColliderRecord* c : triggers)
    w.reattachAfterBodyLeaves(*c, r);
  Access::record(b) = nullptr;
  Access::world(b) = nullptr;
  const std::size_t index = r->index;
  std::unique_ptr<BodyRecord> owned = std::move(w.bodies[index]);
  if (index + 1 != w.bodies.size()) {
    w.bodies[index] = std::move(w.bodies.back());
    w.bodies[index]->index = index;
  }
  w.bodies.pop_back();
}

void PhysicsWorld::bodyChanged(RigidBody& b) {
  if (BodyRecord* r = Access::record(b)) impl_->rebuildBody(*r);
}

Vec3 PhysicsWorld::bodyVelocity(const RigidBody& b) const {
  const BodyRecord* r = Access::record(b);
  return r ? toVec(r->rb->getLinearVelocity()) : Vec3(0.f);
}

void PhysicsWorld::setBodyVelocity(RigidBody& b, const Vec3& v) {
  BodyRecord* r = Access::record(b);
  if (!r || r->kinematic) return;
  r->rb->setLinearVelocity(toBt(v));
}

Vec3 PhysicsWorld::bodyAngularVelocity(const RigidBody& b) const {
  const BodyRecord* r = Access::record(b);
  return r ? toVec(r->rb->getAngularVelocity()) : Vec3(0.f);
}

void PhysicsWorld::setBodyAngularVelocity(RigidBody& b, const Vec3& w) {
  BodyRecord* r = Access::record(b);
  if (!r || r->kinematic) return;
  r->rb->setAngularVelocity(toBt(w));
}

void PhysicsWorld::addBodyForce(RigidBody& b, const Vec3& f) {
  BodyRecord* r = Access::record(b);
  if (!r || r->kinematic) return;
  r->rb->applyCentralForce(toBt(f));
}

void PhysicsWorld::addBodyImpulse(RigidBody& b, const Vec3& j) {
  BodyRecord* r = Access::record(b);
  if (!r || r->kinematic) return;
  r->rb->applyCentralImpulse(toBt(j));
}

}  // namespace furrow
