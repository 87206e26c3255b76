/*
 * Carries an agent's orders to its crowd agent and reads its progress back. The orders live in the
 * component, while the record links it to a surface's crowd; most calls first go through
 * attached(), which joins a surface on demand and gives null when there is none. A target request
 * starts a path search, so pathPending(), hasPath() and remainingDistance() follow the crowd's
 * target state. A velocity set while stopped replaces that target, and manualVelocity marks this
 * mode until walking resumes or the path is reset.
 */
#include "platform/nav/nav_agent.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/field_visitor.h"
#include "platform/nav/nav_records.h"
#include "platform/nav/nav_world.h"

namespace furrow {

using nav_detail::AgentRecord;

namespace {

// The crowd passes through these states between a target request and a known path; a failed
// request is not pending.
bool pending(const dtCrowdAgent& ag) {
  return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

/// Length of the corridor's straight path from the agent to its end.
float pathLength(const AgentRecord& r) {
  constexpr int kMaxCorners = 32;
  float verts[kMaxCorners * 3];
  unsigned char flags[kMaxCorners];
  dtPolyRef polys[kMaxCorners];
  dtCrowdAgent& ag = r.crowdAgent();
  dtCrowd& crowd = *r.surface->crowd;
  // Gives the corners ahead of the agent, not its own position, so the sum below starts at npos.
  const int n = ag.corridor.findCorners(verts, flags, polys, kMaxCorners, r.surface->query.get(),
                                        crowd.getFilter(ag.params.queryFilterType));
  float length = 0.f;
  const float* from = ag.npos;
  for (int i = 0; i < n; ++i) {
    // Adds one leg at a time: corners 3 and then 4 units apart along the way give 7.
    length += dtVdist(from, &verts[i * 3]);
    from = &verts[i * 3];
  }
  // A path with more corners than were asked for: the rest in a straight line.
  if (n == kMaxCorners && !(flags[n - 1] & DT_STRAIGHTPATH_END))
    length += dtVdist(from, ag.corridor.getTarget());
  return length;
}

}  // namespace

// Finds the agent's record, attaching it to a surface if it has none yet. Even a const query such
// as isOnNavMesh() can thus attach the agent, which is why the const is cast away.
AgentRecord* NavAgent::attached() const {
  if (!world_.ptr || !record_.ptr) return nullptr;
  if (record_.ptr->surface) return record_.ptr;
  return world_.ptr->attach(*const_cast<NavAgent*>(this));
}

bool NavAgent::setDestination(const Vec3& target) {
  AgentRecord* r = attached();
  // The orders are written only after the request succeeds, so a refused target leaves the
  // previous destination in place.
  if (!r || !nav_detail::requestDestination(*r, target)) return false;
  orders_.hasDestination = true;
  orders_.destination = target;
  return true;
}

Vec3 NavAgent::destination() const {
  return orders_.hasDestination ? orders_.destination : transform().position();
}

bool NavAgent::isStopped() const {
  return orders_.stopped;
}

void NavAgent::setStopped(bool stopped) {
  // Repeating the current state does nothing, so setStopped(true) does not end a push already
  // under way.
  if (orders_.stopped == stopped) return;
  orders_.stopped = stopped;
  AgentRecord* r = attached();
  // Only a push by hand needs repair here. Otherwise the crowd still has its target, and changing
  // the flag is enough.
  if (stopped || !r || !r->manualVelocity) return;
  // Walking on after a push by hand: back to the destination, if any.
  r->manualVelocity = false;
  // The velocity request replaced the crowd's move target, so the destination has to be requested
  // again. If that fails, it is forgotten, so that orders and crowd agree.
  if (!orders_.hasDestination || !nav_detail::requestDestination(*r, orders_.destination)) {
    orders_.hasDestination = false;
    r->surface->crowd->resetMoveTarget(r->crowdIndex);
  }
}

Vec3 NavAgent::velocity() const {
  AgentRecord* r = attached();
  if (!r) return Vec3(0.f);
  const dtCrowdAgent& ag = r->crowdAgent();
  return Vec3(ag.vel[0], 0.f, ag.vel[2]);
}

void NavAgent::setVelocity(const Vec3& v) {
  AgentRecord* r = attached();
  if (!r) return;
  dtCrowdAgent& ag = r->crowdAgent();
  const float flat[3] = {v.x, 0.f, v.z};
  // Changes the current velocity only. A walking agent keeps its target and steers back to its
  // path from here.
  dtVcopy(ag.vel, flat);
  if (!orders_.stopped) return;
  // Stopped: keep exactly this velocity until told otherwise.
  r->manualVelocity = true;
  r->surface->crowd->requestMoveVelocity(r->crowdIndex, flat);
}

// During a push by hand the crowd follows a velocity, not a path request, so nothing counts as
// pending.
bool NavAgent::pathPending() const {
  AgentRecord* r = attached();
  return r && orders_.hasDestination && !r->manualVelocity && pending(r->crowdAgent());
}

bool NavAgent::hasPath() const {
  AgentRecord* r = attached();
  if (!r || !orders_.hasDestination) return false;
  // In velocity mode the crowd's target state is no longer VALID, so the record's own note of a
  // found path answers instead.
  if (r->manualVelocity) return r->pathFound;
  return r->crowdAgent().targetState == DT_CROWDAGENT_TARGET_VALID;
}

float NavAgent::remainingDistance() const {
  AgentRecord* r = attached();
  if (!r || !orders_.hasDestination) return 0.f;
  // Pending is tested before hasPath(), which is also false at that time and would report 0, as if
  // the agent had arrived.
  if (pathPending()) return kUnknownDistance;
  if (!hasPath()) return 0.f;
  if (r->manualVelocity) {
    const dtCrowdAgent& ag = r->crowdAgent();
    // A straight line to the destination, not the length along the mesh as in the walking case.
    return glm::distance(Vec3(ag.npos[0], ag.npos[1], ag.npos[2]), orders_.destination);
  }
  return pathLength(*r);
}

void NavAgent::resetPath() {
  // Cleared before attaching, so the destination is forgotten even when the agent is on no mesh.
  orders_.hasDestination = false;
  AgentRecord* r = attached();
  if (!r) return;
  r->manualVelocity = false;
  r->pathFound = false;
  r->surface->crowd->resetMoveTarget(r->crowdIndex);
}

bool NavAgent::warp(const Vec3& position) {
  return world_.ptr && world_.ptr->warp(*this, position);
}

bool NavAgent::isOnNavMesh() const {
  return attached() != nullptr;
}

void NavAgent::onEnable() {
  // Without a navigation world the agent stays unattached, and its queries return their empty
  // answers.
  if (NavWorld* w = engine().service<NavWorld>()) w->addAgent(*this);
}

void NavAgent::onDisable() {
  if (world_.ptr) world_.ptr->removeAgent(*this);
}

void NavAgent::visitFields(FieldVisitor& v) {
  v.field("speed", speed);
  v.field("acceleration", acceleration);
  v.field("angularSpeed", angularSpeed);
  v.field("stoppingDistance", stoppingDistance);
  v.field("updateRotation", updateRotation);
  v.field("radius", radius);
  v.field("height", height);
  v.field("baseOffset", baseOffset);
  v.field("obstacleAvoidance", obstacleAvoidance);
  // Run-time state for dumps; reading it needs a world, copies and prototypes show the orders only.
  Vec3 dest = orders_.hasDestination ? orders_.destination : Vec3(0.f);
  bool hasDestination = orders_.hasDestination;
  bool stopped = orders_.stopped;
  v.state("hasDestination", hasDestination);
  v.state("destination", dest);
  v.state("isStopped", stopped);
  // Tests the record directly instead of calling attached(), so that a dump does not attach an
  // agent as a side effect.
  if (record_.ptr && record_.ptr->surface) {
    Vec3 vel = velocity();
    bool path = hasPath();
    float remaining = remainingDistance();
    // The infinite distance of a pending path is written as -1, a finite number that no real
    // distance can equal.
    if (std::isinf(remaining)) remaining = -1.f;
    v.state("velocity", vel);
    v.state("hasPath", path);
    v.state("remainingDistance", remaining);
  }
}

std::string NavAgent::validate() const {
  if (speed < 0.f || acceleration < 0.f || angularSpeed < 0.f)
    return "speed, acceleration and angularSpeed must not be negative";
  if (stoppingDistance < 0.f) return "stoppingDistance must not be negative";
  // Written as "not above 0" so that NaN is refused too.
  if (!(radius > 0.f) || !(height > 0.f)) return "radius and height must be above 0";
  return {};
}

}  // namespace furrow
