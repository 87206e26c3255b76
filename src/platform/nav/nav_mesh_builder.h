#pragma once
// Internal to the navigation layer: builds a Detour navigation mesh with Recast from boxes (the walkable
// floors and the obstacles of a room).
//
// Walkable boxes are rasterised with their faces marked by slope (their tops are walked on); obstacle
// boxes are rasterised as unwalkable, so that the floor beneath and around them (by the agent radius) is
// cut out. Regions are partitioned monotonically (the fastest of Recast's ways). The voxel grid's floor is
// placed just under the lowest walkable top, so that a flat floor's mesh lies at the floor's height rather
// than one cell above it.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

class dtNavMesh;

namespace furrow::nav_detail {

/// A box in world space: centre, rotation and half sizes along its own axes.
struct NavBox {
  Vec3 center{0.f};
  Quat rotation = identityRotation();
  Vec3 halfExtents{0.5f};
};

struct NavBuildSettings {
  float cellSize = 0.1f;     ///< horizontal voxel size, units
  float cellHeight = 0.05f;  ///< vertical voxel size, units
  float agentRadius = 0.4f;  ///< how far the mesh keeps from walls and edges
  float agentHeight = 2.f;   ///< clearance needed above the floor
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.f;  ///< degrees
};

struct NavBuildResult {
  /// The mesh, or null when the build failed (then `error` says why).
  std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> mesh{nullptr, nullptr};
  std::string error;
  int polygons = 0;
  Vec3 boundsMin{0.f}, boundsMax{0.f};
};

/// Builds one single-tile mesh over the walkable boxes. Polygons get area 0 ("walkable") and flags 1.
NavBuildResult buildNavMesh(const std::vector<NavBox>& walkable, const std::vector<NavBox>& obstacles,
                            const NavBuildSettings& settings);

}  // namespace furrow::nav_detail
