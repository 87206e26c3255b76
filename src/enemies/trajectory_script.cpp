#include "enemies/trajectory_script.h"

#include <vector>

#include "battle/danger_area.h"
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
  LayDanger();
}

void TrajectoryScript::LayDanger() {
  furrow::Entity* mark = transform().find("Danger");
  danger = mark ? mark->getComponent<DangerArea>() : nullptr;
  if (!danger) return;
  // The strip's own axes lie flat; the mark wants its forward along the floor and its place at the start.
  Vec3 along = transform().up();
  along.y = 0.f;
  if (glm::dot(along, along) <= 0.f) return;
  mark->transform().setPosition(startingPosition);
  mark->transform().setRotation(furrow::lookRotation(glm::normalize(along)));
  danger->length = range;
  danger->setEnabled(true);
}

DangerArea* TrajectoryScript::Danger() const {
  return danger.get();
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
  v.state("danger", danger);
}
