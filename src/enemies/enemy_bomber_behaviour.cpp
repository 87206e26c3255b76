#include "enemies/enemy_bomber_behaviour.h"

#include <algorithm>
#include <cmath>

#include "enemies/enemy_health_script.h"
#include "enemies/wander_point.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/rigid_body.h"

using furrow::Vec3;

namespace {

// A wander move aims this far at most, and takes the walkable point nearest the aim within as far.
constexpr float kWanderReach = 4.f;
// Close enough to the wander target to stand again.
constexpr float kArrival = 0.2f;
// A wander move ends after this long whatever happens (a wander point lies at most a few units off).
constexpr float kLongestWalk = 5.f;
// Bombs are set down just above the floor.
constexpr float kBombHeight = 0.1f;

}  // namespace

void EnemyBomberBehaviour::onStart() {
  furrow::Random& random = engine().random();
  roamTimer += random.range(0.f, 1.f);
  roamCD = roamTimer;
  attackTimer += random.range(0.f, 2.f);
  attackCD = attackTimer;
  ehs = entity().getComponent<EnemyHealthScript>();
  anim = entity().getComponent<furrow::Animator>();
  rb = entity().getComponent<furrow::RigidBody>();
  agent = entity().getComponent<furrow::NavAgent>();
  // The agent walks the bomber at its own pace round whatever stands in the way (a straight step
  // would push it into the fences the agent walks round); it must not turn it.
  if (agent) {
    agent->speed = movementSpeed;
    agent->updateRotation = false;
  }
}

void EnemyBomberBehaviour::onUpdate() {
  if (ehs && ehs->health <= 0.f) {
    if (!stopped) {
      stopped = true;
      if (agent) agent->setStopped(true);
    }
    return;
  }
  const float dt = engine().time().deltaTime();
  switch (state) {
    case kIdle:
      Idle(dt);
      break;
    case kMoving:
      Move(dt);
      break;
    case kPlacing:
      if (!bombPlaced) {
        bombPlaced = true;
        if (anim) anim->setTrigger("place");
      }
      break;
  }
}

void EnemyBomberBehaviour::Idle(float dt) {
  furrow::Random& random = engine().random();
  roamCD -= dt;
  attackCD -= dt;
  if (roamCD <= 0.f) {
    roamCD = roamTimer + random.range(0.f, 0.5f);
    if (const auto point = WanderPoint(engine(), transform().position(), kWanderReach)) {
      targetPosition = Vec3(point->x, transform().position().y, point->z);
      if (agent) agent->setDestination(targetPosition);
      if (anim) anim->setTrigger("move");
      state = kMoving;
      movingFor = 0.f;
    }
  }
  // A bomb that is due wins over a move begun in the same frame.
  if (attackCD <= 0.f) {
    attackCD = attackTimer + random.range(0.f, 2.f);
    state = kPlacing;
    // It stands still to set the bomb down: a walk just ordered is called off.
    if (agent) agent->resetPath();
  }
}

void EnemyBomberBehaviour::Move(float dt) {
  movingFor += dt;
  if (!agent) {
    // Without an agent it steps straight at the target, in its own axes (it never turns).
    const Vec3 to = targetPosition - transform().position();
    const float distance = glm::length(to);
    if (distance > 0.f)
      transform().setPosition(transform().position() +
                              transform().rotation() * (to / distance * std::min(distance, movementSpeed * dt)));
  }
  if (Arrived()) {
    movingFor = 0.f;
    if (anim) anim->setTrigger("idle");
    state = kIdle;
  }
}

bool EnemyBomberBehaviour::Arrived() const {
  const Vec3 d = targetPosition - transform().position();
  if (std::hypot(d.x, d.z) <= kArrival) return true;
  if (!agent) return false;
  // The agent stops short of the target by its stopping distance, or stands blocked by another walker;
  // a walk that has gone on far longer than the way is long ends too, so no bomber walks on the spot
  // for good.
  const bool standing = !agent->pathPending() && agent->velocity() == Vec3(0.f);
  const bool there = agent->remainingDistance() <= agent->stoppingDistance + kArrival;
  return (standing && (there || !agent->hasPath())) || movingFor > kLongestWalk;
}

void EnemyBomberBehaviour::BombPlaced() {
  if (bomb.resolved) {
    const Vec3 p = transform().position();
    engine().instantiate(*bomb.resolved, Vec3(p.x, kBombHeight, p.z), transform().rotation());
  }
  bombPlaced = false;
  state = kIdle;
}

void EnemyBomberBehaviour::visitFields(furrow::FieldVisitor& v) {
  v.state("state", state);
  v.field("roamTimer", roamTimer);
  v.state("roamCD", roamCD);
  v.field("attackTimer", attackTimer);
  v.state("attackCD", attackCD);
  v.field("movementSpeed", movementSpeed);
  v.state("targetPosition", targetPosition);
  v.field("bomb", bomb);
  v.state("bombPlaced", bombPlaced);
  v.state("ehs", ehs);
  v.state("anim", anim);
  v.state("rb", rb);
  v.state("agent", agent);
}
