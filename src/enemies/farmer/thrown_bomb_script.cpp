/*
 * Carries a thrown bomb from its arc through landing, countdown and fade to the blast. onStart
 * plans the arc from the aim fields, so these must be set before it runs. onUpdate then moves the
 * bomb until the flight reports its end, lays out the danger disc and counts down. When time is
 * up, a routine fades the disc's decal and ends in the blast; with no decal the blast comes at
 * once. The trigger callbacks keep one flag, which the blast reads.
 */
#include "enemies/farmer/thrown_bomb_script.h"

#include <algorithm>
#include <string_view>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/decal.h"
#include "player/player_script.h"

using furrow::Entity;
using furrow::Vec3;

namespace {

// A countdown set this high never runs out again: the fade has begun.
constexpr float kSpent = 999.f;

bool isFarmhand(const furrow::TriggerEvent& e) {
  return std::string_view(e.otherTag) == "Player";
}

}  // namespace

void ThrownBombScript::onStart() {
  countdown = timeToExplode;
  if (Entity* disc = transform().find("Radius")) {
    radiusTransform = disc;
    disc->setActive(false);
  }
  anim = entity().getComponent<furrow::Animator>();
  // The blast reaches as far as the circle shows.
  if (auto* trigger = entity().getComponent<furrow::SphereCollider>()) trigger->setRadius(radius);
  flight.Plan(transform().position(), targetPosition, forwardVector, transform().up());
}

void ThrownBombScript::onUpdate() {
  const float dt = engine().time().deltaTime();
  if (!flight.destinationReached) {
    Vec3 p = transform().position();
    flight.Fly(p, dt);
    transform().setPosition(p);
    // The arriving frame does not return: the bomb lands and its countdown begins in that same
    // update.
    if (!flight.destinationReached) return;
  }
  if (!bombActive) Land();
  countdown -= dt;
  if (countdown <= 0.f) {
    countdown = kSpent;
    auto* decal = radiusTransform ? radiusTransform->getComponentInChildren<furrow::Decal>(true) : nullptr;
    if (decal)
      startRoutine(FadeTo(decal->material, 0.f, kFadeSeconds));
    else
      Explode();
  }
}

void ThrownBombScript::Land() {
  bombActive = true;
  Entity* disc = radiusTransform.get();
  if (!disc) return;
  disc->setActive(true);
  // The scale takes the diameter: a radius of 3 gives 6.
  disc->transform().setLocalScale(Vec3(2.f * radius, 0.01f, 2.f * radius));
  // The disc lies on the floor, however deep the curve's end sits below the aimed point.
  const Vec3 at = disc->transform().position();
  disc->transform().setPosition(Vec3(at.x, kDiscHeight, at.z));
  disc->transform().setRotation(furrow::identityRotation());
}

furrow::Routine ThrownBombScript::FadeTo(furrow::Material& material, float targetOpacity, float duration) {
  const float start = material.opacity;
  float t = 0.f;
  while (t < duration) {
    t += engine().time().deltaTime();
    // The clamp keeps an overshooting last step on the target: from 0.8 to 0 over 0.1 seconds, t =
    // 0.05 gives 0.4 and t = 0.12 gives 0.
    material.opacity = start + (targetOpacity - start) * std::clamp(t / duration, 0.f, 1.f);
    co_await furrow::wait::nextFrame();
  }
  Explode();
}

void ThrownBombScript::Explode() {
  // A second call does nothing, so damage is dealt at most once.
  if (exploded) return;
  exploded = true;
  if (anim) anim->setTrigger("explode");
  if (playerInRadius && PlayerScript::player) PlayerScript::player->TakeDamage(damage, &entity());
  // The circle has done its warning: the blast is on.
  if (Entity* disc = radiusTransform.get()) disc->setActive(false);
  // With no animator there is no clip to wait for, so the bomb goes at once.
  if (!anim) DestroyBomb();
}

void ThrownBombScript::DestroyBomb() {
  engine().destroy(&entity());
}

void ThrownBombScript::onTriggerEnter(const furrow::TriggerEvent& e) {
  if (isFarmhand(e)) playerInRadius = true;
}

void ThrownBombScript::onTriggerExit(const furrow::TriggerEvent& e) {
  // Leaving counts even during the fade, because the flag is read only at the blast.
  if (isFarmhand(e)) playerInRadius = false;
}

void ThrownBombScript::visitFields(furrow::FieldVisitor& v) {
  v.field("radius", radius);
  v.field("timeToExplode", timeToExplode);
  v.state("countdown", countdown);
  v.state("playerInRadius", playerInRadius);
  v.field("damage", damage);
  v.state("radiusTransform", radiusTransform);
  v.state("anim", anim);
  v.field("targetPosition", targetPosition);
  v.field("forwardVector", forwardVector);
  v.state("bombActive", bombActive);
  v.state("exploded", exploded);
  flight.visitState(v);
}
