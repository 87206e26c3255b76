#pragma once
/// The physics world of one engine, on Bullet: steps the rigid bodies, tells components about triggers
/// and collisions, and answers ray and overlap queries.
///
/// Creating a PhysicsWorld registers it with the engine, as the service found by
/// `engine().service<PhysicsWorld>()` and as a subsystem; destroying it unregisters it. It must be
/// destroyed before the engine. Colliders and rigid bodies join it in their onEnable (those enabled before
/// the world was created join it when it is created).
///
/// A physics step (one per 0.02 s of scaled time, none at time scale 0; docs/frame_order.md):
///   1. colliders and bodies of entities whose destroy is pending leave the world;
///   2. entity poses go to Bullet: kinematic bodies and static colliders follow their entities, dynamic
///      bodies moved by game code are teleported, layer and scale changes are taken over;
///   3. Bullet steps (fast dynamic bodies are swept, so they do not pass through thin walls);
///   4. dynamic bodies write their poses to their entities;
///   5. contacts are compared with the previous step's and the events are delivered.
///
/// Events. A pair of colliders is in contact from the step whose collision detection finds them
/// touching (at the poses the step started from; surfaces at most 0.005 apart) to the step that finds them
/// apart (more than 0.02, so that resting contacts do not flicker). For each pair that
/// begins or ends, the components of both sides hear of it once: onTriggerEnter/Exit when either collider
/// is a trigger, onCollisionEnter/Exit otherwise. A side's receivers are the components of the collider's
/// entity and, when the collider belongs to a body on another entity, of the body's entity. Order: first
/// the exits of colliders that left the world since the last delivery (in the order they left), then the
/// other exits, then the enters, these two by pair (pairs of colliders that joined the world earlier
/// first); a pair's lower side (the collider that joined the world first) hears before the other. An enter is
/// skipped when either collider left the world earlier in the same delivery (a projectile that deactivates
/// itself on its first hit enters nothing else).
///
/// A collider that leaves the world (disabled, entity deactivated or destroyed) ends its contacts: the
/// other sides hear the exits at the next delivery, and so does its own side when its entity is still
/// active (the collider alone was disabled). Joining again starts anew: an entity taken from a pool and
/// re-activated in the same frame gets fresh enters and never an exit of its earlier life.
///
/// Event contents (contact.h): `other` is, for triggers, the other collider's entity; for collisions the
/// other collider's body's entity (else the collider's entity), with its tag and layer. Contact points
/// lie on the other collider's surface; normals point out of the other collider towards the receiver.
/// `relativeVelocity` is the receiver's velocity minus the other's at the start of the step.
///
/// Queries see colliders where the last physics step left them, and colliders that joined since; moves
/// that game code made since the last step are seen after syncTransforms() or the next step. They ignore
/// trigger colliders unless asked. A ray does not see a collider that it starts inside.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/subsystem.h"
#include "platform/core/time.h"
#include "platform/physics/layer_matrix.h"
#include "platform/physics/physics_types.h"

namespace furrow {

class Engine;
class Collider;
class RigidBody;

/// The physics service of one engine (see above).
class PhysicsWorld : public Subsystem {
 public:
  /// Path of the collision matrix under the asset folder.
  static constexpr const char* kLayerMatrixAsset = "Physics/LayerCollisionMatrix.json";

  /// Creates the world and registers it with `engine`. The collision matrix is read from
  /// kLayerMatrixAsset; when that file is missing or broken the errors are logged and every layer meets
  /// every layer.
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The collision matrix in use.
  const LayerMatrix& layerMatrix() const;
  /// Replaces the collision matrix; pairs are filtered anew from the next step.
  void setLayerMatrix(const LayerMatrix& matrix);
  /// Gravity in units per second squared. Default (0, −9.81, 0).
  Vec3 gravity() const;
  /// Sets gravity for every body that uses it.
  void setGravity(const Vec3& g);

  // --- queries ---
  /// The first collider on layers in `mask` that the ray from `origin` along `direction` (need not be
  /// unit length) meets within `maxDistance`, or nothing.
  std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                    LayerMask mask = layers::kAll,
                                    QueryTriggers triggers = QueryTriggers::Ignore);
  /// Every collider on layers in `mask` that the sphere touches or overlaps (a collider exactly at the
  /// boundary counts), each once, in the order they joined the world. The pointers are transient.
  std::vector<Collider*> overlapSphere(const Vec3& center, float radius, LayerMask mask = layers::kAll,
                                       QueryTriggers triggers = QueryTriggers::Ignore);
  /// True when overlapSphere would find anything.
  bool checkSphere(const Vec3& center, float radius, LayerMask mask = layers::kAll,
                   QueryTriggers triggers = QueryTriggers::Ignore);
  /// Gives Bullet the poses of entities moved by game code since the last step, for the queries.
  void syncTransforms();

  // --- state, for tests and benchmarks ---
  /// Colliders in the world.
  std::size_t colliderCount() const;
  /// Rigid bodies in the world.
  std::size_t bodyCount() const;
  /// Pairs of colliders in contact after the last delivery.
  std::size_t contactCount() const;

  // --- Subsystem ---
  FrameSlot frameSlot() const override { return frame_slots::kPhysicsBodies; }
  /// One physics step, from the engine's fixed step.
  void run(Engine& engine) override { physicsStep(engine, Time::kFixedDeltaTime); }
  /// One step of `dt` seconds (see above).
  void physicsStep(Engine& engine, float dt);

  // --- for the components (called from their hooks and setters) ---
  /// Takes in an enabled collider (Collider::onEnable).
  void addCollider(Collider& c);
  /// Lets a collider go, ending its contacts (Collider::onDisable).
  void removeCollider(Collider& c);
  /// A setting of the collider's shape or material changed.
  void colliderChanged(Collider& c);
  /// The body the collider belongs to, or nullptr.
  RigidBody* bodyOf(const Collider& c) const;
  /// Takes in an enabled body and the colliders below it (RigidBody::onEnable).
  void addBody(RigidBody& b);
  /// Lets a body go; its colliders stay, static or on a body above (RigidBody::onDisable).
  void removeBody(RigidBody& b);
  /// A setting of the body changed (mass, drag, gravity, kinematic, freezes, agent driving).
  void bodyChanged(RigidBody& b);
  /// Motion of a body in the world (the RigidBody methods of the same names call these).
  Vec3 bodyVelocity(const RigidBody& b) const;
  /// Sets a dynamic body's velocity.
  void setBodyVelocity(RigidBody& b, const Vec3& v);
  /// Angular velocity, radians per second.
  Vec3 bodyAngularVelocity(const RigidBody& b) const;
  /// Sets a dynamic body's angular velocity.
  void setBodyAngularVelocity(RigidBody& b, const Vec3& w);
  /// Adds a force for the next step to a dynamic body.
  void addBodyForce(RigidBody& b, const Vec3& f);
  /// Adds an impulse to a dynamic body.
  void addBodyImpulse(RigidBody& b, const Vec3& j);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace furrow
