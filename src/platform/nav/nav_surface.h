#pragma once
/// A navigation surface: the walkable mesh of a room, built with Recast from the colliders of the
/// surface's entity and its descendants when the entity becomes active.
///
/// Put it on a room's root. Solid colliders on `walkableLayers` are floors (their tops are walked on);
/// solid colliders on `obstacleLayers` cut the floor out beneath and around them, by the agent radius;
/// triggers and disabled colliders count for nothing. Boxes are taken as they are, spheres and capsules
/// as the boxes around them. The mesh is built lazily once the room is active: at the next physics step or
/// at the first query or agent that needs it (a 20 × 30 room takes a few milliseconds; a room with the same
/// colliders around its origin as one built before, wherever it stands, reuses that build in
/// microseconds). Later changes to the colliders do not change it (an opened gate stays closed to agents)
/// until build() is called. The surface and its agents go when the entity is deactivated or destroyed.
///
/// Its agents (NavAgent) are those standing on it when they are enabled; each surface runs its own
/// crowd of at most `maxAgents`.

#include <string>

#include "platform/core/component.h"
#include "platform/core/unshared_ptr.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_types.h"

namespace furrow {

class NavWorld;
namespace nav_detail {
struct Access;
struct SurfaceRecord;
}  // namespace nav_detail

/// The navigation mesh of a room (see above).
class NavSurface : public Component {
  FURROW_COMPONENT(NavSurface)
 public:
  /// Layers whose solid colliders are walked on (a mask). Default: Ground.
  int walkableLayers = int(layers::mask(layers::kGround));
  /// Layers whose solid colliders block the way. Default: Default and Wall.
  int obstacleLayers = int(layers::mask(layers::kDefault, layers::kWall));
  /// Horizontal and vertical voxel size of the build, in units. Defaults 0.1 and 0.05.
  float cellSize = 0.1f;
  float cellHeight = 0.05f;
  /// The mesh keeps this far from walls and edges. Default 0.4.
  float agentRadius = 0.4f;
  /// Clearance needed above the floor. Default 2.
  float agentHeight = 2.f;
  /// Highest step an agent walks up. Default 0.4.
  float agentMaxClimb = 0.4f;
  /// Steepest walkable slope in degrees. Default 45.
  float agentMaxSlope = 45.f;
  /// Agents this surface can hold at once, 1 to kMaxAgents. Default 64.
  int maxAgents = 64;
  /// The crowd reserves room for every agent up front; a room never holds more than 1000 walkers.
  static constexpr int kMaxAgents = 1000;

  /// Builds the mesh now from the colliders as they are; false (with the reason logged) when there is
  /// nothing walkable. Only while the surface is enabled and in a navigation world.
  bool build();
  /// True once a mesh has been built.
  bool isBuilt() const;
  /// Time the last build took, in milliseconds.
  float buildMilliseconds() const;
  /// Polygons of the mesh (0 before a build).
  int polygonCount() const;
  /// Box around the mesh (empty before a build).
  Bounds meshBounds() const;

  /// Joins the engine's navigation world; the mesh is built when first needed.
  void onEnable() override;
  /// Leaves the navigation world; its agents are off a mesh until they stand on another.
  void onDisable() override;
  /// The settings above; state: built, polygons.
  void visitFields(FieldVisitor& v) override;
  /// Cell sizes and agent height above 0, maxAgents from 1 to kMaxAgents.
  std::string validate() const override;

 private:
  friend struct nav_detail::Access;
  UnsharedPtr<NavWorld> world_;
  UnsharedPtr<nav_detail::SurfaceRecord> record_;
};

}  // namespace furrow
