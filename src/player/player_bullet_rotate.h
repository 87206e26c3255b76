#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

/// Spins a model (a thrown weapon, a coin): `rotateAmount` degrees per second about its own axes.
class PlayerBulletRotate : public furrow::Component {
  FURROW_COMPONENT(PlayerBulletRotate)

 public:
  bool canRotate = false;

  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  furrow::Vec3 rotateAmount{0.f, 360.f, 0.f};
};
