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
//
// That tree holds a handful of walls and floors, and most sweeps of a step reach no wall at all. Before a
// body is swept, the bounds of its motion are compared with those of the few things in the trees it is
// swept through that its layers meet (itself aside). When it reaches none of them the sweep would find
// nothing, and the body takes the step as Bullet takes it for a sweep without a hit (no predictive
// contact; the whole motion).

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace furrow::physics_detail {

/// Bullet's broadphase, whose sweeps can be told to leave the tree of moving objects out.
class SweepBroadphase final : public btDbvtBroadphase {
 public:
  void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
               const btVector3& aabbMin, const btVector3& aabbMax) override;
  /// The collision groups (layer bits) of everything in the tree of moving objects.
  int movingGroups() const;
  /// Starts a pass of sweeps (the trees do not change during one).
  void startSweepPass() { reachableKnown_ = false; }
  /// Sweeps and rays look at the tree of objects that stay put only, until sweepEverything().
  void sweepStaticTreeOnly() { staticTreeOnly_ = true; }
  void sweepEverything() { staticTreeOnly_ = false; }
  /// True if the box from `lo` to `hi` overlaps an object other than `self` whose collision group is in
  /// `mask`, in the trees that sweeps look at now.
  bool reaches(int mask, const btBroadphaseProxy* self, const btVector3& lo, const btVector3& hi);

 private:
  struct Leaf {
    btDbvtVolume bounds;
    const btBroadphaseProxy* proxy;
  };
  void gatherReachable(int mask);

  bool staticTreeOnly_ = false;
  std::vector<Leaf> reachable_;  // the leaves in reachableMask_ of the trees swept through
  int reachableMask_ = 0;
  bool reachableKnown_ = false;  // reachable_ holds them for this pass and the trees swept through
  bool reachableStaticOnly_ = false;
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
  /// Runs `part(bodies, count)` over the bodies in their order, in stretches that are swept alike.
  template <class Part>
  void inSweepStretches(Part&& part);
  /// True if Bullet would sweep `body` this step (it is fast) and the sweep can meet nothing.
  bool sweepFindsNothing(btRigidBody& body, btScalar dt);

  SweepBroadphase& broadphase_;
};

}  // namespace furrow::physics_detail
