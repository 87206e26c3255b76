#pragma once
/// A rigid body: makes the colliders of its entity and of its descendants (down to the next body) move as
/// one object under the physics world.
///
/// A dynamic body is moved by the world: velocity, gravity, drag, forces, impulses and contacts. After each
/// physics step the world writes its pose to the entity; setting the entity's pose in between teleports it
/// (the velocity stays). A kinematic body follows its entity's transform instead (moved by game code): it
/// pushes dynamic bodies, is pushed by nothing and still reports contacts. Rotation can be frozen per
/// world axis, so that characters stay upright. Fast bodies are swept (continuous collision), so that a
/// projectile at 20 units per second never passes through a wall one unit thick.
///
/// With a navigation agent on the same entity the agent moves the entity and the body follows it as a
/// kinematic one; its velocity, forces and impulses then make a push that the agent applies along the
/// navigation mesh (nav_agent.h). Every setting may be changed at any time. A body starts at rest each
/// time it is enabled.

#include <string>

#include "platform/core/component.h"
#include "platform/physics/collider.h"

namespace furrow {

namespace physics_detail {
struct Access;
struct BodyRecord;
}  // namespace physics_detail

/// A body moved by physics, or kinematic (see above).
class RigidBody : public Component {
  FURROW_COMPONENT(RigidBody)
 public:
  /// Mass in kilograms (> 0). Default 1.
  float mass() const { return mass_; }
  /// Sets the mass; every setting below takes effect at once.
  void setMass(float mass);
  /// Linear drag per second: every physics step the velocity is divided by (1 + drag × step). Default 0.
  float drag() const { return drag_; }
  /// Sets the linear drag (0 or more).
  void setDrag(float drag);
  /// Angular drag per second, as drag. Default 0.05.
  float angularDrag() const { return angularDrag_; }
  /// Sets the angular drag (0 or more).
  void setAngularDrag(float drag);
  /// Falls under gravity (9.81 downwards). Default true.
  bool useGravity() const { return useGravity_; }
  /// Switches gravity on or off for this body.
  void setUseGravity(bool use);
  /// Follows its entity's transform instead of being moved by the world. Default false.
  bool isKinematic() const { return isKinematic_; }
  /// Makes the body kinematic or dynamic (a dynamic body keeps its velocity).
  void setKinematic(bool kinematic);
  /// Freezes rotation about the world X, Y and Z axes.
  bool freezeRotationX() const { return freezeX_; }
  /// Rotation about world Y frozen.
  bool freezeRotationY() const { return freezeY_; }
  /// Rotation about world Z frozen.
  bool freezeRotationZ() const { return freezeZ_; }
  /// Freezes or frees rotation about each world axis (X and Z frozen: the body stays upright).
  void setFreezeRotation(bool x, bool y, bool z);

  /// Velocity in units per second. For an agent's body: the push (see above).
  Vec3 velocity() const;
  /// Sets the velocity (ignored by a kinematic body). For an agent's body: sets the push.
  void setVelocity(const Vec3& v);
  /// Angular velocity in radians per second about the world axes.
  Vec3 angularVelocity() const;
  /// Sets the angular velocity (ignored by a kinematic or agent-driven body).
  void setAngularVelocity(const Vec3& w);
  /// Adds a force in newtons, applied during the next physics step (ignored by a kinematic body).
  void addForce(const Vec3& force);
  /// Adds an impulse in newton-seconds: the velocity changes at once by impulse / mass (ignored by a
  /// kinematic body).
  void addImpulse(const Vec3& impulse);

  /// True while the body is part of a physics world.
  bool inWorld() const { return record_.ptr != nullptr; }

  // --- for the navigation layer ---
  /// Set by a navigation agent on the same entity while it moves the entity.
  void setAgentDriven(bool driven);
  /// True while a navigation agent drives the body.
  bool agentDriven() const { return motion_.agentDriven; }
  /// The displacement the push makes in a step of `dt` seconds (horizontal), after which forces are
  /// added to the push and drag slows it. Called by the agent once per physics step.
  Vec3 takePush(float dt);

  /// Joins the engine's physics world (at rest), taking in the colliders below it.
  void onEnable() override;
  /// Leaves the physics world; its colliders become static (or join a body above).
  void onDisable() override;
  /// Settings: mass, drag, angularDrag, useGravity, isKinematic, freezeRotationX/Y/Z; state: velocity,
  /// agentDriven.
  void visitFields(FieldVisitor& v) override;
  /// Mass must be above 0, drags must not be negative.
  std::string validate() const override;

 private:
  friend struct physics_detail::Access;
  /// Run-time motion, kept here while the body is out of a world or driven by an agent. Copies of the
  /// component start at rest.
  struct Motion {
    bool agentDriven = false;
    Vec3 velocity{0.f};
    Vec3 angularVelocity{0.f};
    Vec3 force{0.f};
    Motion() = default;
    Motion(const Motion&) {}
    Motion& operator=(const Motion&) { return *this; }
  };
  void settingsChanged();

  float mass_ = 1.f;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool freezeX_ = false, freezeY_ = false, freezeZ_ = false;
  Motion motion_;
  UnsharedPtr<PhysicsWorld> world_;
  UnsharedPtr<physics_detail::BodyRecord> record_;
};

}  // namespace furrow
