/*
 * Runs a scarecrow that throws at the farmhand on a countdown and also lunges once its health is
 * low. `onUpdate` drives two parts: `TimeThrow` starts throws or turns the scarecrow, and
 * `LungeCycle` steps through preparing, wind-up and travel. The flags `throwing` and `lunging`
 * keep the two apart. `TimeThrow` only begins a throw: the bullets leave when `ThrowBullet` is
 * called, and `EndThrow` must follow to lower `throwing`, both reached through the clip events
 * that `ScarecrowAnimation` relays.
 */
#include "enemies/scarecrow_script.h"

#include <algorithm>

#include "enemies/enemy_bullet_script.h"
#include "enemies/throw_burst.h"
#include "enemies/enemy_health_script.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/rigid_body.h"
#include "player/player_script.h"

using furrow::Entity;
using furrow::Quat;
using furrow::Vec3;

namespace {
// The share of its health at which the scarecrow is enraged.
constexpr float kEnrageShare = 0.4f;
// Seconds over which it turns to the farmhand between throws.
constexpr float kTurnTime = 0.1f;
// A burst's fans start at this many projectiles.
constexpr int kBurstFan = 3;
}  // namespace

void ScarecrowScript::onStart() {
  rb = entity().getComponent<furrow::RigidBody>();
  agent = entity().getComponent<furrow::NavAgent>();
  ehs = entity().getComponent<EnemyHealthScript>();
  ps = PlayerScript::player;
  rangedCountdown = rangedTimer;
  lungeCountdown = lungeTimer;
  if (!anim) {
    anim = entity().getComponent<furrow::Animator>();
    if (!anim)
      if (Entity* model = transform().find("Model")) anim = model->getComponent<furrow::Animator>();
  }
  // Taken once from the health at start, so 100 gives a threshold of 40 and later changes to the
  // starting health do not move it.
  enrageThreshold = kEnrageShare * (ehs ? ehs->health : 0.f);
  // True only with an animator, which is why `onUpdate` uses `anim` under this flag without
  // testing it again.
  showsEnrage = anim && anim->hasParameter("enraged");
}

bool ScarecrowScript::Enraged() const {
  // The threshold itself counts: at 40 of 100 the scarecrow is enraged. Without a health component
  // it never is.
  return ehs && ehs->health <= enrageThreshold;
}

bool ScarecrowScript::FacingToFarmhand(Quat& out) const {
  if (!ps) return false;
  const Vec3 d = ps->transform().position() - transform().position();
  // With the farmhand exactly above or below there is no flat direction to look along, so `out` is
  // left untouched and the caller keeps its rotation.
  if (d.x * d.x + d.z * d.z <= 0.f) return false;
  out = furrow::lookRotation(Vec3(d.x, 0.f, d.z));
  return true;
}

void ScarecrowScript::onUpdate() {
  if (!ehs || ehs->health <= 0.f) return;
  const float dt = engine().time().deltaTime();
  if (showsEnrage) anim->setBool("enraged", Enraged());
  // A lunge holds the throw countdown still, and a throw in progress holds the lunge cycle still.
  if (!lunging) TimeThrow(dt);
  if (Enraged() && !throwing) LungeCycle(dt);
}

void ScarecrowScript::TimeThrow(float dt) {
  rangedCountdown -= dt;
  if (rangedCountdown <= 0.f) {
    // The countdown stays at or below zero until `ThrowBullet` refills it, so this flag is what
    // stops a second throw from starting on the next frame.
    if (throwing) return;
    throwing = true;
    if (anim) anim->setTrigger("throw");
    if (continuousThrow) {
      // `ThrowBullet` widens the fan by one at each release, so every burst sets it back to 3.
      fanShapedThrow = kBurstFan;
      startRoutine(ContinuousThrow(numberOfContinuousThrows));
    }
  } else if (Enraged()) {
    // The enraged scarecrow no longer turns to the farmhand; its lunges come on their own period.
    lungeCountdown -= dt;
    if (lungeCountdown <= 0.f) {
      lunging = true;
      lungeCountdown = lungeTimer;
    }
  } else if (FacingToFarmhand(lookAtRotation)) {
    // Each frame covers dt / 0.1 of the turn that is left: 20 percent at 0.02 s. The cap at 1
    // keeps a frame longer than 0.1 s from turning past the farmhand.
    transform().setRotation(
        glm::slerp(transform().rotation(), lookAtRotation, std::min(dt / kTurnTime, 1.f)));
  }
}

void ScarecrowScript::LungeCycle(float dt) {
  lungeCountdown -= dt;
  if (lungeCountdown > 0.f) return;
  // Each phase returns before the next, so one update advances a single phase. While preparing,
  // the scarecrow tracks the farmhand, and the last frame fixes the direction, so the lunge does
  // not bend after a farmhand who moves away.
  if (preparingCD > 0.f) {
    preparingCD -= dt;
    if (FacingToFarmhand(lookAtRotation)) transform().setRotation(lookAtRotation);
    if (preparingCD <= 0.f) lungeDirection = transform().forward();
    return;
  }
  if (lungeCD > 0.f) {
    lungeCD -= dt;
    // The wind-up ends here, once: the next update finds `lungeCD` spent and goes on to the travel
    // below.
    if (lungeCD <= 0.f) {
      if (agent) {
        agent->setStopped(true);
        agent->setVelocity(lungeDirection * lungeSpeed);
      }
      if (anim) anim->setTrigger("lunge");
    }
    return;
  }
  lungeTravelCD -= dt;
  if (lungeTravelCD <= 0.f) {
    if (rb) rb->setVelocity(Vec3(0.f));
    if (agent) {
      agent->setStopped(false);
      agent->setVelocity(Vec3(0.f));
    }
    lunging = false;
    // All three phase countdowns are refilled together, so that the next cycle starts with
    // preparing again.
    lungeCD = lungeTimer;
    preparingCD = preparingTimer;
    lungeTravelCD = lungeTravelTimer;
    if (anim) anim->setTrigger("lungeEnd");
  }
}

void ScarecrowScript::ThrowBullet() {
  rangedCountdown = rangedTimer;
  const Entity* point = shootPoint.get();
  // Without a shoot point the bullets leave from the scarecrow itself.
  const furrow::Transform& from = point ? point->transform() : transform();
  if (enemyBullet.resolved)
    for (int i = 0; i < fanShapedThrow; ++i) {
      // Spaces the bullets 30 degrees apart, centred on the forward direction: one goes at 0, two
      // at -15 and 15, three at -30, 0 and 30.
      const float a = 15.f - 15.f * float(fanShapedThrow) + 30.f * float(i);
      EnemyBulletScript::Throw(engine(), *enemyBullet.resolved, from.position(),
                               from.rotation() * furrow::eulerToQuat(Vec3(0.f, a, 0.f)), damage, bulletSpeed,
                               nullptr);
    }
  // The fan and the count grow at every release, even when no bullet template is set.
  fanShapedThrow += 1;
  thrown += 1;
}

void ScarecrowScript::EndThrow() {
  // Until this runs, no new throw starts and the lunge cycle stands still.
  throwing = false;
}

furrow::Routine ScarecrowScript::ContinuousThrow(int numberOfThrows) {
  return ThrowBurst(thrown, rangedCountdown, rangedTimer, anim, numberOfThrows);
}

void ScarecrowScript::visitFields(furrow::FieldVisitor& v) {
  v.state("rb", rb);
  v.state("ehs", ehs);
  v.state("ps", ps);
  v.field("anim", anim);
  v.state("agent", agent);
  v.state("lookAtRotation", lookAtRotation);
  v.field("enemyBullet", enemyBullet);
  v.field("shootPoint", shootPoint);
  v.field("damage", damage);
  v.field("bulletSpeed", bulletSpeed);
  v.field("rangedTimer", rangedTimer);
  v.field("continuousThrow", continuousThrow);
  v.field("numberOfContinuousThrows", numberOfContinuousThrows);
  v.state("rangedCountdown", rangedCountdown);
  v.state("lungeCD", lungeCD);
  v.field("lungeTimer", lungeTimer);
  v.state("lungeTravelCD", lungeTravelCD);
  v.field("lungeTravelTimer", lungeTravelTimer);
  v.state("lungeCountdown", lungeCountdown);
  v.state("lungeDirection", lungeDirection);
  v.state("lunging", lunging);
  v.field("lungeSpeed", lungeSpeed);
  v.state("preparingCD", preparingCD);
  v.field("preparingTimer", preparingTimer);
  v.state("throwing", throwing);
  v.state("thrown", thrown);
  v.state("enrageThreshold", enrageThreshold);
  v.field("fanShapedThrow", fanShapedThrow);
}
