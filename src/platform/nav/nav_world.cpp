// The navigation world on Recast and DetourCrowd. Each enabled surface has a record with its mesh, query
// and crowd; each enabled agent has a record that joins a crowd while it stands on that surface's mesh.
// DetourCrowd has no stopping distance and no arrival: the agent's top speed is capped every step so that
// braking at its acceleration brings it to rest at its stopping distance.

#include "platform/nav/nav_world.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/pose.h"
#include "platform/nav/nav_mesh_builder.h"
#include "platform/nav/nav_mesh_cache.h"
#include "platform/nav/nav_records.h"
#include "platform/physics/box_collider.h"

namespace furrow {

using nav_detail::Access;
using nav_detail::AgentRecord;
using nav_detail::SurfaceRecord;

namespace {

/// Within this of its stop the agent counts as arrived and halts (units).
constexpr float kArrival = 0.02f;
/// A move of an agent's entity by game code farther than this is a warp, not a walk (units).
constexpr float kWarpDistance = 4.f;
constexpr int kQueryNodes = 2048;
constexpr float kMaxAgentRadius = 2.f;
/// Half size of the box a nearest-polygon search tries first (units).
constexpr float kNearBox = 0.5f;

float horizontalDistance(const float* a, const float* b) {
  return std::hypot(a[0] - b[0], a[2] - b[2]);
}

/// Moves the agent along the mesh surface towards `target` (it slides along edges, never leaves the mesh).
void moveAlongMesh(AgentRecord& r, const Vec3& target) {
  dtCrowdAgent& ag = r.crowdAgent();
  const float t[3] = {target.x, target.y, target.z};
  ag.corridor.movePosition(t, r.surface->query.get(), r.surface->crowd->getFilter(ag.params.queryFilterType));
  dtVcopy(ag.npos, ag.corridor.getPos());
}

/// How the agent may move in this step.
struct Motion {
  float topSpeed = 0.f;
  bool finalApproach = false;  ///< near its stop: no steering around others, which would slow the arrival
};

/// The agent's speed, none while stopped or arrived, and no more than lets it brake to rest at its
/// stopping distance.
Motion motionFor(const AgentRecord& r) {
  const NavAgent& a = *r.agent;
  const dtCrowdAgent& ag = r.crowdAgent();
  Motion m{std::max(0.f, a.speed), false};
  if (a.isStopped() && !r.manualVelocity) return {0.f, true};
  if (ag.targetState != DT_CROWDAGENT_TARGET_VALID) return m;
  // Detour drops the last corner once the agent is on it.
  if (ag.ncorners == 0) return {0.f, true};
  if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return m;
  float left = horizontalDistance(ag.npos, ag.cornerVerts);
  for (int i = 1; i < ag.ncorners; ++i)
    left += horizontalDistance(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
  left -= std::max(0.f, a.stoppingDistance);
  if (left <= kArrival) return {0.f, true};
  m.topSpeed = std::min(m.topSpeed, std::sqrt(2.f * std::max(a.acceleration, 1e-3f) * left));
  m.finalApproach = left < 2.f * ag.params.radius;
  // Within two radii of the end DetourCrowd scales its speed down in proportion to the distance, which
  // would make the agent creep in: undo that on the final approach (where nothing else uses the top
  // speed), the braking above already slows it down.
  const float slowDown = 2.f * ag.params.radius;
  const float toEnd = horizontalDistance(ag.npos, &ag.cornerVerts[(ag.ncorners - 1) * 3]);
  if (m.finalApproach && toEnd < slowDown) m.topSpeed *= slowDown / std::max(toEnd, 1e-3f);
  return m;
}

dtCrowdAgentParams paramsFor(const AgentRecord& r, const Motion& m) {
  const NavAgent& a = *r.agent;
  dtCrowdAgentParams p{};
  p.radius = std::clamp(a.radius, 0.01f, kMaxAgentRadius);
  p.height = std::max(a.height, 0.01f);
  p.maxAcceleration = std::max(a.acceleration, 0.f);
  p.maxSpeed = m.topSpeed;
  p.collisionQueryRange = p.radius * 12.f;
  p.pathOptimizationRange = p.radius * 30.f;
  p.separationWeight = 2.f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  // A velocity set by hand is kept exactly, and an agent at its stop stays: no steering around others.
  if (!r.manualVelocity && !m.finalApproach && m.topSpeed > 0.f) {
    p.updateFlags |= DT_CROWD_SEPARATION;
    if (a.obstacleAvoidance) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  }
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  return p;
}

/// Turns `e` about the vertical axis towards `direction` by at most `maxDegrees`.
void turnTowards(Entity& e, const Vec3& direction, float maxDegrees) {
  Transform& t = e.transform();
  const Vec3 euler = t.eulerAngles();
  const float want = glm::degrees(std::atan2(direction.x, direction.z));
  float delta = std::remainder(want - euler.y, 360.f);
  delta = std::clamp(delta, -maxDegrees, maxDegrees);
  if (delta != 0.f) t.setEulerAngles(Vec3(euler.x, euler.y + delta, euler.z));
}

}  // namespace

bool nav_detail::requestDestination(AgentRecord& r, const Vec3& target) {
  dtCrowd& crowd = *r.surface->crowd;
  const float p[3] = {target.x, target.y, target.z};
  const float ext[3] = {kSearchHalfWidth, std::max(kSearchHalfWidth, r.agent->height), kSearchHalfWidth};
  dtPolyRef ref = 0;
  float nearest[3];
  crowd.getNavMeshQuery()->findNearestPoly(p, ext, crowd.getFilter(0), &ref, nearest);
  if (!ref) return false;  // off the mesh: Detour reports success with no polygon
  r.manualVelocity = false;
  r.pathFound = false;
  return crowd.requestMoveTarget(r.crowdIndex, ref, nearest);
}

/// The polygon nearest a point over every built surface (see NavWorld::Impl::nearest).
struct NearestPoly {
  SurfaceRecord* surface = nullptr;
  dtPolyRef ref = 0;
  float point[3] = {0, 0, 0};
  float distance = 1e30f;
};

struct NavWorld::Impl {
  explicit Impl(Engine& e) : engine(e) {}
  Engine& engine;
  std::vector<std::unique_ptr<SurfaceRecord>> surfaces;
  std::vector<std::unique_ptr<AgentRecord>> agents;
  nav_detail::NavMeshCache meshes;
  /// Counts changes of the built meshes: a remembered search holds while it stays the same.
  unsigned long long meshGeneration = 0;
  /// The last search made with the crowds' filter: the built-in player asks from the same spot many
  /// times in a row.
  struct LastSearch {
    Vec3 point{0.f}, halfExtents{0.f};
    unsigned long long generation = ~0ull;
    NearestPoly found;
  };
  mutable LastSearch last;

  /// The mesh point nearest `point` over every built surface, searched within the box of half size
  /// `halfExtents` around it and no farther than `maxDistance` (straight-line); on polygons `filter`
  /// passes, or the surface crowd's own filter when it is null. Of equally near points the first
  /// surface's wins. Nothing found: `surface` is null.
  NearestPoly nearest(const Vec3& point, const Vec3& halfExtents, const dtQueryFilter* filter = nullptr,
                      float maxDistance = 1e30f) const;

  bool build(SurfaceRecord& s);
  void buildWaiting();
  void detach(AgentRecord& r);
  bool place(AgentRecord& r, const Vec3& position);
  void beforeCrowd(AgentRecord& r, float dt);
  void afterCrowd(AgentRecord& r, float dt);
};

NearestPoly NavWorld::Impl::nearest(const Vec3& point, const Vec3& halfExtents, const dtQueryFilter* filter,
                                    float maxDistance) const {
  const bool remembered = !filter && maxDistance >= 1e30f;
  if (remembered && last.generation == meshGeneration && last.point == point && last.halfExtents == halfExtents)
    return last.found;
  const float p[3] = {point.x, point.y, point.z};
  const float ext[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
  NearestPoly best;
  for (const auto& s : surfaces) {
    if (!s->crowd) continue;
    // A surface whose bounds lie farther than the search box has nothing to find.
    Bounds near = s->bounds;
    near.extents += halfExtents;
    if (!near.contains(point)) continue;
    const dtQueryFilter* f = filter ? filter : s->crowd->getFilter(0);
    dtPolyRef ref = 0;
    float at[3];
    // A point on the floor lies over its polygon: a small box finds that one, and nothing in a larger
    // box can be nearer. Only a point off the floor needs the whole box searched.
    if (halfExtents.x > kNearBox || halfExtents.y > kNearBox || halfExtents.z > kNearBox) {
      const float small[3] = {std::min(ext[0], kNearBox), std::min(ext[1], kNearBox), std::min(ext[2], kNearBox)};
      s->query->findNearestPoly(p, small, f, &ref, at);
      const bool over = ref && std::hypot(at[0] - p[0], at[2] - p[2]) < 1e-5f &&
                        std::abs(at[1] - p[1]) <= s->surface->agentMaxClimb;
      if (!over) ref = 0;
    }
    if (!ref) s->query->findNearestPoly(p, ext, f, &ref, at);
    if (!ref) continue;  // Detour reports success with no polygon
    const float d = glm::distance(point, Vec3(at[0], at[1], at[2]));
    if (d > maxDistance || d >= best.distance) continue;
    best.surface = s.get();
    best.ref = ref;
    dtVcopy(best.point, at);
    best.distance = d;
  }
  if (remembered) last = {point, halfExtents, meshGeneration, best};
  return best;
}

bool NavWorld::Impl::build(SurfaceRecord& s) {
  ++meshGeneration;
  s.waiting = false;
  for (AgentRecord* a : std::vector<AgentRecord*>(s.agents))
    detach(*a);
  s.crowd.reset();
  s.query.reset();
  s.mesh.reset();
  s.polygons = 0;
  s.bounds = Bounds{};

  const auto start = std::chrono::steady_clock::now();
  NavSurface& surface = *s.surface;
  std::vector<Collider*> colliders;
  surface.entity().getComponentsInChildren<Collider>(colliders);
  std::vector<nav_detail::NavBox> walkable, obstacles;
  // Built around the room's own origin and moved to it, so that every copy of a room shares one build.
  const Vec3 origin = worldPoseOf(surface.entity()).position;
  for (Collider* c : colliders) {
    if (!c->enabled() || c->isTrigger()) continue;
    const LayerMask bit = layers::mask(c->entity().layer());
    const bool walk = (LayerMask(surface.walkableLayers) & bit) != 0;
    if (!walk && !(LayerMask(surface.obstacleLayers) & bit)) continue;
    nav_detail::NavBox box;
    if (detail::componentAs<BoxCollider>(c)) {
      const WorldPose pose = worldPoseOf(c->entity());
      const ShapeDesc d = c->shapeDesc(pose.scale);
      box = {pose.position + pose.rotation * d.center - origin, pose.rotation, d.halfExtents};
    } else {
      const Bounds b = c->bounds();
      box = {b.center - origin, identityRotation(), b.extents};
    }
    (walk ? walkable : obstacles).push_back(box);
  }
  nav_detail::NavBuildSettings settings;
  settings.cellSize = surface.cellSize;
  settings.cellHeight = surface.cellHeight;
  settings.agentRadius = surface.agentRadius;
  settings.agentHeight = surface.agentHeight;
  settings.agentMaxClimb = surface.agentMaxClimb;
  settings.agentMaxSlope = surface.agentMaxSlope;
  nav_detail::NavBuildResult result = meshes.build(walkable, obstacles, settings, origin);
  if (!result.mesh) {
    engine.log().warning("navigation: '" + surface.entity().path() + "' has no mesh: " + result.error);
    return false;
  }
  s.mesh = std::move(result.mesh);
  s.query.reset(dtAllocNavMeshQuery());
  s.crowd.reset(dtAllocCrowd());
  if (dtStatusFailed(s.query->init(s.mesh.get(), kQueryNodes)) ||
      !s.crowd->init(std::max(1, surface.maxAgents), kMaxAgentRadius, s.mesh.get())) {
    engine.log().warning("navigation: '" + surface.entity().path() + "': cannot set up its queries");
    s.crowd.reset();
    s.query.reset();
    s.mesh.reset();
    return false;
  }
  // Few velocity samples: rooms are open and crowds small.
  dtObstacleAvoidanceParams avoid = *s.crowd->getObstacleAvoidanceParams(0);
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 1;
  s.crowd->setObstacleAvoidanceParams(0, &avoid);
  s.polygons = result.polygons;
  s.bounds.center = (result.boundsMin + result.boundsMax) * 0.5f;
  s.bounds.extents = (result.boundsMax - result.boundsMin) * 0.5f;
  s.buildMilliseconds =
      std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
  return true;
}

void NavWorld::Impl::buildWaiting() {
  for (auto& s : surfaces)
    if (s->waiting) build(*s);
}

void NavWorld::Impl::detach(AgentRecord& r) {
  if (!r.surface) return;
  if (r.surface->crowd) r.surface->crowd->removeAgent(r.crowdIndex);
  std::erase(r.surface->agents, &r);
  r.surface = nullptr;
  r.crowdIndex = -1;
  r.manualVelocity = false;
  if (RigidBody* b = r.body.get()) b->setAgentDriven(false);
  r.body = nullptr;
}

bool NavWorld::Impl::place(AgentRecord& r, const Vec3& position) {
  NavAgent& a = *r.agent;
  const Vec3 feet = position - Vec3(0, a.baseOffset, 0);
  const NearestPoly found = nearest(
      feet, Vec3(nav_detail::kSearchHalfWidth, std::max(nav_detail::kSearchHalfWidth, a.height),
                 nav_detail::kSearchHalfWidth));
  SurfaceRecord* best = found.surface;
  const float* bestPoint = found.point;
  if (!best) return false;
  detach(r);
  const dtCrowdAgentParams params = paramsFor(r, Motion{});
  const int index = best->crowd->addAgent(bestPoint, &params);
  if (index < 0) {
    if (!r.warnedFull)
      engine.log().warning("navigation: '" + best->surface->entity().path() + "' holds no more agents; '" +
                           a.entity().path() + "' stands still");
    r.warnedFull = true;
    return false;
  }
  r.surface = best;
  r.crowdIndex = index;
  best->agents.push_back(&r);
  a.entity().transform().setPosition(Vec3(bestPoint[0], bestPoint[1] + a.baseOffset, bestPoint[2]));
  r.placed = worldPoseOf(a.entity()).position;
  if (RigidBody* b = a.entity().getComponent<RigidBody>()) {
    r.body = b;
    b->setAgentDriven(true);
  }
  auto& orders = Access::orders(a);
  if (orders.hasDestination && !nav_detail::requestDestination(r, orders.destination))
    orders.hasDestination = false;
  return true;
}

void NavWorld::Impl::beforeCrowd(AgentRecord& r, float dt) {
  NavAgent& a = *r.agent;
  if (!r.body) {
    if (RigidBody* b = a.entity().getComponent<RigidBody>()) {
      r.body = b;
      b->setAgentDriven(true);
    }
  }
  // Moves of the entity by game code: walked along the mesh, or a warp when far.
  const Vec3 now = worldPoseOf(a.entity()).position;
  const Vec3 moved = now - r.placed;
  if (std::hypot(moved.x, moved.z) > 1e-4f) {
    if (std::hypot(moved.x, moved.z) > kWarpDistance) {
      if (!place(r, now)) return;
    } else {
      moveAlongMesh(r, now - Vec3(0, a.baseOffset, 0));
    }
  }
  if (RigidBody* b = r.body.get(); b && b->agentDriven()) {
    const Vec3 push = b->takePush(dt);
    if (push != Vec3(0.f)) {
      const dtCrowdAgent& ag = r.crowdAgent();
      moveAlongMesh(r, Vec3(ag.npos[0], ag.npos[1], ag.npos[2]) + push);
    }
  }
  const dtCrowdAgentParams params = paramsFor(r, motionFor(r));
  r.surface->crowd->updateAgentParameters(r.crowdIndex, &params);
}

void NavWorld::Impl::afterCrowd(AgentRecord& r, float dt) {
  NavAgent& a = *r.agent;
  const dtCrowdAgent& ag = r.crowdAgent();
  if (ag.targetState == DT_CROWDAGENT_TARGET_VALID) r.pathFound = true;
  if (ag.targetState == DT_CROWDAGENT_TARGET_FAILED) r.pathFound = false;
  Entity& e = a.entity();
  e.transform().setPosition(Vec3(ag.npos[0], ag.npos[1] + a.baseOffset, ag.npos[2]));
  r.placed = worldPoseOf(e).position;
  const Vec3 v(ag.vel[0], 0.f, ag.vel[2]);
  if (a.updateRotation && glm::dot(v, v) > 1e-4f) turnTowards(e, v, std::max(0.f, a.angularSpeed) * dt);
}

// ---------------------------------------------------------------------------------------------------

NavWorld::NavWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
  engine.setService(this);
  engine.addSubsystem(this);
  // Surfaces and agents enabled before the world existed join it now.
  std::vector<NavSurface*> surfaces;
  std::vector<NavAgent*> agents;
  for (Entity* root : engine.roots()) {
    root->getComponentsInChildren<NavSurface>(surfaces);
    root->getComponentsInChildren<NavAgent>(agents);
  }
  for (NavSurface* s : surfaces)
    if (s->isActiveAndEnabled()) addSurface(*s);
  for (NavAgent* a : agents)
    if (a->isActiveAndEnabled()) addAgent(*a);
}

NavWorld::~NavWorld() {
  Impl& w = *impl_;
  w.engine.removeSubsystem(this);
  if (w.engine.service<NavWorld>() == this) w.engine.setService<NavWorld>(nullptr);
  for (auto& a : w.agents) {
    w.detach(*a);
    Access::record(*a->agent) = nullptr;
    Access::world(*a->agent) = nullptr;
  }
  for (auto& s : w.surfaces) {
    Access::record(*s->surface) = nullptr;
    Access::world(*s->surface) = nullptr;
  }
}

std::optional<NavHit> NavWorld::samplePosition(const Vec3& point, float maxDistance, int areaMask) {
  Impl& w = *impl_;
  w.buildWaiting();
  if (!(maxDistance >= 0.f)) return std::nullopt;
  dtQueryFilter filter;
  filter.setIncludeFlags((unsigned short)(areaMask & 0xffff));
  filter.setExcludeFlags(0);
  const NearestPoly found = w.nearest(point, Vec3(maxDistance), &filter, maxDistance);
  if (!found.surface) return std::nullopt;
  unsigned char area = 0;
  found.surface->mesh->getPolyArea(found.ref, &area);
  return NavHit{Vec3(found.point[0], found.point[1], found.point[2]), found.distance, int(area)};
}

bool NavWorld::findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& points) {
  constexpr int kMaxPolys = 256;
  constexpr float kSearch = 4.f;  // how far an end may lie from the mesh (units)
  Impl& w = *impl_;
  w.buildWaiting();
  points.clear();
  const float ext[3] = {kSearch, kSearch, kSearch};
  const float b[3] = {to.x, to.y, to.z};
  const NearestPoly found = w.nearest(from, Vec3(kSearch));
  SurfaceRecord* best = found.surface;
  if (!best) return false;
  const dtPolyRef startRef = found.ref;
  const float* start = found.point;
  const dtQueryFilter* filter = best->crowd->getFilter(0);
  dtNavMeshQuery& q = *best->query;
  dtPolyRef endRef = 0;
  float end[3];
  q.findNearestPoly(b, ext, filter, &endRef, end);
  if (!endRef) {
    // The goal is off this mesh: head for the mesh point nearest it along the straight line.
    dtPolyRef visited[kMaxPolys];
    int count = 0;
    q.moveAlongSurface(startRef, start, b, filter, end, visited, &count, kMaxPolys);
    endRef = count > 0 ? visited[count - 1] : startRef;
  }
  dtPolyRef polys[kMaxPolys];
  int polyCount = 0;
  q.findPath(startRef, endRef, start, end, filter, polys, &polyCount, kMaxPolys);
  if (polyCount == 0) {
    points.push_back(Vec3(start[0], start[1], start[2]));
    return true;
  }
  float closest[3];
  dtVcopy(closest, end);
  if (polys[polyCount - 1] != endRef) q.closestPointOnPoly(polys[polyCount - 1], end, closest, nullptr);
  float straight[kMaxPolys * 3];
  int straightCount = 0;
  q.findStraightPath(start, closest, polys, polyCount, straight, nullptr, nullptr, &straightCount, kMaxPolys);
  for (int i = 0; i < straightCount; ++i)
    points.push_back(Vec3(straight[3 * i], straight[3 * i + 1], straight[3 * i + 2]));
  if (points.empty()) points.push_back(Vec3(start[0], start[1], start[2]));
  return true;
}

std::optional<float> NavWorld::walkableDistance(const Vec3& from, const Vec3& to) {
  constexpr int kMaxPolys = 64;
  constexpr float kSearch = 4.f;  // as for paths
  Impl& w = *impl_;
  w.buildWaiting();
  const NearestPoly found = w.nearest(from, Vec3(kSearch));
  if (!found.surface) return std::nullopt;
  const float end[3] = {to.x, to.y, to.z};
  float t = 0.f, normal[3];
  dtPolyRef visited[kMaxPolys];
  int count = 0;
  const float length = std::hypot(to.x - found.point[0], to.z - found.point[2]);
  if (dtStatusFailed(found.surface->query->raycast(found.ref, found.point, end, found.surface->crowd->getFilter(0),
                                                   &t, normal, visited, &count, kMaxPolys)))
    return 0.f;
  return length * std::min(t, 1.f);  // past the end, Detour says t = FLT_MAX
}

std::optional<float> NavWorld::distanceToEdge(const Vec3& point, float maxDistance) {
  constexpr float kSearch = 4.f;
  Impl& w = *impl_;
  w.buildWaiting();
  const NearestPoly found = w.nearest(point, Vec3(kSearch));
  SurfaceRecord* best = found.surface;
  if (!best) return std::nullopt;
  const dtPolyRef bestRef = found.ref;
  const float* bestPoint = found.point;
  float hitDistance = maxDistance;
  float hitPos[3], hitNormal[3];
  if (dtStatusFailed(best->query->findDistanceToWall(bestRef, bestPoint, maxDistance, best->crowd->getFilter(0),
                                                      &hitDistance, hitPos, hitNormal)))
    return std::nullopt;
  return std::min(hitDistance, maxDistance);
}

std::size_t NavWorld::surfaceCount() const {
  return impl_->surfaces.size();
}

std::size_t NavWorld::agentCount() const {
  return impl_->agents.size();
}

std::size_t NavWorld::agentsOnMesh() const {
  return std::size_t(std::count_if(impl_->agents.begin(), impl_->agents.end(),
                                   [](const auto& a) { return a->surface != nullptr; }));
}

void NavWorld::physicsStep(Engine&, float dt) {
  Impl& w = *impl_;
  w.buildWaiting();
  for (std::size_t i = w.agents.size(); i-- > 0;) {
    NavAgent& a = *w.agents[i]->agent;
    if (a.isDestroyPending() || a.entity().isDestroyPending()) removeAgent(a);
  }
  for (auto& r : w.agents) {
    if (!r->surface && !w.surfaces.empty()) w.place(*r, worldPoseOf(r->agent->entity()).position);
    if (r->surface) w.beforeCrowd(*r, dt);
  }
  for (auto& s : w.surfaces)
    if (s->crowd && !s->agents.empty()) s->crowd->update(dt, nullptr);
  for (auto& r : w.agents)
    if (r->surface) w.afterCrowd(*r, dt);
}

void NavWorld::addSurface(NavSurface& s) {
  if (Access::record(s)) return;
  auto r = std::make_unique<SurfaceRecord>();
  r->surface = &s;
  Access::world(s) = this;
  Access::record(s) = r.get();
  impl_->surfaces.push_back(std::move(r));
}

void NavWorld::removeSurface(NavSurface& s) {
  Impl& w = *impl_;
  SurfaceRecord* r = Access::record(s);
  if (!r) return;
  for (AgentRecord* a : std::vector<AgentRecord*>(r->agents))
    w.detach(*a);
  Access::record(s) = nullptr;
  Access::world(s) = nullptr;
  std::erase_if(w.surfaces, [r](const auto& p) { return p.get() == r; });
  ++w.meshGeneration;
}

bool NavWorld::buildSurface(NavSurface& s) {
  SurfaceRecord* r = Access::record(s);
  if (!r) return false;
  std::vector<AgentRecord*> before = r->agents;
  const bool ok = impl_->build(*r);
  for (AgentRecord* a : before)
    impl_->place(*a, worldPoseOf(a->agent->entity()).position);
  return ok;
}

void NavWorld::addAgent(NavAgent& a) {
  if (Access::record(a)) return;
  auto r = std::make_unique<AgentRecord>();
  r->agent = &a;
  Access::world(a) = this;
  Access::record(a) = r.get();
  impl_->agents.push_back(std::move(r));
}

void NavWorld::removeAgent(NavAgent& a) {
  Impl& w = *impl_;
  AgentRecord* r = Access::record(a);
  if (!r) return;
  w.detach(*r);
  Access::record(a) = nullptr;
  Access::world(a) = nullptr;
  std::erase_if(w.agents, [r](const auto& p) { return p.get() == r; });
}

AgentRecord* NavWorld::attach(NavAgent& a) {
  AgentRecord* r = Access::record(a);
  if (!r) return nullptr;
  if (r->surface) return r;
  impl_->buildWaiting();
  impl_->place(*r, worldPoseOf(a.entity()).position);
  return r->surface ? r : nullptr;
}

bool NavWorld::warp(NavAgent& a, const Vec3& position) {
  AgentRecord* r = Access::record(a);
  if (!r) return false;
  impl_->buildWaiting();
  Access::orders(a).hasDestination = false;
  return impl_->place(*r, position);
}

}  // namespace furrow
