/*
 * Measures the distance to the target each frame and switches between holding and walking. Touch
 * stops the golem and slows the farmhand; losing touch starts timepass, and both get their walking
 * speeds back once it reaches a second.
 */
#include "enemies/prototypes/golemscript.h"

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/nav/nav_agent.h"
#include "player/player_movement.h"

namespace {
// The golem's reach: within it the golem holds the farmhand.
constexpr float kReach = 2.2f;
// The farmhand's speed while held, and once let go.
constexpr float kHeldSpeed = 3.f;
constexpr float kFreeSpeed = 5.f;
// The golem's own walking speed, and how long after letting go it walks again.
constexpr float kWalkSpeed = 3.5f;
constexpr float kRestAfterHold = 1.f;

// This acts on the farmhand even when target is some other entity.
void SetFarmhandSpeed(float s) {
  if (PlayerMovement* m = prototypes::FarmhandMovement()) m->movementSpeed = s;
}
}  // namespace

void golemscript::onStart() {
  agent = entity().getComponent<furrow::NavAgent>();
  if (!target) target = prototypes::FarmhandEntity(engine());
  if (const furrow::Entity* t = target.get()) SendAgent(*t);
}

void golemscript::onUpdate() {
  if (!target) target = prototypes::FarmhandEntity(engine());
  const furrow::Entity* t = target.get();
  if (!t) return noTarget.Wait(*this, "golemscript", "no target to walk after");
  noTarget.Resume();

  distance = glm::length(t->transform().position() - transform().position());
  // Hands over the speed chosen last frame; a change made below reaches the agent on the next
  // update.
  if (agent) agent->speed = speed;
  if (distance < kReach) {
    SetFarmhandSpeed(kHeldSpeed);
    attacking = true;
    speed = 0.f;
  } else if (distance > kReach && timepass >= kRestAfterHold) {
    // timepass starts at 2, so a new golem needn't wait before walking.
    SendAgent(*t);
    speed = kWalkSpeed;
    SetFarmhandSpeed(kFreeSpeed);
  }
  // Must come before the block below: on the first frame out of reach attacking is still true, so
  // the rest is counted from zero.
  if (attacking) timepass = 0.f;
  if (distance > kReach) {
    SendAgent(*t);
    timepass += engine().time().deltaTime();
    attacking = false;
  }
}

void golemscript::SendAgent(const furrow::Entity& to) {
  if (agent) agent->setDestination(to.transform().position());
}

void golemscript::visitFields(furrow::FieldVisitor& v) {
  v.field("target", target);
  v.state("distance", distance);
  v.field("timepass", timepass);
  v.state("attacking", attacking);
  v.field("speed", speed);
  v.state("agent", agent);
}
