#pragma once
// Internal to the physics world: Bullet's world and broadphase with cheaper continuous-collision sweeps.
//
// A fast body is swept through the broadphase twice a step (for its predictive contacts, then to clamp
// its motion). Bullet's broadphase keeps two trees: one of what moved lately (every awake body, every
// trigger riding on one, a static collider for a step or two after it moved) and one of what stays put.
// A thrown weapon meets only walls, and nothing in the tree of moving things is a wall almost all the
// time, yet each sweep walked that tree too, through hundreds of bodies and triggers it cannot hit. Here
// a body whose layers meet none of the layers in the moving tree is swept through the other tree only.
// The result is the same (everything left out would have been filtered out by its layers), so bounces,
// contacts and their order are unchanged.

#include <btBulletDynamicsCommon.h>

namespace furrow::physics_detail {

/// Bullet's broadphase, whose sweeps can be told to leave the tree of moving objects out.
class SweepBroadphase final : public btDbvtBroadphase {
 public:
  void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
               const btVector3& aabbMin, const btVector3& aabbMax) override;
  /// The collision groups (layer bits) of everything in the tree of moving objects.
  int movingGroups() const;
  /// While set, sweeps and rays look at the tree of objects that stay put only.
  bool staticTreeOnly = false;
};

/// Bullet's world, sweeping each fast body only through the trees that hold something it can meet.
class SweepWorld final : public btDiscreteDynamicsWorld {
 public:
  SweepWorld(btDispatcher* dispatcher, SweepBroadphase* broadphase, btConstraintSolver* solver,
             btCollisionConfiguration* config)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), broadphase_(*broadphase) {}

 protected:
  void createPredictiveContacts(btScalar dt) override;
  void integrateTransforms(btScalar dt) override;

 private:
  /// Runs `part` over the bodies in their order, in stretches that are swept alike.
  template <class Part>
  void inSweepStretches(Part&& part);

  SweepBroadphase& broadphase_;
};

}  // namespace furrow::physics_detail
