#pragma once

#include "enemies/prototypes/prototype_support.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

/// An early sliding broom: turns to the farmhand, slides along its forward at `movespd` units a frame
/// while that runs down by 0.01 a second, rests 3 s once stopped and turns again; a wall turns it off
/// along the reflection.
class broomaireflect : public furrow::Component {
  FURROW_COMPONENT(broomaireflect)

 public:
  furrow::EntityRef target;
  float movespd = 0.1f;
  furrow::Vec3 lastvelocity{0.f};
  float timercountdown = 0.f;

  void onCreate() override;
  void onUpdate() override;
  void onCollisionEnter(const furrow::CollisionEvent& e) override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  void Slide();

  prototypes::WaitNote noTarget;
};
