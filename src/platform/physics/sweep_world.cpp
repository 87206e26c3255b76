#include "platform/physics/sweep_world.h"

namespace furrow::physics_detail {

namespace {

/// Hands each leaf the ray reaches to the callback, as Bullet's own broadphase does.
struct LeafToCallback final : btDbvt::ICollide {
  explicit LeafToCallback(btBroadphaseRayCallback& cb) : callback(cb) {}
  void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btDbvtProxy*>(leaf->data)); }
  btBroadphaseRayCallback& callback;
};

}  // namespace

void SweepBroadphase::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
  if (!staticTreeOnly) {
    btDbvtBroadphase::rayTest(from, to, callback, aabbMin, aabbMax);
    return;
  }
  LeafToCallback leaves(callback);
  m_sets[1].rayTestInternal(m_sets[1].m_root, from, to, callback.m_rayDirectionInverse, callback.m_signs,
                            callback.m_lambda_max, aabbMin, aabbMax, m_rayTestStacks[0], leaves);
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
  const int moving = broadphase_.movingGroups();
  auto staticOnly = [&](int i) {
    const btBroadphaseProxy* proxy = m_nonStaticRigidBodies[i]->getBroadphaseProxy();
    return proxy && !(proxy->m_collisionFilterMask & moving);
  };
  for (int start = 0; start < n;) {
    const bool only = staticOnly(start);
    int end = start + 1;
    while (end < n && staticOnly(end) == only) ++end;
    broadphase_.staticTreeOnly = only;
    part(&m_nonStaticRigidBodies[start], end - start);
    start = end;
  }
  broadphase_.staticTreeOnly = false;
}

void SweepWorld::createPredictiveContacts(btScalar dt) {
  releasePredictiveContacts();
  inSweepStretches([&](btRigidBody** bodies, int count) { createPredictiveContactsInternal(bodies, count, dt); });
}

void SweepWorld::integrateTransforms(btScalar dt) {
  if (getApplySpeculativeContactRestitution()) {
    btDiscreteDynamicsWorld::integrateTransforms(dt);  // not used by the game: Bullet's own way
    return;
  }
  inSweepStretches([&](btRigidBody** bodies, int count) { integrateTransformsInternal(bodies, count, dt); });
}

}  // namespace furrow::physics_detail
