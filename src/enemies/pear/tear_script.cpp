#include "enemies/pear/tear_script.h"

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"
#include "player/player_script.h"

using furrow::Entity;
using furrow::Vec3;

namespace {

bool inside(const furrow::Bounds& box, const Vec3& p) {
  const Vec3 lo = box.min(), hi = box.max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// Markers on the floor lie flat: their square turned onto the ground.
// Height of the splash box, centred on the landed tear.
constexpr float kSplashHeight = 2.f;

const furrow::Quat kFlat = furrow::eulerToQuat(Vec3(90.f, 0.f, 0.f));

}  // namespace

float TearScript::MarkRadius() const {
  return radius * std::sqrt(2.f);
}

void TearScript::onStart() {
  if (Entity* marker = radiusObject.get()) marker->transform().setLocalScale(Vec3(2.f * radius, 2.f * radius, 1.f));
  if (particleRadius) particleRadius->startSize = furrow::Vec2(radius);
  // The splash box is as wide as the splash, and tall enough to hold the farmhand standing in it.
  if (auto* box = dynamic_cast<furrow::BoxCollider*>(coll.get())) box->setSize(Vec3(2.f * radius, kSplashHeight, 2.f * radius));
  anim = entity().getComponent<furrow::Animator>();
  flight.Plan(transform().position(), targetPosition, forwardVector, transform().up());
  if (Entity* mark = landingMark.get()) {
    mark->setActive(true);
    PlaceLandingMark();
  }
}

void TearScript::PlaceLandingMark() {
  Entity* mark = landingMark.get();
  if (!mark) return;
  mark->transform().setPosition(Vec3(targetPosition.x, kFloorHeight, targetPosition.z));
  mark->transform().setRotation(furrow::identityRotation());
}

void TearScript::onUpdate() {
  const float dt = engine().time().deltaTime();
  if (Entity* m = model.get()) m->transform().rotate(rotateAmount * dt);
  if (!flight.destinationReached) {
    Vec3 p = transform().position();
    if (flight.Fly(p, dt)) p.y = kLandedHeight;
    transform().setPosition(p);
    // The ring stays on the floor at the landing spot while the tear turns and climbs above it.
    if (!flight.destinationReached) {
      PlaceLandingMark();
      return;
    }
  }
  if (!exploded) Splash();
  if (particleRadius && !particleRadius->isAlive()) engine().destroy(&entity());
}

void TearScript::Splash() {
  exploded = true;
  if (Entity* mark = landingMark.get()) mark->setActive(false);
  if (Entity* m = model.get()) m->setActive(false);
  // The splash lies on the floor, whichever way the tear was turned in flight.
  if (Entity* splash = coll ? &coll->entity() : nullptr) {
    splash->setActive(true);
    splash->transform().setRotation(furrow::identityRotation());
  }
  if (Entity* marker = radiusObject.get()) {
    marker->setActive(true);
    marker->transform().setRotation(kFlat);
  }
  for (furrow::ParticleSystem* p : {particleRadius.get(), particleSplash.get()})
    if (p) {
      p->entity().setActive(true);
      p->play();
    }
  if (coll && PlayerScript::player && inside(coll->bounds(), PlayerScript::player->entity().transform().position()))
    PlayerScript::player->TakeDamage(damage, &entity());
}

void TearScript::visitFields(furrow::FieldVisitor& v) {
  v.field("damage", damage);
  v.field("radius", radius);
  v.field("radiusObject", radiusObject);
  v.field("model", model);
  v.state("rotateAmount", rotateAmount);
  v.state("exploded", exploded);
  v.state("anim", anim);
  v.field("coll", coll);
  v.field("targetPosition", targetPosition);
  v.field("forwardVector", forwardVector);
  v.field("particleRadius", particleRadius);
  v.field("particleSplash", particleSplash);
  v.field("landingMark", landingMark);
  flight.visitState(v);
}
