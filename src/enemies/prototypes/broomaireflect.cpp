/*
 * Runs a cycle of aiming, sliding and resting, chosen each frame from timercountdown and movespd.
 * Aiming refills both, the slide uses up the speed, and only then does the countdown run. A wall
 * hit changes the heading without touching either, so the slide goes on in the new direction.
 */
#include "enemies/prototypes/broomaireflect.h"

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigid_body.h"

using furrow::Vec3;

namespace {
constexpr float kStartSpeed = 0.1f;
// How fast the slide runs down, per second.
constexpr float kSlowing = 0.01f;
constexpr float kRestTimer = 3.f;
// The speed along the reflection a wall gives.
constexpr float kBounceSpeed = 0.1f;
}  // namespace

void broomaireflect::onCreate() { target = engine().findWithTag("Player"); }

void broomaireflect::onUpdate() {
  // The countdown starts at zero, so the first update aims at once.
  if (timercountdown <= 0.f) {
    if (!target) target = engine().findWithTag("Player");
    const furrow::Entity* t = target.get();
    if (!t) return noTarget.Wait(*this, "broomaireflect", "no entity tagged \"Player\"");
    noTarget.Resume();
    transform().lookAt(t->transform().position());
    movespd = kStartSpeed;
    timercountdown = kRestTimer;
    Slide();
  } else if (movespd > 0.f) {
    Slide();
  } else {
    timercountdown -= engine().time().deltaTime();
  }
}

void broomaireflect::Slide() {
  // Only the slowing is scaled by time: from 0.1 at 0.01 a second, a slide lasts about 10 s.
  movespd -= kSlowing * engine().time().deltaTime();
  transform().translate(Vec3(0.f, 0.f, movespd));
}

void broomaireflect::onCollisionEnter(const furrow::CollisionEvent& e) {
  if (e.otherLayer != furrow::layers::kWall || e.contacts.empty()) return;
  const Vec3 v = glm::reflect(transform().forward() * kBounceSpeed, e.contacts.front().normal);
  if (auto* rb = entity().getComponent<furrow::RigidBody>()) rb->setVelocity(v);
  lastvelocity = v;
  // Slide moves along the broom's own forward, so turning it is what redirects the slide.
  transform().setRotation(furrow::lookRotation(v));
}

void broomaireflect::visitFields(furrow::FieldVisitor& v) {
  v.state("target", target);
  v.field("movespd", movespd);
  v.state("lastvelocity", lastvelocity);
  v.field("timercountdown", timercountdown);
}
