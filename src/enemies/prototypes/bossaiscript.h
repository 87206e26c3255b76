#pragma once

#include "enemies/prototypes/prototype_support.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// An early boss that sees the farmhand with three rays (ahead and half-right and half-left of ahead):
/// while its health ("boss"'s) stands at `enragehealth` or above it fires a volley of seven projectiles
/// from its spawn points every 2 s; below it, it turns to melee (`meleemode`, which `activateai` reads to
/// make it walk after the farmhand) and swipes every 2 s the farmhand spends within 2 units.
/// An empty `Player` is the farmhand.
class bossaiscript : public furrow::Component {
  FURROW_COMPONENT(bossaiscript)

 public:
  /// Set by the first melee step; every boss starts with it clear.
  static inline bool meleemode = false;

  float heightMultiplier = 1.f;
  float sightDist = 10.f;
  float currRange = 0.f;
  float timep = 3.f;
  int enragehealth = 0;
  furrow::TemplateRef swipe;
  furrow::EntityRef Player;
  furrow::TemplateRef projectile;
  furrow::EntityRef currentleft, currentleft1, currentleft2, currentleft3, currentleft4;
  furrow::EntityRef currentright2, currentright4;
  float timemelee = 0.f;

  void onCreate() override;
  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  /// What the ray numbered `ray` (0 ahead, 1 right, 2 left) does when it sees the farmhand.
  void SeenBy(int ray, furrow::Entity& player);
  void Volley(int ray);
  void MeleeStep(furrow::Entity& player);
  /// A copy of `projectile` at `point`'s pose; a missing point is said in the log.
  void FireFrom(const furrow::EntityRef& point, const char* name);

  prototypes::WaitNote noFarmhand, noBossHealth, noProjectile, noSwipe, noSpawnPoint;
};
