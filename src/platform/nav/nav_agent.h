#pragma once
/// A navigation agent: walks its entity over the navigation surface it stands on (DetourCrowd), to a
/// destination, around obstacles and other agents.
///
/// The agent owns its entity's position while it is enabled: every physics step (none at time scale 0)
/// it moves and then places the entity at its point on the mesh, raised by `baseOffset`. Moving the entity
/// by its transform in between moves the agent there along the mesh (it cannot be pushed off it; a move
/// farther than a few units is taken as a warp). With `updateRotation` the agent also turns the entity
/// towards where it walks, at `angularSpeed`, about the vertical axis only.
///
/// Stopping. `setStopped(true)` brakes the agent at `acceleration` and holds it; the destination and the
/// path are kept, and `setStopped(false)` walks on. Setting the velocity pushes the agent directly: while
/// stopped it keeps moving at exactly that velocity, along the mesh, until stopped is cleared, a new
/// destination is set or the velocity is set again (this is how a lunge rushes); while walking it starts
/// from that velocity and steers back to its path. Speed 0 holds the agent still. On arrival the agent
/// stops at `stoppingDistance` from its destination and its velocity becomes exactly zero.
///
/// An agent and a rigid body on the same entity: while the agent is enabled the body is driven by it (a
/// kinematic body in the physics world that follows the entity, so that it still touches walls, the player
/// and triggers). The body's velocity, forces and impulses then make a push that moves the agent along the
/// mesh, in addition to its own walking, and that the body's drag slows down: an impulse knocks a chaser
/// back while it has an agent. Setting the body's velocity to zero ends a push. The agent's own velocity is
/// velocity() here, not the body's. When the agent is disabled the body is its own again, with the push as
/// its velocity.

#include <limits>
#include <string>

#include "platform/core/component.h"
#include "platform/core/unshared_ptr.h"

namespace furrow {

class NavWorld;
namespace nav_detail {
struct Access;
struct AgentRecord;
}  // namespace nav_detail

/// A walker on the navigation mesh (see above).
class NavAgent : public Component {
  FURROW_COMPONENT(NavAgent)
 public:
  // --- settings, read at every physics step ---
  /// Top walking speed, units per second. Default 3.5.
  float speed = 3.5f;
  /// Largest change of velocity per second, units per second squared. Default 8.
  float acceleration = 8.f;
  /// Turning speed with updateRotation, degrees per second. Default 120.
  float angularSpeed = 120.f;
  /// How far from its destination the agent stops, units. Default 0.
  float stoppingDistance = 0.f;
  /// The agent turns its entity towards where it walks. Default true.
  bool updateRotation = true;
  /// Radius for keeping clear of other agents, units. Default 0.5.
  float radius = 0.5f;
  /// Height of the agent, units. Default 2.
  float height = 2.f;
  /// Height of the entity's origin above the mesh, units. Default 0.
  float baseOffset = 0.f;
  /// Steers around other agents (otherwise it only keeps apart from them). Default true.
  bool obstacleAvoidance = true;

  /// Distance reported while a path is being computed.
  static constexpr float kUnknownDistance = std::numeric_limits<float>::infinity();

  // --- orders and state ---
  /// Walks to the point of the mesh nearest `target`. False when the agent is not on a mesh or no mesh
  /// lies near the target (then nothing changes).
  bool setDestination(const Vec3& target);
  /// The destination last set (the agent's position when there is none).
  Vec3 destination() const;
  /// True while stopped (see above).
  bool isStopped() const;
  /// Stops (braking, keeping the path) or walks on.
  void setStopped(bool stopped);
  /// Velocity in units per second (horizontal).
  Vec3 velocity() const;
  /// Pushes the agent: see above. Ignored while the agent is not on a mesh.
  void setVelocity(const Vec3& v);
  /// True from setDestination until its path is known.
  bool pathPending() const;
  /// True while the agent has a path to a destination (also once it stands there), until resetPath().
  bool hasPath() const;
  /// Length of the path still ahead, units: kUnknownDistance while it is pending, 0 without a path.
  float remainingDistance() const;
  /// Forgets the destination and the path; the agent brakes to a stop.
  void resetPath();
  /// Puts the agent at the point of a mesh nearest `position` at once, forgetting its path. False when no
  /// mesh lies near.
  bool warp(const Vec3& position);
  /// True while the agent stands on a navigation mesh.
  bool isOnNavMesh() const;

  /// Joins the engine's navigation world; it stands on a mesh from the next step or first use.
  void onEnable() override;
  /// Leaves the navigation world (the orders are kept); its body is its own again.
  void onDisable() override;
  /// The settings above; state: hasDestination, destination, isStopped and, on a mesh, velocity, hasPath,
  /// remainingDistance (−1 while pending).
  void visitFields(FieldVisitor& v) override;
  /// Speeds, acceleration and stopping distance not negative; radius and height above 0.
  std::string validate() const override;

 private:
  friend struct nav_detail::Access;
  /// What the agent was told, kept across steps (copies start with nothing).
  struct Orders {
    bool hasDestination = false;
    Vec3 destination{0.f};
    bool stopped = false;
    Orders() = default;
    Orders(const Orders&) {}
    Orders& operator=(const Orders&) { return *this; }
  };
  nav_detail::AgentRecord* attached() const;

  Orders orders_;
  UnsharedPtr<NavWorld> world_;
  UnsharedPtr<nav_detail::AgentRecord> record_;
};

}  // namespace furrow
