#include "enemies/trajectory_script.h"

#include <vector>

#include "enemies/enemy_health_script.h"
#include "enemies/enemy_ranged.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/render/decal.h"

using furrow::Vec3;

namespace {
// Width of the strip before its own look widens it: its length runs along the local up axis.
constexpr float kStripScaleX = 0.15f;
// Marks that the marker has fired: its wait is never met again.
constexpr float kFiredWait = 999.f;
}  // namespace

void TrajectoryScript::onCreate() {
  startingPosition = transform().position();
  if (range > 0.f) {
    transform().setLocalScale(Vec3(kStripScaleX, range, 1.f));
    // Laid flat, the strip's length axis (local up) lies along the ground in the throw's direction:
    // half its length out, it begins at the release point and reaches `range` units away.
    transform().setPosition(startingPosition + transform().up() * (range * 0.5f));
  }
}

bool TrajectoryScript::ThrowerDown() const {
  return !ehs || ehs->health <= 0.f;
}

void TrajectoryScript::onUpdate() {
  if (fired) return;
  if (ThrowerDown()) {
    engine().destroy(&entity());
    return;
  }
  timeToWait -= engine().time().deltaTime();
  if (timeToWait <= 0.f) {
    timeToWait = kFiredWait;
    Fire();
  }
}

void TrajectoryScript::Fire() {
  fired = true;
  if (er)
    if (furrow::Animator* a = er->Animation()) a->speed = 1.f;
  // The strip hides; the beam lies where it lay.
  std::vector<furrow::Decal*> strips;
  entity().getComponentsInChildren(strips);
  for (furrow::Decal* d : strips)
    d->setEnabled(false);
  if (bullet.resolved) engine().instantiate(*bullet.resolved, &entity());
}

void TrajectoryScript::visitFields(furrow::FieldVisitor& v) {
  v.field("timeToWait", timeToWait);
  v.field("bullet", bullet);
  v.field("range", range);
  v.state("startingPosition", startingPosition);
  v.state("er", er);
  v.state("ehs", ehs);
  v.state("fired", fired);
}
