#include "enemies/enemy_cursed_banana.h"

#include "enemies/banana_peel_script.h"
#include "enemies/enemy_health_script.h"
#include "enemies/wander_point.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/rigid_body.h"
#include "player/player_script.h"

using furrow::Entity;
using furrow::Vec3;

namespace {

constexpr float kWanderReach = 4.f;
// The peel is laid this far below the farmhand's position.
constexpr float kPeelDrop = 0.5f;
// How far outside its stopping distance a standing agent counts as there, and how long standing
// still while on the way counts as arriving.
constexpr float kArrivalSlack = 0.1f;
constexpr float kStandingArrives = 1.f;

}  // namespace

void EnemyCursedBanana::onStart() {
  summonCD = summonTimer;
  if (PlayerScript::player) player = PlayerScript::player->entity().ref();
  ehs = entity().getComponent<EnemyHealthScript>();
  anim = entity().getComponent<furrow::Animator>();
  rb = entity().getComponent<furrow::RigidBody>();
  agent = entity().getComponent<furrow::NavAgent>();
}

void EnemyCursedBanana::onUpdate() {
  if (ehs && ehs->health <= 0.f) {
    if (!dying) {
      dying = true;
      if (state == kMoving) {
        state = kWaiting;
        if (agent) agent->setStopped(true);
      }
    }
    return;
  }
  switch (state) {
    case kIdle:
      Idle(engine().time().deltaTime());
      break;
    case kMoving:
      Move();
      break;
    case kSummon:
      Summon();
      break;
    default:
      break;  // waiting for the peel
  }
}

void EnemyCursedBanana::Idle(float dt) {
  furrow::Random& random = engine().random();
  roamCD -= dt;
  summonCD -= dt;
  if (roamCD <= 0.f) {
    roamCD = roamTimer + random.range(-0.5f, 0.5f);
    if (const auto point = WanderPoint(engine(), transform().position(), kWanderReach)) {
      targetPosition = Vec3(point->x, transform().position().y, point->z);
      if (agent) agent->setDestination(targetPosition);
      if (anim) anim->setTrigger("move");
      state = kMoving;
    }
  }
  if (summonCD <= 0.f) {
    summonCD = summonTimer + random.range(0.f, 2.f);
    state = kSummon;
  }
}

void EnemyCursedBanana::Move() {
  if (!agent) {
    SetIdle();
    return;
  }
  if (agent->pathPending()) return;
  // The crowd can settle a hair outside the stopping distance, or stand blocked by another walker
  // short of the target: a banana that stands still for a moment has arrived as well, rather than
  // wait to arrive for good.
  standingCD = agent->velocity() == Vec3(0.f) ? standingCD + engine().time().deltaTime() : 0.f;
  const bool there = agent->remainingDistance() <= agent->stoppingDistance + kArrivalSlack;
  if ((there && (!agent->hasPath() || agent->velocity() == Vec3(0.f))) || standingCD >= kStandingArrives) {
    standingCD = 0.f;
    SetIdle();
  }
}

void EnemyCursedBanana::Summon() {
  state = kWaiting;
  if (anim) anim->setTrigger("summon");
  Entity* target = player.get();
  if (!peel.resolved || !target) {
    // Nothing to summon (or nobody to summon it under): stand again rather than wait for good.
    SetIdle();
    return;
  }
  const Vec3 at = target->transform().position() - Vec3(0.f, kPeelDrop, 0.f);
  Entity* e = engine().instantiate(*peel.resolved, at, furrow::identityRotation());
  if (auto* p = e ? e->getComponent<BananaPeelScript>() : nullptr) {
    p->summoner = entity().ref();
    p->radius = attackRadius;
    p->timeToExplode = attackTimeToExplode;
    p->damage = damage;
  } else {
    SetIdle();
  }
}

void EnemyCursedBanana::SetIdle() {
  if (anim) anim->setTrigger("idle");
  state = kIdle;
}

void EnemyCursedBanana::visitFields(furrow::FieldVisitor& v) {
  v.state("state", state);
  v.field("roamTimer", roamTimer);
  v.state("roamCD", roamCD);
  v.field("summonTimer", summonTimer);
  v.state("summonCD", summonCD);
  v.field("attackRadius", attackRadius);
  v.field("attackTimeToExplode", attackTimeToExplode);
  v.field("damage", damage);
  v.state("targetPosition", targetPosition);
  v.field("peel", peel);
  v.state("player", player);
  v.state("ehs", ehs);
  v.state("anim", anim);
  v.state("rb", rb);
  v.state("agent", agent);
}
