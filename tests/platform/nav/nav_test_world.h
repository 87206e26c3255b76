#pragma once
// A small world for navigation tests: an engine with the physics and navigation services, and a walled
// room of the game's size (20 × 30, floor top at y = 0) with optional box obstacles.

#include <string>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_surface.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigid_body.h"
#include "platform/services/world_services.h"
#include "support/platform_world.h"

namespace nav_test {

inline constexpr float kFrame = 1.f / 45.f;
inline constexpr float kRoomWidth = 20.f;  // along x
inline constexpr float kRoomDepth = 30.f;  // along z

class World {
 public:
  World() : engine(test::platformFixtures()) {
    engine.log().setConsoleLevel(furrow::LogLevel::Error);
    furrow::WorldServices::registerComponents(engine.components());
    services = std::make_unique<furrow::WorldServices>(engine);
  }
  ~World() { services.reset(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i)
      engine.runFrame(kFrame);
  }
  void seconds(float s) { frames(int(s * 45.f + 0.5f)); }

  furrow::Entity* box(furrow::Entity* parent, const std::string& name, const furrow::Vec3& at,
                      const furrow::Vec3& size, int layer) {
    furrow::Entity* e = engine.createEntity(name, parent);
    e->transform().setLocalPosition(at);
    e->setLayer(layer);
    e->addComponent<furrow::BoxCollider>()->setSize(size);
    return e;
  }
  /// A room centred at `center` (floor top at its y): floor, four walls one unit thick, a surface.
  furrow::Entity* room(const furrow::Vec3& center, bool active = true) {
    furrow::Entity* r = engine.createEntity("Room");
    r->setActive(active);
    r->transform().setPosition(center);
    r->addComponent<furrow::NavSurface>();
    const float w = kRoomWidth, d = kRoomDepth;
    box(r, "Floor", {0, -0.5f, 0}, {w, 1, d}, furrow::layers::kGround);
    box(r, "WallLeft", {-w / 2 + 0.5f, 1, 0}, {1, 2, d}, furrow::layers::kWall);
    box(r, "WallRight", {w / 2 - 0.5f, 1, 0}, {1, 2, d}, furrow::layers::kWall);
    box(r, "WallBack", {0, 1, -d / 2 + 0.5f}, {w, 2, 1}, furrow::layers::kWall);
    box(r, "WallFront", {0, 1, d / 2 - 0.5f}, {w, 2, 1}, furrow::layers::kWall);
    return r;
  }
  furrow::NavAgent* agent(const std::string& name, const furrow::Vec3& at) {
    furrow::Entity* e = engine.createEntity(name);
    e->transform().setPosition(at);
    return e->addComponent<furrow::NavAgent>();
  }
  furrow::NavWorld& nav() { return services->nav(); }
  furrow::PhysicsWorld& physics() { return services->physics(); }

  furrow::Engine engine;
  std::unique_ptr<furrow::WorldServices> services;
};

/// Horizontal distance.
inline float flatDistance(const furrow::Vec3& a, const furrow::Vec3& b) {
  return glm::length(furrow::Vec2(a.x - b.x, a.z - b.z));
}

}  // namespace nav_test
