/*
 * Builds contacts between a round shape and a box from the closest points of a segment and the box
 * without its margin. RoundBoxContacts puts its create functions into the dispatcher, and these
 * choose the algorithm once per pair. At each test processCollision() moves the segment into the
 * box's frame, calls closestSegmentBox() and adds at most one point to the manifold, or hands over
 * to generalTest() when the segment touches the inner box.
 */
#include "platform/physics/round_box_contact.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <new>

namespace furrow::physics_detail {

namespace {

/// A segment that comes this close to the inner box is in deep: Bullet's test finds its way out.
constexpr btScalar kDeep = btScalar(1e-4);

// Adds up, axis by axis, how far the point lies outside. For p (3, 0, -2) and half (1, 1, 1) the
// excesses are 2, 0 and -1, which gives 5; a point inside gives 0.
btScalar squaredDistanceToBox(const btVector3& p, const btVector3& half) {
  btScalar sum = 0;
  for (int i = 0; i < 3; ++i) {
    const btScalar outside = p[i] - std::clamp(p[i], -half[i], half[i]);
    sum += outside * outside;
  }
  return sum;
}

}  // namespace

// Example: a (-4, 2, 0), b (4, 2, 0), half (2, 1, 1) gives cuts 0, 0.25, 0.75, 1. The first piece
// has its minimum at 0.25, point (-2, 2, 0), squared distance 1. The later pieces only equal that,
// so this point stays, with (-2, 1, 0) on the box.
SegmentBoxClosest closestSegmentBox(const btVector3& a, const btVector3& b, const btVector3& half) {
  // Along the segment the squared distance is a convex quadratic between the places where a coordinate
  // crosses a face's plane: find those, minimise each piece, keep the least.
  const btVector3 d = b - a;
  // Room for both ends and two face crossings on each of three axes.
  btScalar cuts[8] = {0, 1};
  int n = 2;
  for (int i = 0; i < 3; ++i) {
    // A coordinate that does not change crosses no face, and dividing by it would fail. For a
    // sphere all three are skipped, leaving the single piece from 0 to 1.
    if (d[i] == 0) continue;
    for (const btScalar face : {-half[i], half[i]}) {
      const btScalar t = (face - a[i]) / d[i];
      // The ends are already in the list, so only crossings strictly between them are added; 0
      // stays first and 1 last.
      if (!(t > 0 && t < 1)) continue;
      int at = n++;  // kept in order as they come (at most eight)
      for (; at > 0 && cuts[at - 1] > t; --at)
        cuts[at] = cuts[at - 1];
      cuts[at] = t;
    }
  }
  SegmentBoxClosest best{a, a, BT_LARGE_FLOAT};
  for (int k = 0; k + 1 < n; ++k) {
    const btScalar t0 = cuts[k], t1 = cuts[k + 1];
    // Crossing two planes at the same place, as at an edge, leaves an empty piece.
    if (t1 <= t0) continue;
    // No plane is crossed within a piece, so its middle tells the side for all of it.
    const btVector3 mid = a + d * ((t0 + t1) * btScalar(0.5));
    // On this piece each coordinate stays below, inside or above the box's span.
    btScalar num = 0, den = 0;
    for (int i = 0; i < 3; ++i) {
      const btScalar face = mid[i] > half[i] ? half[i] : mid[i] < -half[i] ? -half[i] : mid[i];
      if (face == mid[i]) continue;
      // Setting the derivative of the summed (a + t * d - face)² to zero gives t = num / den. Axes
      // within the box's span add no distance and are skipped. The result is clamped below because
      // the minimum may lie outside this piece.
      num -= (a[i] - face) * d[i];
      den += d[i] * d[i];
    }
    // Flat (the segment runs along the faces it is outside of): its middle stands for the piece.
    const btScalar t = den > 0 ? std::clamp(num / den, t0, t1) : (t0 + t1) * btScalar(0.5);
    const btVector3 p = a + d * t;
    const btScalar dist = squaredDistanceToBox(p, half);
    if (dist < best.distanceSquared) best = {p, p, dist};
  }
  // Until here onBox is only a copy of onSegment; clamping turns it into the nearest point of the
  // box.
  for (int i = 0; i < 3; ++i)
    best.onBox[i] = std::clamp(best.onSegment[i], -half[i], half[i]);
  return best;
}

RoundBoxAlgorithm::RoundBoxAlgorithm(btPersistentManifold* shared,
                                     const btCollisionAlgorithmConstructionInfo& ci,
                                     const btCollisionObjectWrapper* body0,
                                     const btCollisionObjectWrapper* body1,
                                     btConvexPenetrationDepthSolver* deepSolver)
    : btActivatingCollisionAlgorithm(ci, body0, body1), manifold_(shared), deepSolver_(deepSolver) {}

RoundBoxAlgorithm::~RoundBoxAlgorithm() {
  // Only a manifold obtained in processCollision() is given back; a shared one belongs to whoever
  // passed it in.
  if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void RoundBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                         const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                                         btManifoldResult* result) {
  // The manifold is made at the first test, as Bullet's convex algorithm does: the dispatcher's list of
  // manifolds (and so the solver's order of the others) stays as it was.
  if (!manifold_) {
    manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
    ownManifold_ = true;
  }
  result->setPersistentManifold(manifold_);

  const bool roundFirst = body0->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE;
  const btCollisionObjectWrapper* roundSide = roundFirst ? body0 : body1;
  const btCollisionObjectWrapper* boxSide = roundFirst ? body1 : body0;
  const auto* box = static_cast<const btBoxShape*>(boxSide->getCollisionShape());
  const auto* round = static_cast<const btConvexShape*>(roundSide->getCollisionShape());
  btVector3 axis(0, 0, 0);
  // A sphere leaves the axis at zero, so a and b coincide and the segment is a point.
  if (round->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    const auto* capsule = static_cast<const btCapsuleShape*>(round);
    axis[capsule->getUpAxis()] = capsule->getHalfHeight();
  }
  const btTransform& roundPlace = roundSide->getWorldTransform();
  const btTransform& boxPlace = boxSide->getWorldTransform();
  const btVector3 a = boxPlace.invXform(roundPlace(axis));
  const btVector3 b = boxPlace.invXform(roundPlace(-axis));
  const SegmentBoxClosest c = closestSegmentBox(a, b, box->getHalfExtentsWithoutMargin());
  // Also guards the division by core below: with almost no distance there is no usable direction.
  if (c.distanceSquared <= kDeep * kDeep) {
    generalTest(body0, body1, info, result);
  } else {
    const btScalar core = btSqrt(c.distanceSquared);
    const btScalar radius = round->getMargin(), boxMargin = box->getMargin();
    // Negative means overlap. With radius 0.5 and margin 0.04, a core distance of 0.6 leaves a gap
    // of 0.06, and 0.5 gives a depth of -0.04.
    const btScalar depth = core - radius - boxMargin;
    if (depth < manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold) {
      // Dividing by core makes the direction unit length; it is turned by the basis only, since a
      // direction must not be shifted by the box's position.
      const btVector3 outOfBox = boxPlace.getBasis() * ((c.onSegment - c.onBox) / core);
      // Bullet's normal points from the second object to the first; the point is on the second.
      if (roundFirst)
        result->addContactPoint(outOfBox, boxPlace(c.onBox) + outOfBox * boxMargin, depth);
      else
        result->addContactPoint(-outOfBox, boxPlace(c.onSegment) - outOfBox * radius, depth);
    }
  }
  if (ownManifold_) result->refreshContactPoints();
}

void RoundBoxAlgorithm::generalTest(const btCollisionObjectWrapper* body0,
                                    const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                                    btManifoldResult* result) {
  const auto* shape0 = static_cast<const btConvexShape*>(body0->getCollisionShape());
  const auto* shape1 = static_cast<const btConvexShape*>(body1->getCollisionShape());
  btVoronoiSimplexSolver simplex;
  btGjkPairDetector gjk(shape0, shape1, &simplex, deepSolver_);
  gjk.setMinkowskiA(shape0);
  gjk.setMinkowskiB(shape1);
  btGjkPairDetector::ClosestPointInput input;
  // The same limit as in the exact path, but measured between the shapes without margins, so both
  // margins are added.
  const btScalar reach = shape0->getMargin() + shape1->getMargin() +
                         manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
  input.m_maximumDistanceSquared = reach * reach;
  input.m_transformA = body0->getWorldTransform();
  input.m_transformB = body1->getWorldTransform();
  gjk.getClosestPoints(input, *result, info.m_debugDraw);
}

btCollisionAlgorithm* RoundBoxCreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                   const btCollisionObjectWrapper* body0,
                                                                   const btCollisionObjectWrapper* body1) {
  btDispatcher& dispatcher = *ci.m_dispatcher1;
  // Decided when the algorithm is created, not at each test, so an existing algorithm keeps its
  // kind even if the pair's need for response changes.
  if (dispatcher.needsResponse(body0->getCollisionObject(), body1->getCollisionObject()))
    return usual_->CreateCollisionAlgorithm(ci, body0, body1);
  // The dispatcher supplies the memory and later takes it back, hence placement new. The algorithm
  // keeps a pointer to deepSolver_, so this object must outlive it.
  void* memory = dispatcher.allocateCollisionAlgorithm(sizeof(RoundBoxAlgorithm));
  return new (memory) RoundBoxAlgorithm(ci.m_manifold, ci, body0, body1, &deepSolver_);
}

// The usual functions come from the configuration, not the dispatcher, so none of the wrappers can
// end up wrapping itself. The dispatcher stores the members' addresses, so this object must stay
// where it was built.
RoundBoxContacts::RoundBoxContacts(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config)
    : sphereBox(config.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE)),
      boxSphere(config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE)),
      capsuleBox(config.getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE)),
      boxCapsule(config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE)) {
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
  dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxCapsule);
}

}  // namespace furrow::physics_detail
