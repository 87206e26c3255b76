#pragma once

#include "enemies/prototypes/prototype_support.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

namespace furrow {
class Animator;
class RigidBody;
}  // namespace furrow

/// An early wanderer: every `roamTimer` (and a little) it walks to a random point within 2 units of
/// itself inside the bounds of "FloorBound"'s collider, and every `attackTimer` it goes to an attack
/// state that only walks as well. It starts walking towards the origin.
class roaming : public furrow::Component {
  FURROW_COMPONENT(roaming)

 public:
  /// Draws of a point inside the floor's bounds before the last draw is pulled inside them.
  static constexpr int kMaxDraws = 32;

  float baseHealth = 1.f;
  float roamTimer = 0.f;
  float roamCD = 0.f;
  float attackTimer = 0.f;
  float attackCD = 0.f;
  float movementSpeed = 1.f;
  furrow::EntityRef floorBound;
  furrow::Vec3 targetPosition{0.f};
  furrow::Ref<furrow::Animator> anim;
  furrow::Ref<furrow::RigidBody> rb;

  int State() const { return state; }

  void onStart() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  void Rest(float dt);
  void Walk(float dt);
  /// A point near the wanderer inside the floor's bounds; false when there is no floor to draw on.
  bool DrawTarget();

  float health = 0.f;
  int state = 1;
  prototypes::WaitNote noFloor, noPointInside;
};
