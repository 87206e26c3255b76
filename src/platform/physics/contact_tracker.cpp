/*
 * Turns the contact points of each physics step into enter and exit events and calls the hooks of
 * the entities involved. Points come in through addPoint; finishStep then groups them by pair,
 * compares them with the pairs that touched before, and delivers the differences. A collider that
 * leaves the world goes through colliderLeaving, whose exits wait for the next finishStep. Events
 * carry copies of what hooks are told about each side, so an exit can still be told after its
 * collider has gone.
 */
#include "platform/physics/contact_tracker.h"

#include <algorithm>

#include "platform/core/entity.h"

namespace furrow::physics_detail {

namespace {

// The first record's number fills the upper half, so 3 and 7 give 0x0000000300000007. Swapped
// arguments give another key, which is why addPoint puts the smaller number first.
std::uint64_t pairKey(const ColliderRecord& a, const ColliderRecord& b) {
  return std::uint64_t(a.incarnation) << 32 | b.incarnation;
}

bool isTriggerPair(const ColliderRecord& a, const ColliderRecord& b) {
  return a.collider->isTrigger() || b.collider->isTrigger();
}

bool stillThere(const Entity* e) {
  return e && e->activeInHierarchy() && !e->isDestroyPending();
}

}  // namespace

void ContactTracker::addPoint(ColliderRecord* a, ColliderRecord* b, const btManifoldPoint& p) {
  if (p.getDistance() > kKeepDistance || a == b) return;
  // Whichever way round the pair is reported, it gets one key. Swapping the sides also swaps the
  // surface points and turns the normal, so that it still points out of the second collider.
  if (a->incarnation < b->incarnation)
    points_.push_back({pairKey(*a, *b), a, b, p.m_positionWorldOnA, p.m_positionWorldOnB, p.m_normalWorldOnB,
                       p.getDistance()});
  else
    points_.push_back({pairKey(*b, *a), b, a, p.m_positionWorldOnB, p.m_positionWorldOnA, -p.m_normalWorldOnB,
                       p.getDistance()});
}

ContactTracker::Side ContactTracker::sideOf(const ColliderRecord& r, bool leaving) {
  Side s;
  Entity& e = r.collider->entity();
  s.collider = ComponentRefBase(r.collider);
  s.entity = EntityRef(&e);
  s.entityTag = e.tag();
  s.entityLayer = e.layer();
  s.bodyTag = s.entityTag;
  s.bodyLayer = s.entityLayer;
  if (r.body) {
    Entity& be = r.body->body->entity();
    // With the body on the collider's own entity, bodyEntity stays empty and deliverTo calls that
    // entity's hooks once, not twice.
    if (&be != &e) {
      s.bodyEntity = EntityRef(&be);
      s.bodyTag = be.tag();
      s.bodyLayer = be.layer();
      s.reachBodyEntity = !leaving || stillThere(&be);
    }
    s.velocity = r.body->stepVelocity;
  } else {
    s.velocity = r.velocity;
  }
  // A side that leaves with its entity inactive hears nothing: if that entity is active again by the time
  // of the delivery (a pooled object re-used), the exit belongs to its earlier life.
  s.reachEntity = !leaving || stillThere(&e);
  return s;
}

ContactTracker::Event ContactTracker::makeEvent(bool enter, const Pair& pair) const {
  Event e;
  e.enter = enter;
  e.trigger = pair.trigger;
  e.key = pair.key;
  // Both sides count as staying: these colliders began to touch or moved apart, and neither left
  // the world.
  e.a = sideOf(*pair.a, false);
  e.b = sideOf(*pair.b, false);
  // An enter keeps its records so that finishStep can see whether a hook removed one of them
  // before its turn.
  if (enter) {
    e.ra = pair.a;
    e.rb = pair.b;
  }
  return e;
}

void ContactTracker::addContacts(Event& e, std::size_t first, std::size_t last) const {
  for (std::size_t i = first; i < last; ++i) {
    const Point& p = points_[i];
    if (p.distance > kKeepDistance) continue;
    e.contacts.push_back({toVec(p.onB), toVec(p.normalOutOfB), p.distance});
  }
  // The points come sorted deepest first, so that "the first contact point" is the most telling one.
}

// Events go out in the order stored exits, exits found by this step, enters, so a collider passing
// from one neighbour to another in one step hears the exit first.
void ContactTracker::finishStep() {
  std::sort(points_.begin(), points_.end(), [](const Point& x, const Point& y) {
    return x.key != y.key ? x.key < y.key : x.distance < y.distance;
  });
  events_.clear();
  for (Event& e : leaving_)
    events_.push_back(std::move(e));
  leaving_.clear();

  // Merge the sorted points (grouped by pair) with the sorted contacts of the previous step.
  kept_.clear();
  std::vector<Event> enters;
  std::size_t c = 0, i = 0;
  while (c < current_.size() || i < points_.size()) {
    // Once the points run out, the largest key stands in, so the pairs still left in current_
    // compare as smaller and exit.
    const std::uint64_t key = i < points_.size() ? points_[i].key : ~std::uint64_t(0);
    std::size_t end = i;
    float nearest = 1e30f;
    while (end < points_.size() && points_[end].key == key)
      nearest = std::min(nearest, points_[end++].distance);
    // Both lists are in key order, so a smaller old key has no point in this step. With old pairs
    // 5 and 9 and points for 5 and 12, pair 5 stays, 9 exits and 12 may enter.
    if (c < current_.size() && current_[c].key < key) {
      events_.push_back(makeEvent(false, current_[c++]));
      continue;
    }
    // A pair that already touches stays on any point addPoint let through (kKeepDistance); a new
    // one must come within kEnterDistance.
    if (c < current_.size() && current_[c].key == key) {
      kept_.push_back(current_[c++]);
    } else if (nearest <= kEnterDistance) {
      // Trigger or solid is settled at the enter and stored with the pair, so its exit is of the
      // same kind.
      const Pair pair{key, points_[i].a, points_[i].b, isTriggerPair(*points_[i].a, *points_[i].b)};
      enters.push_back(makeEvent(true, pair));
      if (!pair.trigger) addContacts(enters.back(), i, end);
    }
    i = end;
  }
  // New pairs are not in current_ yet; each joins when its turn to be delivered comes.
  current_.swap(kept_);
  for (Event& e : enters)
    events_.push_back(std::move(e));

  delivering_ = true;
  for (const Event& e : events_) {
    if (e.enter) {
      // An earlier hook in this loop removed a collider: the enter is dropped, and as the pair
      // never joined current_, no exit follows.
      if (e.ra->removed || e.rb->removed) continue;
      // Joins before the hooks run, so that colliderLeaving finds the pair if one of them removes
      // a collider.
      current_.push_back({e.key, e.ra, e.rb, e.trigger});
    }
    deliver(e);
  }
  delivering_ = false;
  events_.clear();
  // The new pairs were appended behind the kept ones; the next merge needs key order.
  std::sort(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
}

void ContactTracker::colliderLeaving(ColliderRecord& r) {
  for (std::size_t i = 0; i < current_.size();) {
    Pair& p = current_[i];
    if (p.a != &r && p.b != &r) {
      ++i;
      continue;
    }
    Event e;
    e.enter = false;
    e.trigger = p.trigger;
    e.key = p.key;
    // The sides are recorded now, while both colliders can still be read; only the side that
    // leaves is tested for being still there.
    e.a = sideOf(*p.a, p.a == &r);
    e.b = sideOf(*p.b, p.b == &r);
    leaving_.push_back(std::move(e));
    current_.erase(current_.begin() + std::ptrdiff_t(i));
  }
}

// Forgets pairs and waiting events alike, without telling anyone of an exit.
void ContactTracker::clear() {
  points_.clear();
  current_.clear();
  leaving_.clear();
  events_.clear();
}

void ContactTracker::deliver(const Event& e) {
  deliverTo(e, e.a, e.b, true);
  deliverTo(e, e.b, e.a, false);
}

void ContactTracker::deliverTo(const Event& e, const Side& self, const Side& other, bool selfIsA) {
  TriggerEvent t;
  CollisionEvent c;
  t.thisCollider = self.collider;
  c.thisCollider = self.collider;
  if (e.trigger) {
    t.otherCollider = other.collider;
    t.other = other.entity;
    t.otherTag = other.entityTag.c_str();
    t.otherLayer = other.entityLayer;
  } else {
    c.otherCollider = other.collider;
    const bool viaBody = bool(other.bodyEntity);
    // A collision names the body's entity as the other party when the body sits elsewhere, while a
    // trigger event names the collider's own entity.
    c.other = viaBody ? other.bodyEntity : other.entity;
    c.otherTag = viaBody ? other.bodyTag.c_str() : other.entityTag.c_str();
    c.otherLayer = viaBody ? other.bodyLayer : other.entityLayer;
    // Each side sees the other's motion reversed: at 3 and 1 along X, one is told 2 and the other
    // -2.
    c.relativeVelocity = self.velocity - other.velocity;
    c.contacts = e.contacts;
    if (!selfIsA)
      for (ContactPoint& p : c.contacts) {
        // Seen from b: the point on a's surface, the normal out of a.
        p.point += p.normal * p.separation;
        // Turned after the point has moved, since the move needs the old normal: point y = 0,
        // normal up and separation -0.1 become y = -0.1, normal down.
        p.normal = -p.normal;
      }
  }
  if (self.reachEntity) callHooks(self.entity.get(), e, &t, &c);
  if (self.bodyEntity && self.reachBodyEntity) callHooks(self.bodyEntity.get(), e, &t, &c);
}

void ContactTracker::callHooks(Entity* receiver, const Event& e, const TriggerEvent* t,
                               const CollisionEvent* c) {
  // Checked again at the call, because an earlier hook may have destroyed or deactivated the
  // receiver since the event was made.
  if (!stillThere(receiver)) return;
  // Hooks may add or remove components: hold handles, re-check each before its call.
  receivers_.clear();
  for (const auto& comp : receiver->components())
    receivers_.emplace_back(comp.get());
  for (const Ref<Component>& ref : receivers_) {
    Component* comp = ref.get();
    if (!comp || !comp->isActiveAndEnabled()) continue;
    if (e.trigger)
      e.enter ? comp->onTriggerEnter(*t) : comp->onTriggerExit(*t);
    else
      e.enter ? comp->onCollisionEnter(*c) : comp->onCollisionExit(*c);
  }
}

}  // namespace furrow::physics_detail
