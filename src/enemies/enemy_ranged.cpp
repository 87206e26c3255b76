/*
 * Drives an enemy that attacks by throwing. While its health is above zero, each update wanders
 * and times throws unless a lunge is on, then advances the lunge. Code and animation share a
 * throw: TimeThrow sets `throwing` and triggers the clip, whose events call ThrowBullet, which
 * restarts rangedCountdown and sends out projectiles or markers, and EndThrow, which permits the
 * next throw. Lunging uses the same agent as wandering and holds off both other activities until
 * EndLunge.
 */
#include "enemies/enemy_ranged.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "battle/battle_run.h"
#include "enemies/enemy_bullet_script.h"
#include "enemies/throw_burst.h"
#include "enemies/enemy_chase.h"
#include "enemies/enemy_health_script.h"
#include "enemies/lunge_sight.h"
#include "enemies/trajectory_script.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "player/player_script.h"

using furrow::Entity;
using furrow::Quat;
using furrow::Vec3;

namespace {

// A wander move aims this far at most from where the thrower stands, and takes the walkable point
// nearest to that aim within the search reach.
constexpr float kWanderReach = 4.f;
constexpr float kWanderSearch = 30.f;
// Seconds over which the thrower turns to the farmhand between throws.
constexpr float kTurnTime = 0.1f;

/// A point drawn evenly from the unit disc (two draws).
furrow::Vec2 insideUnitCircle(furrow::Random& random) {
  // The square root keeps the density even: a quarter of the disc's area lies within half its
  // radius, so a draw of 0.25 must give r = 0.5.
  const float angle = 2.f * std::numbers::pi_v<float> * random.value();
  const float r = std::sqrt(random.value());
  return {r * std::cos(angle), r * std::sin(angle)};
}

}  // namespace

void EnemyRanged::onStart() {
  agent = entity().getComponent<furrow::NavAgent>();
  ehs = entity().getComponent<EnemyHealthScript>();
  ps = PlayerScript::player;
  rb = entity().getComponent<furrow::RigidBody>();
  // Spreads the first throws of enemies with equal timers: a rangedTimer of 2 gives 1.5 to 2.5
  // seconds. Later periods restart from the plain rangedTimer.
  rangedCountdown = rangedTimer + engine().random().range(-0.5f, 0.5f);
  if (!anim) {
    anim = entity().getComponent<furrow::Animator>();
    if (!anim)
      if (Entity* model = transform().find("Model")) anim = model->getComponent<furrow::Animator>();
  }
  const BattleRun* run = BattleRun::current;
  // Overwrites the template's damage, so running this twice would scale it twice. With no current
  // run it counts as chapter 1, stage 0.
  damage = ScaledDamage(damage, run ? run->Chapter() : 1, run ? run->Stage() : 0);
  preparingCD = preparingTimer;
  lungeCD = lungeTimer;
  lungeTravelCD = lungeTravelTimer;
}

furrow::Animator* EnemyRanged::Animation() const {
  return anim.get();
}

int EnemyRanged::ScaledDamage(int templateDamage, int chapter, int stage) const {
  return EnemyChase::ScaleDamage(templateDamage, chapter, stage);
}

// Height is dropped so the enemy turns without tilting. With no farmhand, or one straight above or
// below, `out` stays untouched and callers keep their present rotation.
bool EnemyRanged::FacingToFarmhand(Quat& out) const {
  if (!ps) return false;
  const Vec3 d = ps->transform().position() - transform().position();
  if (d.x * d.x + d.z * d.z <= 0.f) return false;
  out = furrow::lookRotation(Vec3(d.x, 0.f, d.z));
  return true;
}

void EnemyRanged::onUpdate() {
  if (ehs && ehs->health <= 0.f) return;
  const float dt = engine().time().deltaTime();
  if (!lunging) {
    if (canRoam) Wander(dt);
    TimeThrow(dt);
  }
  Lunge(dt);
}

void EnemyRanged::Wander(float dt) {
  // The period counts from the start of a move, not its end: with roamTimer 3, and no lunge
  // between, moves begin 3 to 3.5 seconds apart and last 0.5 to 2.
  roamCountdown -= dt;
  if (roamCountdown <= 0.f) {
    furrow::Random& random = engine().random();
    roaming = true;
    moveCountdown = random.range(0.5f, 2.f);
    if (anim) anim->setTrigger("move");
    roamCountdown = roamTimer + random.range(0.f, 0.5f);
    const furrow::Vec2 c = insideUnitCircle(random);
    const Vec3 here = transform().position();
    const Vec3 aim = here + Vec3(kWanderReach * c.x, 0.f, kWanderReach * c.y);
    // Only x and z come from the walkable point; the height stays the enemy's own. If none is
    // found, no destination is set but the move still runs its time.
    if (auto* nav = engine().service<furrow::NavWorld>(); nav && agent)
      if (auto hit = nav->samplePosition(aim, kWanderSearch))
        agent->setDestination(Vec3(hit->position.x, here.y, hit->position.z));
  }
  if (roaming) {
    moveCountdown -= dt;
    if (moveCountdown <= 0.f) {
      if (agent) agent->resetPath();
      if (anim) anim->setTrigger("idle");
      roaming = false;
    }
  }
}

void EnemyRanged::TimeThrow(float dt) {
  rangedCountdown -= dt;
  // The countdown restarts at the release but `throwing` clears at the clip's end, so a new throw
  // needs both the time run out and EndThrow called.
  if (rangedCountdown <= 0.f) {
    if (throwing) return;  // the countdown runs on until the next release
    if (Quat facing; FacingToFarmhand(facing)) transform().setRotation(facing);
    throwing = true;
    if (anim) anim->setTrigger("throw");
    if (continuousThrow) startRoutine(ContinuousThrow(numberOfContinuousThrows));
  } else if (!roaming) {
    // Turns by a share dt / 0.1 of the angle left: a 0.02 second frame covers a fifth. The cap at
    // 1 keeps long frames from overshooting.
    if (Quat facing; FacingToFarmhand(facing))
      transform().setRotation(glm::slerp(transform().rotation(), facing, std::min(dt / kTurnTime, 1.f)));
  }
}

// Moves through sighting, preparation, wind-up and travel, the last three each on its own
// countdown. If canLunge goes off mid-cycle, `lunging` stays set, so wandering and throwing wait
// as well.
void EnemyRanged::Lunge(float dt) {
  if (!canLunge) return;  // a cycle in progress waits where it is
  Entity* target = ps ? &ps->entity() : nullptr;
  if (!lunging) {
    if (!target || !SeesToLunge(entity(), *target, lungeDetectionRange)) return;
    lunging = true;
    if (agent) agent->setStopped(true);
    if (anim) anim->setTrigger("idle");
    return;
  }
  if (preparingCD > 0.f) {
    preparingCD -= dt;
    Quat facing;
    const bool sees = FacingToFarmhand(facing);
    if (sees) transform().setRotation(facing);
    // Fixed after the last turn to the farmhand; wind-up and travel no longer follow it, so it can
    // step aside.
    if (preparingCD <= 0.f) lungeDirection = transform().forward();
    return;
  }
  if (lungeCD > 0.f) {
    lungeCD -= dt;
    if (lungeCD <= 0.f) {
      if (agent) agent->setVelocity(lungeDirection * lungeSpeed);
      if (anim) anim->setTrigger("lunge");
    }
    return;
  }
  lungeTravelCD -= dt;
  if (lungeTravelCD <= 0.f) EndLunge();
}

// Runs when the travel time is over or a wall is hit, in whatever phase. All three countdowns are
// refilled so that the next lunge begins with preparation again.
void EnemyRanged::EndLunge() {
  if (rb) rb->setVelocity(Vec3(0.f));
  if (agent) {
    agent->setStopped(false);
    agent->setVelocity(Vec3(0.f));
  }
  lunging = false;
  preparingCD = preparingTimer;
  lungeCD = lungeTimer;
  lungeTravelCD = lungeTravelTimer;
}

void EnemyRanged::ThrowBullet() {
  rangedCountdown = rangedTimer;
  const Entity* point = shootPoint.get();
  const furrow::Transform& from = point ? point->transform() : transform();
  const Vec3 at = from.position();
  for (int i = 0; i < fanShapedThrow; ++i) {
    // Spaces the fan 30 degrees apart, centred on the facing: 1 gives 0; 2 gives -15 and 15; 3
    // gives -30, 0 and 30.
    const float a = 15.f - 15.f * float(fanShapedThrow) + 30.f * float(i);
    if (haveTrajectory)
      LayMarker(at, from.rotation() * furrow::eulerToQuat(Vec3(90.f, 0.f, a)));
    else
      ThrowProjectile(at, from.rotation() * furrow::eulerToQuat(Vec3(0.f, a, 0.f)));
  }
  // A whole fan adds one here; kinds that count each projectile add theirs in LayMarker and
  // ThrowProjectile instead.
  if (!CountsEachProjectile()) thrown += 1;
}

void EnemyRanged::LayMarker(const Vec3& at, const Quat& rotation) {
  if (!enemyBullet.resolved) return;
  Entity* marker = engine().instantiate(*enemyBullet.resolved, at, rotation);
  if (!marker) return;
  if (auto* trajectory = marker->getComponent<TrajectoryScript>()) {
    trajectory->ehs = ehs;
    trajectory->er = this;
    trajectory->bullet = specialBullet;
  }
  if (CountsEachProjectile()) thrown += 1;
  // At speed 0 the clip cannot reach its end event, so `throwing` stays set and no new throw
  // starts until the speed is put back.
  if (anim && HoldsPoseForMarker()) anim->speed = 0.f;  // the pose holds until the marker fires
}

void EnemyRanged::ThrowProjectile(const Vec3& at, const Quat& rotation) {
  if (!enemyBullet.resolved) return;
  const Vec3 aimedAt = ps ? ps->transform().position() : at;
  EnemyBulletScript::Throw(engine(), *enemyBullet.resolved, at, rotation, damage, bulletSpeed, &aimedAt);
  if (CountsEachProjectile()) thrown += 1;
}

void EnemyRanged::EndThrow() {
  throwing = false;
}

furrow::Routine EnemyRanged::ContinuousThrow(int numberOfThrows) {
  return ThrowBurst(thrown, rangedCountdown, rangedTimer, anim, numberOfThrows);
}

void EnemyRanged::onCollisionEnter(const furrow::CollisionEvent& e) {
  Entity* other = e.other.get();
  if (!other) return;
  // Searching the parents lets a touch on a child collider of the farmhand count. Integer division
  // drops the half: damage 5 takes 2.
  if (HurtsByTouch() && ps && other->getComponentInParent<PlayerScript>() == ps.get())
    ps->TakeDamage(damage / 2, &entity());
  if (lunging && other->compareTag("Wall")) EndLunge();
}

void EnemyRanged::visitFields(furrow::FieldVisitor& v) {
  v.state("ehs", ehs);
  v.state("ps", ps);
  v.state("rb", rb);
  v.field("anim", anim);
  v.state("agent", agent);
  v.field("enemyBullet", enemyBullet);
  v.field("specialBullet", specialBullet);
  v.field("haveTrajectory", haveTrajectory);
  v.field("shootPoint", shootPoint);
  v.field("damage", damage);
  v.field("bulletSpeed", bulletSpeed);
  v.field("rangedTimer", rangedTimer);
  v.field("continuousThrow", continuousThrow);
  v.field("numberOfContinuousThrows", numberOfContinuousThrows);
  v.state("rangedCountdown", rangedCountdown);
  v.field("canRoam", canRoam);
  v.field("roaming", roaming);
  v.field("roamTimer", roamTimer);
  v.state("moveCountdown", moveCountdown);
  v.field("canLunge", canLunge);
  v.field("lunging", lunging);
  v.field("preparingTimer", preparingTimer);
  v.state("preparingCD", preparingCD);
  v.field("lungeDetectionRange", lungeDetectionRange);
  v.field("lungeSpeed", lungeSpeed);
  v.field("lungeTimer", lungeTimer);
  v.state("lungeCD", lungeCD);
  v.state("lungeDirection", lungeDirection);
  v.field("lungeTravelTimer", lungeTravelTimer);
  v.state("lungeTravelCD", lungeTravelCD);
  v.state("roamCountdown", roamCountdown);
  v.state("throwing", throwing);
  v.state("thrown", thrown);
  v.field("fanShapedThrow", fanShapedThrow);
}
