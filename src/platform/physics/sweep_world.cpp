#include "platform/physics/sweep_world.h"

namespace furrow::physics_detail {

namespace {

/// Gathers the leaves of a tree whose collision group is in a mask.
template <class Leaf>
struct LeavesInMask final : btDbvt::ICollide {
  LeavesInMask(int m, std::vector<Leaf>& out) : mask(m), leaves(out) {}
  void Process(const btDbvtNode* leaf) override {
    const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
    if (proxy->m_collisionFilterGroup & mask) leaves.push_back({leaf->volume, proxy});
  }
  int mask;
  std::vector<Leaf>& leaves;
};

/// Hands each leaf the ray reaches to the callback, as Bullet's own broadphase does.
struct LeafToCallback final : btDbvt::ICollide {
  explicit LeafToCallback(btBroadphaseRayCallback& cb) : callback(cb) {}
  void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btDbvtProxy*>(leaf->data)); }
  btBroadphaseRayCallback& callback;
};

}  // namespace

void SweepBroadphase::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
  if (!staticTreeOnly_) {
    btDbvtBroadphase::rayTest(from, to, callback, aabbMin, aabbMax);
    return;
  }
  LeafToCallback leaves(callback);
  m_sets[1].rayTestInternal(m_sets[1].m_root, from, to, callback.m_rayDirectionInverse, callback.m_signs,
                            callback.m_lambda_max, aabbMin, aabbMax, m_rayTestStacks[0], leaves);
}

void SweepBroadphase::gatherReachable(int mask) {
  reachableKnown_ = true;
  reachableMask_ = mask;
  reachableStaticOnly_ = staticTreeOnly_;
  reachable_.clear();
  if (m_sets[1].m_root) {
    LeavesInMask<Leaf> gather(mask, reachable_);
    btDbvt::enumLeaves(m_sets[1].m_root, gather);
  }
  if (staticTreeOnly_) return;
  // Everything in the moving tree is listed under one of the update stages.
  for (int stage = 0; stage < STAGECOUNT; ++stage)
    for (const btDbvtProxy* p = m_stageRoots[stage]; p; p = p->links[1])
      if (p->m_collisionFilterGroup & mask) reachable_.push_back({p->leaf->volume, p});
}

bool SweepBroadphase::reaches(int mask, const btBroadphaseProxy* self, const btVector3& lo,
                              const btVector3& hi) {
  if (!reachableKnown_ || mask != reachableMask_ || staticTreeOnly_ != reachableStaticOnly_)
    gatherReachable(mask);
  for (const Leaf& leaf : reachable_) {
    const btDbvtVolume& v = leaf.bounds;
    if (leaf.proxy != self && lo.x() <= v.Maxs().x() && hi.x() >= v.Mins().x() && lo.y() <= v.Maxs().y() &&
        hi.y() >= v.Mins().y() && lo.z() <= v.Maxs().z() && hi.z() >= v.Mins().z())
      return true;
  }
  return false;
}

int SweepBroadphase::movingGroups() const {
  // A proxy is in the tree of moving objects exactly while it is listed in one of the update stages;
  // those in the other tree are listed under the last stage.
  int groups = 0;
  for (int stage = 0; stage < STAGECOUNT; ++stage)
    for (const btDbvtProxy* p = m_stageRoots[stage]; p; p = p->links[1])
      groups |= p->m_collisionFilterGroup;
  return groups;
}

template <class Part>
void SweepWorld::inSweepStretches(Part&& part) {
  const int n = m_nonStaticRigidBodies.size();
  broadphase_.startSweepPass();
  const int moving = broadphase_.movingGroups();
  auto staticOnly = [&](int i) {
    const btBroadphaseProxy* proxy = m_nonStaticRigidBodies[i]->getBroadphaseProxy();
    return proxy && !(proxy->m_collisionFilterMask & moving);
  };
  for (int start = 0; start < n;) {
    const bool only = staticOnly(start);
    int end = start + 1;
    while (end < n && staticOnly(end) == only)
      ++end;
    if (only)
      broadphase_.sweepStaticTreeOnly();
    else
      broadphase_.sweepEverything();
    part(&m_nonStaticRigidBodies[start], end - start);
    start = end;
  }
  broadphase_.sweepEverything();
}

bool SweepWorld::sweepFindsNothing(btRigidBody& body, btScalar dt) {
  // Bullet sweeps an awake dynamic convex body that moves further than its threshold this step, as a
  // sphere of its swept radius from where it is to where its velocity takes it. (Were the threshold
  // judged otherwise here by a rounding, a body left unswept takes the same step as one swept to no hit.)
  if (!body.isActive() || body.isStaticOrKinematicObject() || !body.getCollisionShape()->isConvex() ||
      !body.getBroadphaseProxy())
    return false;
  const btScalar threshold = body.getCcdSquareMotionThreshold();
  if (!getDispatchInfo().m_useContinuous || threshold == 0) return false;
  const btVector3& from = body.getWorldTransform().getOrigin();
  const btVector3 to = from + body.getLinearVelocity() * dt;
  if (!(threshold < (to - from).length2())) return false;
  // The sweep's walk reports what the sphere's path touches; a box round the path, a little larger for
  // the rounding of that walk, overlaps all of it.
  const btScalar reach = body.getCcdSweptSphereRadius() + btScalar(0.01);
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  const btBroadphaseProxy* self = body.getBroadphaseProxy();
  return !broadphase_.reaches(self->m_collisionFilterMask, self, lo - btVector3(reach, reach, reach),
                              hi + btVector3(reach, reach, reach));
}

void SweepWorld::createPredictiveContacts(btScalar dt) {
  releasePredictiveContacts();
  inSweepStretches([&](btRigidBody** bodies, int count) {
    for (int i = 0; i < count; ++i) {
      if (sweepFindsNothing(*bodies[i], dt))
        bodies[i]->setHitFraction(1);  // all that Bullet's pass does for a sweep without a hit
      else
        createPredictiveContactsInternal(&bodies[i], 1, dt);
    }
  });
}

void SweepWorld::integrateTransforms(btScalar dt) {
  if (getApplySpeculativeContactRestitution()) {
    btDiscreteDynamicsWorld::integrateTransforms(dt);  // not used by the game: Bullet's own way
    return;
  }
  inSweepStretches([&](btRigidBody** bodies, int count) {
    btTransform predicted;
    for (int i = 0; i < count; ++i) {
      if (sweepFindsNothing(*bodies[i], dt)) {
        // Bullet's pass for a sweep without a hit: the whole motion.
        bodies[i]->setHitFraction(1);
        bodies[i]->predictIntegratedTransform(dt, predicted);
        bodies[i]->proceedToTransform(predicted);
      } else {
        integrateTransformsInternal(&bodies[i], 1, dt);
      }
    }
  });
}

}  // namespace furrow::physics_detail
