#pragma once

#include "enemies/prototypes/prototype_support.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// An early shooter that sees the farmhand with one ray straight ahead and every 2 s that it does
/// shoots a pooled projectile ("eb") along its forward at `bulletspeed`, good for three wall bounces.
class targetscript : public furrow::Component {
  FURROW_COMPONENT(targetscript)

 public:
  float heightMultiplier = 1.f;
  float sightDist = 10.f;
  float currRange = 0.f;
  float timep = 0.f;
  float bulletspeed = 6.f;
  furrow::EntityRef Player;

  void onStart() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  void Shoot();

  prototypes::WaitNote noFarmhand, noPool;
};
