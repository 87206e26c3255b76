#include "enemies/enemy_bomber_behaviour.h"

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
  // This component steps the bomber itself and its steps are taken in its own axes: the agent must
  // not turn it.
  if (agent) agent->updateRotation = false;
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
  const Vec3 to = targetPosition - transform().position();
  const float distance = glm::length(to);
  if (distance > 0.f) {
    const Vec3 step = to / distance * movementSpeed * dt;
    // The step is taken in the bomber's own axes (the bomber never turns, so they are the world's).
    transform().setPosition(transform().position() + transform().rotation() * step);
  }
  if (Arrived()) {
    if (anim) anim->setTrigger("idle");
    state = kIdle;
  }
}

bool EnemyBomberBehaviour::Arrived() const {
  if (glm::distance(transform().position(), targetPosition) <= kArrival) return true;
  // The straight step can meet a piece of the room on its way; the agent walks round it and stops
  // short of the target by its stopping distance. Arriving with the agent counts too, so that a
  // blocked bomber does not walk on the spot for good.
  return agent && !agent->pathPending() && agent->hasPath() &&
         agent->remainingDistance() <= agent->stoppingDistance + kArrival && agent->velocity() == Vec3(0.f);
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
