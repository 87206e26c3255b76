/*
 * Runs a boss as a small state machine advanced in onUpdate while its health is above zero.
 * Waiting runs down the throw and summon timers; Throwing starts a ThrowBombs routine whenever
 * attackCD is out and no volley is under way; Summoning calls SpawnEnemies, which leads back to
 * Waiting. The routine outlives the update that starts it and reports back through `throwing`,
 * `state` and attackCD. onStart has to run after the health component has scaled its health.
 */
#include "enemies/farmer/enemy_invading_farmer.h"

#include <cmath>

#include "battle/battle_run.h"
#include "enemies/enemy_chase.h"
#include "enemies/enemy_health_script.h"
#include "enemies/farmer/thrown_bomb_script.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/physics/rigid_body.h"
#include "player/player_script.h"

using furrow::Entity;
using furrow::Vec3;

void EnemyInvadingFarmer::onStart() {
  attackCD = 0.f;
  throwCD = throwTimer;
  summonCD = summonTimer;
  if (PlayerScript::player) player = PlayerScript::player->entity().ref();
  ehs = entity().getComponent<EnemyHealthScript>();
  if (!anim) {
    anim = entity().getComponent<furrow::Animator>();
    if (!anim)
      if (Entity* model = transform().find("Model")) anim = model->getComponent<furrow::Animator>();
  }
  rb = entity().getComponent<furrow::RigidBody>();
  if (damage != 0) {
    const BattleRun* run = BattleRun::current;
    damage = EnemyChase::ScaleDamage(damage, run ? run->Chapter() : 1, run ? run->Stage() : 0);
  }
  // Fixed once from the starting health, so later damage does not move it. Under the default
  // rounding mode ties go to even: health 250 gives 62.5, hence 62.
  phase2Threshold = ehs ? int(std::nearbyint(0.25f * ehs->health)) : 0;
}

// Scales only throwCD and summonCD: a summonTimer of 8 then lasts about 5.3 seconds. The pause
// between volleys keeps its normal length.
float EnemyInvadingFarmer::TimerFactor() const {
  return ehs && ehs->health <= float(phase2Threshold) ? kPhase2Speed : 1.f;
}

void EnemyInvadingFarmer::FaceFarmhand() {
  Entity* target = player.get();
  if (!target) return;
  const Vec3 at = transform().position();
  const Vec3 p = target->transform().position();
  const Vec3 aim(p.x, at.y, p.z);
  if (aim != at) transform().lookAt(aim);
}

void EnemyInvadingFarmer::onUpdate() {
  if (!ehs || ehs->health <= 0.f) return;
  const float dt = engine().time().deltaTime();
  switch (state) {
    case Waiting: {
      FaceFarmhand();
      const float k = TimerFactor();
      throwCD -= k * dt;
      summonCD -= k * dt;
      if (throwCD <= 0.f) {
        state = Throwing;
        throwCD = throwTimer;
      }
      // A summon due in the same frame wins over the throwing phase.
      if (summonCD <= 0.f) {
        // attackCD stands still while waiting, so this delay falls on the next throwing phase:
        // with attackTimer 1 its first volley comes 1 to 3 seconds in. A throw due in this same
        // frame has already had throwCD refilled and waits a full period again.
        attackCD = attackTimer + engine().random().range(0.f, 2.f);
        state = Summoning;
      }
      break;
    }
    case Throwing:
      FaceFarmhand();
      attackCD -= dt;
      if (attackCD <= 0.f && !throwing) {
        throwing = true;
        ++throwCount;
        startRoutine(ThrowBombs());
      }
      break;
    case Summoning:
      if (!enemiesSpawned) {
        enemiesSpawned = true;
        if (anim) anim->setTrigger("spawn");
        SpawnEnemies();
      }
      break;
    default:
      break;
  }
}

// All three points are chosen before the first bomb leaves, so a farmhand that moves during the
// volley is not followed.
void EnemyInvadingFarmer::AimVolley(Vec3 (&points)[3]) {
  Entity* target = player.get();
  const Vec3 centre = target ? target->transform().position() : transform().position();
  const Entity* from = shootPoint ? shootPoint.get() : &entity();
  const Vec3 right = from->transform().right();
  for (int i = 0; i < 3; ++i) {
    const float b = float(1 - i);
    // A random direction: a point inside the unit circle, made one unit long.
    furrow::Vec2 d(0.f);
    // The zero start forces a first draw. Points outside the circle are redrawn because the
    // square's corners would favour diagonals, and near-zero ones because they have no usable
    // direction.
    while (glm::dot(d, d) <= 1e-8f || glm::dot(d, d) > 1.f)
      d = furrow::Vec2(engine().random().range(-1.f, 1.f), engine().random().range(-1.f, 1.f));
    d = glm::normalize(d);
    points[i] = centre + right * b + Vec3(kAimSpread * d.x, 0.f, kAimSpread * d.y);
  }
}

furrow::Routine EnemyInvadingFarmer::ThrowBombs() {
  if (anim) anim->setTrigger("throw");
  Vec3 points[3];
  AimVolley(points);
  for (const Vec3& aimed : points) {
    // A farmer that fell mid-volley throws no more; the bombs already thrown fly on.
    if (!ehs || ehs->health <= 0.f) co_return;
    if (bomb) {
      const Entity* from = shootPoint ? shootPoint.get() : &entity();
      Entity* b = engine().instantiate(*bomb.resolved, from->transform().position(), from->transform().rotation());
      if (auto* script = b->getComponent<ThrownBombScript>()) {
        script->targetPosition = aimed - Vec3(0.f, 1.f, 0.f);
        const Vec3 toward = aimed - transform().position();
        script->forwardVector = glm::length(toward) > 0.f ? glm::normalize(toward) : transform().forward();
        script->damage = damage;
      }
    }
    // The count starts in the frame of the throw.
    float wait = kBombInterval;
    // Taking off the current frame's time at once keeps the interval from growing by a frame: at
    // 0.125 seconds a frame, 0.3 falls to 0.175, 0.05, then below zero, two frames after the
    // throw. The last bomb waits too, so `throwing` outlasts it.
    while (true) {
      wait -= engine().time().deltaTime();
      if (wait <= 0.f) break;
      co_await furrow::wait::nextFrame();
    }
  }
  throwing = false;
  // throwCount is not set back here, so the first throwing phase lasts three volleys and each
  // later one ends after a single volley.
  if (throwCount > 2) {
    state = Waiting;
    attackCD = 0.f;
    throwCD = throwTimer;
  } else {
    attackCD = attackTimer;
  }
}

void EnemyInvadingFarmer::SpawnEnemies() {
  if (minion) {
    const Vec3 at = transform().position();
    // The offset runs along the world's x axis whichever way the boss faces, and the minions are
    // placed at height 0.
    for (float side : {-1.f, 1.f}) {
      Entity* m = engine().instantiate(*minion.resolved, Vec3(at.x + side * kMinionSpacing, 0.f, at.z),
                                       furrow::identityRotation());
      if (auto* health = m->getComponent<EnemyHealthScript>()) health->coinsToSpawn = 0;
    }
  }
  // Reached even without a minion template, so the boss cannot stay stuck in Summoning.
  enemiesSpawned = false;
  state = Waiting;
  summonCD = summonTimer;
}

void EnemyInvadingFarmer::visitFields(furrow::FieldVisitor& v) {
  v.state("phase2Threshold", phase2Threshold);
  v.state("state", state);
  v.field("throwTimer", throwTimer);
  v.state("throwCD", throwCD);
  v.field("attackTimer", attackTimer);
  v.state("attackCD", attackCD);
  v.field("summonTimer", summonTimer);
  v.state("summonCD", summonCD);
  v.field("damage", damage);
  v.state("throwing", throwing);
  v.state("throwCount", throwCount);
  v.state("enemiesSpawned", enemiesSpawned);
  v.field("shootPoint", shootPoint);
  v.field("bomb", bomb);
  v.field("minion", minion);
  v.state("player", player);
  v.state("ehs", ehs);
  v.field("anim", anim);
  v.state("rb", rb);
}
