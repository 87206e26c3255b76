#pragma once
// Internal to the physics world: which pairs of colliders are in contact, the enter and exit events that
// follow from one step to the next, and their delivery to components (physics_world.h has the rules).
//
// Each step the world feeds every touching contact point of Bullet's manifolds; the points are sorted by
// pair key (the two colliders' incarnations) and merged with the sorted list of pairs in contact after
// the previous step. Pairs on one side only are exits or enters. Keys grow with the time a collider joined
// the world, so the order never depends on Bullet's internal order.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/contact.h"
#include "platform/physics/physics_records.h"

namespace furrow::physics_detail {

class ContactTracker {
 public:
  /// A new contact needs a point at most this far apart (units); an existing one lasts while a point is at
  /// most kKeepDistance apart. The gap between them keeps resting contacts from flickering.
  static constexpr float kEnterDistance = 0.005f;
  static constexpr float kKeepDistance = 0.02f;

  /// Starts collecting the points of a step.
  void beginStep() { points_.clear(); }
  /// One contact point between `a` and `b` (the colliders of Bullet's body0 and body1 of the manifold).
  void addPoint(ColliderRecord* a, ColliderRecord* b, const btManifoldPoint& p);
  /// Compares the collected points with the previous contacts and delivers the events.
  void finishStep();

  /// `r` is leaving the world: its contacts end now, their exits wait for the next delivery.
  void colliderLeaving(ColliderRecord& r);
  /// True while events are being delivered (colliders leaving then are freed after the delivery).
  bool delivering() const { return delivering_; }
  /// Pairs in contact.
  std::size_t contactCount() const { return current_.size(); }
  /// Forgets everything (the world is going away).
  void clear();

 private:
  struct Point {
    std::uint64_t key;
    ColliderRecord* a;  // the lower side of the pair
    ColliderRecord* b;
    btVector3 onA, onB, normalOutOfB;
    float distance;
  };
  struct Pair {
    std::uint64_t key;
    ColliderRecord* a;
    ColliderRecord* b;
    bool trigger;
  };
  /// One side of an event, captured when the event arises.
  struct Side {
    ComponentRefBase collider;
    EntityRef entity;      // the collider's entity
    EntityRef bodyEntity;  // the body's entity when that is another one
    std::string entityTag, bodyTag;
    int entityLayer = 0, bodyLayer = 0;
    bool reachEntity = true, reachBodyEntity = true;
    Vec3 velocity{0.f};
  };
  struct Event {
    bool enter;
    bool trigger;
    std::uint64_t key;
    Side a, b;
    ColliderRecord* ra = nullptr;  // enters: both must still be in the world when delivered
    ColliderRecord* rb = nullptr;
    std::vector<ContactPoint> contacts;  // seen from a: points on b, normals out of b
  };

  static Side sideOf(const ColliderRecord& r, bool leaving);
  Event makeEvent(bool enter, const Pair& pair) const;
  void addContacts(Event& e, std::size_t first, std::size_t last) const;
  void deliver(const Event& e);
  void deliverTo(const Event& e, const Side& self, const Side& other, bool selfIsA);
  void callHooks(Entity* receiver, const Event& e, const TriggerEvent* t, const CollisionEvent* c);

  std::vector<Point> points_;
  std::vector<Pair> current_;  // sorted by key
  std::vector<Pair> kept_;
  std::vector<Event> leaving_;  // exits of colliders that left the world
  std::vector<Event> events_;   // this delivery
  std::vector<Ref<Component>> receivers_;
  bool delivering_ = false;
};

}  // namespace furrow::physics_detail
