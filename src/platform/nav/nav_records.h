#pragma once
// Internal to the navigation world (never included by game code): what it keeps per surface and per
// agent next to the Detour objects.

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <vector>

#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_surface.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigid_body.h"

namespace furrow::nav_detail {

struct AgentRecord;

/// One enabled surface.
struct SurfaceRecord {
  NavSurface* surface = nullptr;
  std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> mesh{nullptr, &dtFreeNavMesh};
  std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query{nullptr, &dtFreeNavMeshQuery};
  std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd{nullptr, &dtFreeCrowd};
  bool waiting = true;  ///< enabled, not built yet
  float buildMilliseconds = 0.f;
  int polygons = 0;
  Bounds bounds;
  std::vector<AgentRecord*> agents;  ///< on this surface's crowd
};

/// One enabled agent.
struct AgentRecord {
  NavAgent* agent = nullptr;
  SurfaceRecord* surface = nullptr;  ///< the surface it stands on, or null while off any mesh
  int crowdIndex = -1;
  Vec3 placed{0.f};             ///< where the agent last put its entity (to notice moves by game code)
  bool manualVelocity = false;  ///< stopped and moving at a velocity set by hand
  bool pathFound = false;       ///< the path to the destination was found
  Ref<RigidBody> body;          ///< the body it drives
  bool warnedFull = false;

  dtCrowdAgent& crowdAgent() const { return *surface->crowd->getEditableAgent(crowdIndex); }
};

/// Half size of the box searched for the polygon under an agent or a destination, units.
inline constexpr float kSearchHalfWidth = 2.f;

/// Gives the navigation world the private state of the components.
struct Access {
  static NavWorld*& world(NavSurface& s) { return s.world_.ptr; }
  static SurfaceRecord*& record(NavSurface& s) { return s.record_.ptr; }
  static const SurfaceRecord* record(const NavSurface& s) { return s.record_.ptr; }
  static NavWorld*& world(NavAgent& a) { return a.world_.ptr; }
  static AgentRecord*& record(NavAgent& a) { return a.record_.ptr; }
  static NavAgent::Orders& orders(NavAgent& a) { return a.orders_; }
};

/// Asks the crowd to walk the agent to its destination; false when no polygon lies near it.
bool requestDestination(AgentRecord& r, const Vec3& target);

}  // namespace furrow::nav_detail
