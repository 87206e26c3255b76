#include "enemies/prototypes/roaming.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

using furrow::Vec3;

namespace {
constexpr float kHealthFactor = 1.1f;
// Half the side of the square a new point is drawn in.
constexpr float kDrawReach = 2.f;
// A walk ends this close to its point.
constexpr float kArrival = 0.2f;
}  // namespace

void roaming::onStart() {
  furrow::Random& r = engine().random();
  health = baseHealth * kHealthFactor;
  roamTimer = roamCD = roamTimer + r.range(0.f, 1.f);
  attackTimer = attackCD = attackTimer + r.range(0.f, 2.f);
  floorBound = engine().find("FloorBound");
  if (!anim) {
    anim = entity().getComponent<furrow::Animator>();
    if (!anim)
      if (furrow::Entity* model = transform().find("Model")) anim = model->getComponent<furrow::Animator>();
  }
  rb = entity().getComponent<furrow::RigidBody>();
}

void roaming::onUpdate() {
  const float dt = engine().time().deltaTime();
  if (state == 0)
    Rest(dt);
  else
    Walk(dt);
}

void roaming::Rest(float dt) {
  furrow::Random& r = engine().random();
  roamCD -= dt;
  attackCD -= dt;
  if (roamCD <= 0.f) {
    roamCD = roamTimer + r.range(0.f, 0.5f);
    // Without a floor to draw on it rests until the next countdown runs out.
    if (DrawTarget()) {
      if (anim) anim->setTrigger("move");
      state = 1;
    }
  }
  if (attackCD <= 0.f) {
    attackCD = attackTimer + r.range(0.f, 2.f);
    state = 2;  // the attack state has no attack of its own: it walks on
  }
}

void roaming::Walk(float dt) {
  const Vec3 to = targetPosition - transform().position();
  if (glm::length(to) > 0.f) transform().translate(glm::normalize(to) * movementSpeed * dt);
  if (glm::length(targetPosition - transform().position()) <= kArrival) {
    if (anim) anim->setTrigger("idle");
    state = 0;
  }
}

bool roaming::DrawTarget() {
  const furrow::Entity* floor = floorBound.get();
  const furrow::Collider* box = floor ? floor->getComponent<furrow::Collider>() : nullptr;
  if (!box) {
    noFloor.Wait(*this, "roaming", "no collider on an entity named \"FloorBound\"");
    return false;
  }
  noFloor.Resume();
  furrow::Random& r = engine().random();
  const furrow::Bounds bounds = box->bounds();
  const Vec3 p = transform().position();
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    targetPosition = Vec3(p.x + r.range(-kDrawReach, kDrawReach), p.y, p.z + r.range(-kDrawReach, kDrawReach));
    if (bounds.contains(targetPosition)) {
      noPointInside.Resume();
      return true;
    }
  }
  // Outside the floor, or on a floor smaller than the square, no draw may ever land inside: the last
  // one is pulled to the nearest point of the bounds, which walks the wanderer back in.
  targetPosition.x = std::clamp(targetPosition.x, bounds.min().x, bounds.max().x);
  targetPosition.z = std::clamp(targetPosition.z, bounds.min().z, bounds.max().z);
  noPointInside.Wait(*this, "roaming", "no drawn point inside the floor's bounds; going to the nearest one");
  return true;
}

void roaming::visitFields(furrow::FieldVisitor& v) {
  v.field("baseHealth", baseHealth);
  v.state("health", health);
  v.state("state", state);
  v.field("roamTimer", roamTimer);
  v.state("roamCD", roamCD);
  v.field("attackTimer", attackTimer);
  v.state("attackCD", attackCD);
  v.field("movementSpeed", movementSpeed);
  v.state("floorBound", floorBound);
  v.state("targetPosition", targetPosition);
  v.field("anim", anim);
  v.state("rb", rb);
}
