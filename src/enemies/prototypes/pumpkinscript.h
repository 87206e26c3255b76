#pragma once

#include "enemies/prototypes/prototype_support.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// An early turret that sees the farmhand with three rays, like `bossaiscript`, and fires three
/// projectiles (from itself, `currentleft` and `currentright`) every 2 s that one of them sees it.
class pumpkinscript : public furrow::Component {
  FURROW_COMPONENT(pumpkinscript)

 public:
  float heightMultiplier = 1.f;
  float sightDist = 10.f;
  float currRange = 0.f;
  float timep = 0.f;
  furrow::EntityRef Player;
  furrow::TemplateRef projectile;
  furrow::EntityRef currentleft, currentright;

  void onCreate() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  void Fire();

  prototypes::WaitNote noFarmhand, noProjectile, noSpawnPoint;
};
