#pragma once
// Internal to the physics world: contacts of a sphere or a capsule with a box, worked out exactly.
//
// A sphere is a point and a capsule a segment, each grown by its radius; Bullet's box is a smaller box
// grown by its margin (rounded edges). Their closest points are those of the point or segment and the
// inner box, which a few lines find exactly, where Bullet's general convex test (GJK) iterates towards
// them: several thousand instructions a pair, and every chaser stands on the floor with two capsules.
//
// Only pairs that the solver never sees take this way (a trigger on either side, or two sides that
// cannot be pushed: static and kinematic), so no motion depends on the last bits of a point. What the
// contacts are made of stays as before: one closest point a step, added to Bullet's persistent
// manifold (created at the pair's first test, kept and refreshed as Bullet does), so enters, stays and
// exits are decided from the same distances. A segment that reaches into the inner box (a capsule sunk
// deeper than its radius) goes to Bullet's own test, which also finds a way out of such a pair.

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

namespace furrow::physics_detail {

/// The closest points of a segment from `a` to `b` (a point when they are equal) and the box of half
/// extents `half` centred at the origin, in the box's frame.
struct SegmentBoxClosest {
  btVector3 onSegment;
  btVector3 onBox;
  btScalar distanceSquared;
};
SegmentBoxClosest closestSegmentBox(const btVector3& a, const btVector3& b, const btVector3& half);

/// Bullet's collision algorithm for a sphere or capsule against a box (either way round), for pairs
/// without contact response.
class RoundBoxAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  RoundBoxAlgorithm(btPersistentManifold* shared, const btCollisionAlgorithmConstructionInfo& ci,
                    const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                    btConvexPenetrationDepthSolver* deepSolver);
  ~RoundBoxAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return btScalar(1);
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
  }

 private:
  /// Bullet's general test, as its convex pair algorithm runs it for these shapes.
  void generalTest(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                   const btDispatcherInfo& info, btManifoldResult* result);

  btPersistentManifold* manifold_;
  bool ownManifold_ = false;
  btConvexPenetrationDepthSolver* deepSolver_;
};

/// Makes a RoundBoxAlgorithm for pairs without contact response and hands the others to Bullet's
/// algorithm for the two shapes.
class RoundBoxCreateFunc final : public btCollisionAlgorithmCreateFunc {
 public:
  explicit RoundBoxCreateFunc(btCollisionAlgorithmCreateFunc* usual) : usual_(usual) {}
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1) override;

 private:
  btCollisionAlgorithmCreateFunc* usual_;
  btGjkEpaPenetrationDepthSolver deepSolver_;
};

/// The create functions of the four shape pairs (sphere or capsule first or second), registered with a
/// dispatcher; they must live as long as it does.
struct RoundBoxContacts {
  RoundBoxContacts(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config);

  RoundBoxCreateFunc sphereBox, boxSphere, capsuleBox, boxCapsule;
};

}  // namespace furrow::physics_detail
