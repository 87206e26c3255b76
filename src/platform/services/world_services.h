#pragma once
/// The physics and navigation services of one engine, set up in one go:
///
///   furrow::WorldServices::registerComponents(engine.components());
///   auto world = std::make_unique<furrow::WorldServices>(engine);   // destroy it before the engine
///
/// It creates the navigation world and the physics world and registers both as engine services and
/// subsystems; their slots make agents move before the bodies that follow them in every physics step. It
/// sits above both layers: navigation builds on physics, and this owns them together.

#include "platform/nav/nav_world.h"
#include "platform/physics/physics_world.h"

namespace furrow {

class ComponentRegistry;

/// Owns and registers the physics and navigation worlds of one engine.
class WorldServices {
 public:
  /// Creates both worlds for `engine` (which must outlive this object).
  explicit WorldServices(Engine& engine);
  WorldServices(const WorldServices&) = delete;
  WorldServices& operator=(const WorldServices&) = delete;

  /// The navigation world.
  NavWorld& nav() { return nav_; }
  /// The physics world.
  PhysicsWorld& physics() { return physics_; }

  /// Registers the physics and navigation component types (registerPhysicsComponents and
  /// registerNavComponents).
  static void registerComponents(ComponentRegistry& registry);

 private:
  NavWorld nav_;  // built before the physics world and torn down after it
  PhysicsWorld physics_;
};

}  // namespace furrow
