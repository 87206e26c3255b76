#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// An early bouncing projectile: each wall turns it off along the reflection, until the wall after its
/// last bounce removes it (three bounces: gone at the fourth wall).
class reflectingscript : public furrow::Component {
  FURROW_COMPONENT(reflectingscript)

 public:
  int bounceleft = 3;
  float bulletspeed = 0.1f;

  void onCollisionEnter(const furrow::CollisionEvent& e) override;
  void visitFields(furrow::FieldVisitor& v) override;
};
