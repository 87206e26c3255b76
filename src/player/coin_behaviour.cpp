/*
 * Takes a coin through its phases with two flags: an impulse throws it up, an extra pull brings it
 * down, and once landed this script alone moves it. Enabling clears both flags, so a reused coin
 * is thrown afresh. On the ground it waits for the enemies to be gone, then closes in on the
 * farmhand, switches off and adds the experience.
 */
#include "player/coin_behaviour.h"

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/physics/rigid_body.h"
#include "player/player_script.h"
#include "battle/battle_run.h"

namespace {
constexpr float kPopHeight = 2.f;
constexpr float kLandHeight = 0.4f;
constexpr float kHoverHeight = 0.5f;
constexpr float kFallForce = 50.f;
constexpr float kFlightSpeed = 20.f;
constexpr float kPickUpDistance = 0.5f;
constexpr float kFarDistance = 19.f;
}  // namespace

void CoinBehaviour::onEnable() {
  inAir = false;
  onGround = false;
  furrow::RigidBody* body = rb.get();
  if (!body) return;
  body->setUseGravity(true);
  furrow::Random& random = engine().random();
  const float a = random.range(-2.f, 2.f);
  const float b = float(random.range(10, 12));
  const float c = random.range(-2.f, 2.f);
  body->addImpulse(furrow::Vec3(a, b, c));
}

void CoinBehaviour::onFixedUpdate() {
  furrow::RigidBody* body = rb.get();
  const float dt = engine().time().deltaTime();
  furrow::Transform& t = transform();

  // The landing test waits until the coin has been above this height; otherwise one that starts
  // near the floor would count as landed in its first step.
  if (!inAir && t.position().y > kPopHeight) inAir = true;

  if (inAir && !onGround) {
    if (body) body->addForce(furrow::Vec3(0.f, -kFallForce, 0.f));
    const furrow::Vec3 p = t.position();
    if (p.y <= kLandHeight) {
      onGround = true;
      t.setPosition(furrow::Vec3(p.x, 0.f, p.z));
      // Landed: the coin hovers from here on, moved by this script alone.
      if (body) {
        body->setUseGravity(false);
        body->setVelocity(furrow::Vec3(0.f));
      }
    }
  }

  if (!onGround) return;
  if (body) body->setVelocity(furrow::Vec3(0.f));
  // Landing put y at 0, so at 0.8 a second the coin takes about 0.6 seconds to rise to 0.5.
  if (t.position().y < kHoverHeight) t.translate(furrow::Vec3(0.f, 0.8f * dt, 0.f), furrow::Space::World);

  if (BattleRun::current && BattleRun::current->EnemiesAlive()) {
    t.rotate(furrow::Vec3(0.f, 1.f, 0.f), 30.f * dt, furrow::Space::World);
    return;
  }

  PlayerScript* ps = PlayerScript::player;
  if (!ps) return;
  const furrow::Vec3 target = ps->transform().position();
  const furrow::Vec3 here = t.position();
  const furrow::Vec3 to = target - here;
  const float distance = glm::length(to);
  const float step = kFlightSpeed * dt;
  // Ending on the target prevents overshooting, and also keeps a distance of 0 out of the
  // division.
  const furrow::Vec3 next = distance <= step ? target : here + to / distance * step;
  t.setPosition(next);

  const float left = glm::distance(next, target);
  // A coin still more than 19 away after its step is collected at once instead of flying the whole
  // way.
  if (left <= kPickUpDistance || left > kFarDistance) {
    entity().setActive(false);
    ps->AddExperience();
  }
}

void CoinBehaviour::visitFields(furrow::FieldVisitor& v) {
  v.field("rb", rb);
  v.state("inAir", inAir);
  v.state("onGround", onGround);
}
