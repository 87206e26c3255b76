#pragma once
// Internal to the physics world: its state, shared by physics_world.cpp (the public side: set-up, queries,
// the step, the components' entry points) and physics_objects.cpp (the Bullet objects of the records and
// how they follow their entities).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/contact_tracker.h"
#include "platform/physics/layer_matrix.h"
#include "platform/physics/physics_records.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/round_box_contact.h"
#include "platform/physics/sweep_world.h"

namespace furrow {

namespace physics_detail {

/// Pairs meet when their layers meet (Bullet's group and mask bits carry the layer and its row of the
/// collision matrix), unless both are static or both belong to one body.
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;  // the layers do not meet
    const ObjectTag& a = tagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const ObjectTag& b = tagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    return a.owner != b.owner;  // not both static, nor two parts of one body
  }
};

}  // namespace physics_detail

struct PhysicsWorld::Impl {
  explicit Impl(Engine& e);

  Engine& engine;
  LayerMatrix matrix;
  physics_detail::PairFilter filter;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  physics_detail::RoundBoxContacts roundBoxContacts;
  physics_detail::SweepBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  physics_detail::SweepWorld world;
  std::vector<std::unique_ptr<physics_detail::ColliderRecord>> colliders;
  std::vector<std::unique_ptr<physics_detail::BodyRecord>> bodies;
  std::vector<std::unique_ptr<physics_detail::ColliderRecord>> leftDuringDelivery;
  physics_detail::ContactTracker tracker;
  std::uint32_t nextIncarnation = 1;
  bool aabbsStale = false;

  // --- records ---
  physics_detail::BodyRecord* bodyFor(const Collider& c, const physics_detail::BodyRecord* except) const;
  void attach(physics_detail::ColliderRecord& r, physics_detail::BodyRecord* body, bool rebuild = true);
  void detach(physics_detail::ColliderRecord& r, bool rebuild = true);
  void makeOwnObject(physics_detail::ColliderRecord& r);
  void removeOwnObject(physics_detail::ColliderRecord& r);
  void rebuildBody(physics_detail::BodyRecord& b);
  void reattachAfterBodyLeaves(physics_detail::ColliderRecord& r, const physics_detail::BodyRecord* leaving);
  void refreshLayer(btCollisionObject& o, physics_detail::ObjectTag& tag, int layer);
  int groupOf(int layer) const { return int(layers::mask(layer)); }
  int maskOf(int layer) const { return int(matrix.row(layer)); }
  void freeCollider(std::unique_ptr<physics_detail::ColliderRecord> r);

  // --- the step ---
  void syncIn(float dt, bool forQueries);
  void writeBack();
  /// Sets the world position of a dynamic body's entity during the write-back.
  void placeAt(Transform& tr, const Vec3& position);
  struct ParentInverse {
    const Entity* parent;
    bool still;  // nothing moves it during the write-back: worldToLocal stays right
    Mat4 worldToLocal;
  };
  std::vector<ParentInverse> parentsInverted;  // of this write-back
  void collectContacts();
  void freshenAabbs();
};

}  // namespace furrow
