#pragma once
/// The navigation world of one engine: the surfaces of the active rooms (NavSurface), the agents on them
/// (NavAgent) and nearest-point queries.
///
/// Creating a NavWorld registers it with the engine as the service found by
/// `engine().service<NavWorld>()` and as a subsystem (taking in the surfaces and agents already enabled);
/// destroying it unregisters it, and it must be destroyed before the engine. Its slot puts it before the
/// PhysicsWorld in every physics step (frame_slots::kNavAgents), so the agents move first and the bodies
/// that follow them see where they went.
///
/// A physics step: surfaces that wait are built; agents that are not on a mesh yet are put on the surface
/// they stand on; moves of agents' entities by game code and pushes of their bodies are applied; the
/// crowds move; entities are placed at their agents and turned.
///
/// Areas. Every mesh polygon has area 0, "walkable". Area masks have bit n for area n: kWalkableArea
/// (area mask 1) and kAllAreas.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/subsystem.h"
#include "platform/core/time.h"

namespace furrow {

class Engine;
class NavAgent;
class NavSurface;
namespace nav_detail {
struct AgentRecord;
}

/// Area mask of every area.
inline constexpr int kAllAreas = -1;
/// Area mask of area 0, the walkable area.
inline constexpr int kWalkableArea = 1;

/// A point found on a navigation mesh.
struct NavHit {
  Vec3 position{0.f};    ///< on the mesh
  float distance = 0.f;  ///< from the point asked about, units
  int area = 0;          ///< area of the polygon it lies on
};

/// The navigation service of one engine (see above).
class NavWorld : public Subsystem {
 public:
  /// Creates the world and registers it with `engine`.
  explicit NavWorld(Engine& engine);
  ~NavWorld() override;
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;

  /// The point of any active surface nearest `point` within `maxDistance` (a sphere), on polygons whose
  /// area is in `areaMask`; nothing when there is none.
  std::optional<NavHit> samplePosition(const Vec3& point, float maxDistance, int areaMask = kAllAreas);

  /// A walkable way from `from` to `to` on the surface nearest `from` (each end is first moved to the
  /// mesh point nearest it, within a few units): the corner points in order, starting at the start and
  /// ending at the goal (or, when the goal cannot be reached, at the reachable point nearest it), in
  /// `points`. False, with `points` empty, when `from` lies on no mesh.
  bool findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& points);
  /// How far one walks from the mesh point nearest `from` (within a few units) straight towards `to`
  /// before an edge of the mesh stops the way, measured across the floor and up to the whole way;
  /// nothing when `from` lies on no mesh. Cheaper than a path: one look along the line.
  std::optional<float> walkableDistance(const Vec3& from, const Vec3& to);
  /// How far the mesh point nearest `point` (within a few units) is from the nearest edge of the mesh
  /// (a wall, an obstacle, a drop), up to `maxDistance`; nothing when `point` lies on no mesh.
  std::optional<float> distanceToEdge(const Vec3& point, float maxDistance);

  /// Surfaces of active rooms (built or waiting to be built).
  std::size_t surfaceCount() const;
  /// Enabled agents.
  std::size_t agentCount() const;
  /// Enabled agents that stand on a mesh.
  std::size_t agentsOnMesh() const;

  // --- Subsystem ---
  FrameSlot frameSlot() const override { return frame_slots::kNavAgents; }
  /// One physics step, from the engine's fixed step.
  void run(Engine& engine) override { physicsStep(engine, Time::kFixedDeltaTime); }
  /// One step of `dt` seconds (see above).
  void physicsStep(Engine& engine, float dt);

  // --- for the components ---
  /// Takes in an enabled surface (built when first needed).
  void addSurface(NavSurface& s);
  /// Lets a surface go with its mesh; its agents are off a mesh.
  void removeSurface(NavSurface& s);
  /// Builds (or rebuilds) the surface's mesh now; agents on it are put back on the new mesh.
  bool buildSurface(NavSurface& s);
  /// Takes in an enabled agent.
  void addAgent(NavAgent& a);
  /// Lets an agent go; its body is its own again.
  void removeAgent(NavAgent& a);
  /// Puts the agent on the mesh it stands on if it is not on one (building surfaces that wait first);
  /// its record, or nullptr when no mesh lies under it.
  nav_detail::AgentRecord* attach(NavAgent& a);
  /// Moves the agent to the mesh point nearest `position`, on whichever surface that is.
  bool warp(NavAgent& a, const Vec3& position);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace furrow
