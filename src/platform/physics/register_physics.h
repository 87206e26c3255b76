#pragma once
/// Makes the physics components known to templates by name: "RigidBody", "BoxCollider",
/// "SphereCollider", "CapsuleCollider".

namespace furrow {

class ComponentRegistry;

/// Registers every physics component type with `registry`.
void registerPhysicsComponents(ComponentRegistry& registry);

}  // namespace furrow
