/*
 * Drives a chasing enemy that can also lunge, one frame at a time. Outside a lunge, onUpdate
 * refreshes the agent's destination at intervals, turns the enemy along its velocity and may drop
 * objects. Once SeesToLunge agrees, the agent is stopped and three countdowns run in turn: aiming,
 * waiting, travelling. EndLunge, reached by the last countdown or by touching a wall, reloads all
 * three and gives control back to the agent. Contact damage comes from onCollisionEnter and does
 * not depend on the phase.
 */
#include "enemies/enemy_chase.h"

#include <cmath>
#include <limits>

#include "enemies/enemy_health_script.h"
#include "enemies/lunge_sight.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "player/player_script.h"
#include "battle/battle_run.h"

using furrow::Entity;
using furrow::Vec3;

namespace {

// Height above the floor at which created objects appear.
constexpr float kObjectHeight = 0.5f;
// Knock-back of a lunge that ends against a wall, and how long the enemy is then stunned.
constexpr float kWallKnockBack = 50.f;
constexpr float kWallStun = 3.f;
// Time to the first destination update after a lunge.
constexpr float kPathCheckAfterLunge = 0.5f;

}  // namespace

// The early return keeps an enemy with no damage of its own from gaining the stage bonus.
int EnemyChase::ScaleDamage(int damage, int chapter, int stage) {
  if (damage < 1) return damage;
  // The division is done in floats so that ceil can round up: damage 10 in chapter 2 at stage 7
  // gives ceil(1.4) = 2, so 2 * 3 + 10 * 2 = 26. Stage 5 still adds 3, and stage 6 already adds 6.
  return int(std::ceil(float(stage) / 5.f)) * 3 + damage * chapter;
}

// The tests follow the order in which onUpdate drains the countdowns; swapping them would report a
// later phase while the enemy still aims.
EnemyChase::LungePhase EnemyChase::Phase() const {
  if (!lunging) return LungePhase::None;
  if (preparingCD > 0.f) return LungePhase::Aiming;
  if (lungeCD > 0.f) return LungePhase::Waiting;
  return LungePhase::Travelling;
}

void EnemyChase::onStart() {
  if (PlayerScript::player) player = PlayerScript::player->entity().ref();
  ehs = entity().getComponent<EnemyHealthScript>();
  agent = entity().getComponent<furrow::NavAgent>();
  rb = entity().getComponent<furrow::RigidBody>();
  // An animator already set on the field wins; then the entity's own is tried, then the one on its
  // "Model" child.
  if (!anim) {
    anim = entity().getComponent<furrow::Animator>();
    if (!anim)
      if (Entity* model = transform().find("Model")) anim = model->getComponent<furrow::Animator>();
  }

  preparingCD = preparingTimer;
  lungeCD = lungeTimer;
  lungeTravelCD = lungeTravelTimer;
  specialAbilityCD = specialAbilityTimer;

  if (agent) {
    agent->speed = speed;
    agent->updateRotation = false;  // this component turns the enemy
  }
  hasAttackAnimation = anim && anim->hasParameter("attack");

  const BattleRun* run = BattleRun::current;
  // The result overwrites the field, so this must run once per enemy: a second pass would scale
  // the scaled value. Without a run, chapter 1 and stage 0 leave the damage as it was.
  damage = ScaleDamage(damage, run ? run->Chapter() : 1, run ? run->Stage() : 0);
}

void EnemyChase::onUpdate() {
  if (ehs && ehs->health <= 0.f) {
    // The stop is applied only on the first frame at zero health; later frames just return, so
    // chasing and lunging never resume.
    if (!dead) {
      dead = true;
      if (agent) {
        agent->setStopped(true);
        agent->setVelocity(Vec3(0.f));  // a lunge in progress ends here too
      }
      if (rb) rb->setVelocity(Vec3(0.f));
    }
    return;
  }
  const float dt = engine().time().deltaTime();
  Entity* target = player.get();

  if (!lunging) {
    pathCheckCD -= dt;
    if (pathCheckCD <= 0.f) {
      // Adding the interval instead of assigning it carries the overshoot over: a countdown at
      // -0.02 becomes 0.48, which keeps the average pace at 0.5.
      pathCheckCD += pathCheckTimer;
      if (agent && target) agent->setDestination(target->transform().position());
      if (anim) anim->setTrigger("move");
    } else if (agent && agent->velocity() == Vec3(0.f)) {
      if (anim) anim->setTrigger("idle");
    }
    if (agent) {
      const Vec3 v = agent->velocity();
      // A standing agent has no heading, so the enemy keeps the way it faces.
      if (glm::dot(v, v) > std::numeric_limits<float>::denorm_min()) TurnTowards(v);
    }
    // This sits in the non-lunging branch, so the countdown is held during a lunge and goes on
    // from the same value afterwards.
    if (canInstantiateObject && specialAbilityTimer > 0.f) {
      specialAbilityCD -= dt;
      if (specialAbilityCD <= 0.f) {
        specialAbilityCD = specialAbilityTimer;
        if (instantiateObject.resolved) {
          const Vec3 p = transform().position();
          engine().instantiate(*instantiateObject.resolved, Vec3(p.x, kObjectHeight, p.z),
                               furrow::identityRotation(), &entity());
        }
      }
    }
  }

  // EnemyHealthScript::Stun clears this flag for a while, which freezes the countdowns below; they
  // go on from what was left once it is restored.
  if (!canLunge) return;  // a cycle in progress waits where it is

  if (!lunging) {
    if (!target || !SeesToLunge(entity(), *target, lungeDetectionRange)) return;
    lunging = true;
    if (agent) agent->setStopped(true);
    if (anim) anim->setTrigger("idle");
    return;
  }

  if (preparingCD > 0.f) {
    preparingCD -= dt;
    if (target) {
      const Vec3 d = target->transform().position() - transform().position();
      TurnTowards(d);
      // The direction is fixed on the frame aiming runs out and is not updated while waiting, so
      // the farmhand can step out of the line. An offset of (3, 1, 4) flattens to length 5 and
      // gives (0.6, 0, 0.8); a zero length falls back to the facing direction.
      if (preparingCD <= 0.f) {
        const Vec3 flat(d.x, 0.f, d.z);
        const float len = glm::length(flat);
        lungeDirection = len > 0.f ? flat / len : transform().forward();
      }
    } else if (preparingCD <= 0.f) {
      lungeDirection = transform().forward();
    }
    return;
  }

  if (lungeCD > 0.f) {
    lungeCD -= dt;
    if (lungeCD <= 0.f) {
      // The rush gets its velocity once, here; the travelling phase only counts down.
      if (agent) agent->setVelocity(lungeDirection * lungeSpeed);
      if (anim) anim->setTrigger("lunge");
    }
    return;
  }

  lungeTravelCD -= dt;
  if (lungeTravelCD <= 0.f) EndLunge();
}

// Every countdown is reloaded here, so a lunge cut short leaves no partly spent timer for the next
// one.
void EnemyChase::EndLunge() {
  if (rb) rb->setVelocity(Vec3(0.f));
  if (agent) {
    agent->setStopped(false);
    agent->setVelocity(Vec3(0.f));  // the rush ends here rather than braking on for units
  }
  lunging = false;
  pathCheckCD = kPathCheckAfterLunge;
  preparingCD = preparingTimer;
  lungeCD = lungeTimer;
  lungeTravelCD = lungeTravelTimer;
}

// Only the yaw is replaced, pitch and roll stay as they are. A direction with no horizontal part
// is ignored, since it names no heading.
void EnemyChase::TurnTowards(const Vec3& direction) {
  const Vec3 flat(direction.x, 0.f, direction.z);
  if (glm::dot(flat, flat) <= 0.f) return;
  lookAtRotation = furrow::lookRotation(flat);
  const Vec3 current = transform().eulerAngles();
  const Vec3 wanted = furrow::quatToEuler(lookAtRotation);
  transform().setEulerAngles(Vec3(current.x, wanted.y, current.z));
}

void EnemyChase::onCollisionEnter(const furrow::CollisionEvent& e) {
  Entity* other = e.other.get();
  if (!other) return;
  if (other == player.get() && PlayerScript::player) {
    PlayerScript::player->TakeDamage(damage, &entity());
    if (hasAttackAnimation && anim) anim->setTrigger("attack");
  }
  // The flag also covers aiming and waiting, so touching a wall then ends the cycle too.
  if (lunging && other->compareTag("Wall")) {
    // This has to come before the impulse below, because it zeroes the body's velocity and would
    // wipe out the knock-back.
    EndLunge();
    if (stunOnWallLunge) {
      if (ehs) ehs->RunStun(kWallStun);
      if (rb) {
        const Vec3 away = transform().position() - other->transform().position();
        const float len = glm::length(away);
        if (len > 0.f) rb->addImpulse(away / len * kWallKnockBack);
      }
    }
  }
}

// Public settings go through field() and private working values through state(). After onStart,
// damage is visited with its scaled value.
void EnemyChase::visitFields(furrow::FieldVisitor& v) {
  v.field("speed", speed);
  v.state("player", player);
  v.state("ehs", ehs);
  v.state("agent", agent);
  v.state("rb", rb);
  v.field("anim", anim);
  v.state("hasAttackAnimation", hasAttackAnimation);
  v.state("pathCheckTimer", pathCheckTimer);
  v.state("pathCheckCD", pathCheckCD);
  v.state("lookAtRotation", lookAtRotation);
  v.field("canLunge", canLunge);
  v.state("lunging", lunging);
  v.field("preparingTimer", preparingTimer);
  v.state("preparingCD", preparingCD);
  v.field("lungeDetectionRange", lungeDetectionRange);
  v.field("lungeSpeed", lungeSpeed);
  v.field("lungeTimer", lungeTimer);
  v.state("lungeCD", lungeCD);
  v.state("lungeDirection", lungeDirection);
  v.field("lungeTravelTimer", lungeTravelTimer);
  v.state("lungeTravelCD", lungeTravelCD);
  v.field("canInstantiateObject", canInstantiateObject);
  v.field("instantiateObject", instantiateObject);
  v.field("specialAbilityTimer", specialAbilityTimer);
  v.state("specialAbilityCD", specialAbilityCD);
  v.state("dead", dead);
  v.field("damage", damage);
  v.field("stunOnWallLunge", stunOnWallLunge);
}
