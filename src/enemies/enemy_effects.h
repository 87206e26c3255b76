#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// Removes its entity after `lifetime` seconds of scaled time: hit and death effects, and whatever an
/// enemy leaves behind, so that none of them piles up.
class EnemyLifetime : public furrow::Component {
  FURROW_COMPONENT(EnemyLifetime)

 public:
  float lifetime = 1.f;

  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  float lifetimeCD = -1.f;
};

/// A ring of thorns that a sowing enemy grows around itself: it travels with the enemy, pricks the
/// farmhand once per touch, and withers after `lifetime` seconds. Its damage grows with the chapter.
class ThornPatch : public furrow::Component {
  FURROW_COMPONENT(ThornPatch)

 public:
  int damage = 5;
  float lifetime = 3.f;

  void onStart() override;
  void onUpdate() override;
  void onTriggerEnter(const furrow::TriggerEvent& e) override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  float lifetimeCD = 0.f;
};
