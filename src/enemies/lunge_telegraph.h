#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

namespace furrow {
class Animator;
}
class EnemyChase;
class EnemyHealthScript;

/// Warns of a lunge: while the enemy's lunge cycle aims and then waits to rush, a line on the ground
/// runs ahead of it as far as the rush will carry it (faint while it still turns after the farmhand,
/// bright once the direction is locked), and its controller's `aimingParameter` bool holds the wind-up
/// pose. Both go the moment the rush starts, while the enemy is stunned, and when it dies. Visual only:
/// it reads the cycle and never changes it.
class LungeTelegraph : public furrow::Component {
  FURROW_COMPONENT(LungeTelegraph)

 public:
  /// The marker's root (a child of the enemy, so it turns with it), the strip along the path and the
  /// arrow head at its end (decals under `line`).
  furrow::EntityRef line, strip, head;
  /// Width of the strip in units; it starts this far ahead of the enemy's centre.
  float width = 0.45f;
  float startDistance = 0.5f;
  /// Opacity of the marker while aiming, and once the direction is locked.
  float aimOpacity = 0.6f;
  float lockedOpacity = 0.95f;
  /// Bool parameter of the enemy's controller that holds the wind-up pose (ignored when it has none).
  std::string aimingParameter = "aiming";

  /// True while the marker is shown.
  bool IsShowing() const { return showing; }

  void onStart() override;
  void onLateUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  void Show(bool on);

  furrow::Ref<EnemyChase> chase;
  furrow::Ref<EnemyHealthScript> ehs;
  furrow::Ref<furrow::Animator> anim;
  bool hasAimingParameter = false;
  bool showing = false;
};
