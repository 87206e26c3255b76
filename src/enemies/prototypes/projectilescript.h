#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

/// An early straight projectile (the ray-sighted boss's volley): flies along its forward by
/// `bulletspeed` units a frame and is gone at the first wall or at the farmhand. It hurts nobody.
class projectilescript : public furrow::Component {
  FURROW_COMPONENT(projectilescript)

 public:
  int bounceleft = 3;
  float bulletspeed = 0.1f;
  furrow::Vec3 velocity{0.f};
  furrow::Vec3 lastvelocity{0.f};

  void onUpdate() override;
  void onCollisionEnter(const furrow::CollisionEvent& e) override;
  void visitFields(furrow::FieldVisitor& v) override;
};
