#pragma once
// A small physics world for tests: an engine on the engine layer's test content (tests/platform/fixtures,
// for its collision matrix) with a quiet console, a physics world, and helpers that build walls, balls
// and triggers and step fixed frames.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/field_visitor.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/register_physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "support/platform_world.h"

namespace physics_test {

inline constexpr float kFrame = 1.f / 45.f;

/// Writes the trigger and collision hooks it receives as "label:hook:other" lines into a shared journal.
class ContactLog : public furrow::Component {
  FURROW_COMPONENT(ContactLog)
 public:
  std::string label = "log";
  std::vector<std::string>* journal = nullptr;
  std::vector<furrow::CollisionEvent> collisions;  // every collision enter, kept
  std::vector<furrow::Component*> ownColliders;    // the receiving collider of every trigger enter

  void note(const char* hook, const furrow::EntityRef& other) {
    if (journal) journal->push_back(label + ":" + hook + ":" + (other ? other->name() : "?"));
  }
  void onTriggerEnter(const furrow::TriggerEvent& e) override {
    note("trigger+", e.other);
    ownColliders.push_back(e.thisCollider.getComponent());
  }
  void onTriggerExit(const furrow::TriggerEvent& e) override { note("trigger-", e.other); }
  void onCollisionEnter(const furrow::CollisionEvent& e) override {
    note("collision+", e.other);
    collisions.push_back(e);
  }
  void onCollisionExit(const furrow::CollisionEvent& e) override { note("collision-", e.other); }
  void visitFields(furrow::FieldVisitor& v) override { v.field("label", label); }
};

class World {
 public:
  World() : engine(test::platformFixtures()), physics(engine) {
    engine.log().setConsoleLevel(furrow::LogLevel::Error);
    furrow::registerPhysicsComponents(engine.components());
    engine.components().add<ContactLog>();
  }

  /// Runs `n` frames of 1/45 s.
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i)
      engine.runFrame(kFrame);
  }
  /// Runs `n` physics steps exactly (one per frame of 0.02 s).
  void steps(int n = 1) {
    for (int i = 0; i < n; ++i)
      engine.runFrame(furrow::Time::kFixedDeltaTime);
  }

  furrow::Entity* entity(const std::string& name, const furrow::Vec3& at, int layer = 0) {
    furrow::Entity* e = engine.createEntity(name);
    e->transform().setPosition(at);
    e->setLayer(layer);
    return e;
  }
  /// A static box (a wall on layer 8 by default).
  furrow::Entity* box(const std::string& name, const furrow::Vec3& at, const furrow::Vec3& size,
                      int layer = furrow::layers::kWall) {
    furrow::Entity* e = entity(name, at, layer);
    e->addComponent<furrow::BoxCollider>()->setSize(size);
    return e;
  }
  /// A dynamic sphere without gravity.
  furrow::Entity* ball(const std::string& name, const furrow::Vec3& at, float radius,
                       int layer = furrow::layers::kDefault) {
    furrow::Entity* e = entity(name, at, layer);
    e->addComponent<furrow::SphereCollider>()->setRadius(radius);
    e->addComponent<furrow::RigidBody>()->setUseGravity(false);
    return e;
  }
  /// A static trigger sphere.
  furrow::Entity* triggerSphere(const std::string& name, const furrow::Vec3& at, float radius,
                                int layer = furrow::layers::kDefault) {
    furrow::Entity* e = entity(name, at, layer);
    auto* s = e->addComponent<furrow::SphereCollider>();
    s->setRadius(radius);
    s->setTrigger(true);
    return e;
  }
  ContactLog* log(furrow::Entity* e, const std::string& label) {
    auto* l = e->addComponent<ContactLog>();
    l->label = label;
    l->journal = &journal;
    return l;
  }

  furrow::Engine engine;
  furrow::PhysicsWorld physics;
  std::vector<std::string> journal;
};

}  // namespace physics_test
