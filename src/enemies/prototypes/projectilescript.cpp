/*
 * Moves its entity by one fixed step each update and destroys it on contact with the wall or
 * player layer.
 */
#include "enemies/prototypes/projectilescript.h"

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/physics/layers.h"

// `bulletspeed` is a distance per update, not per second: at 0.1, 60 updates cover 6 units.
void projectilescript::onUpdate() { transform().translate(furrow::Vec3(0.f, 0.f, bulletspeed)); }

void projectilescript::onCollisionEnter(const furrow::CollisionEvent& e) {
  if (e.otherLayer == furrow::layers::kWall || e.otherLayer == furrow::layers::kPlayer) engine().destroy(&entity());
}

void projectilescript::visitFields(furrow::FieldVisitor& v) {
  v.field("bounceleft", bounceleft);
  v.field("bulletspeed", bulletspeed);
  v.field("velocity", velocity);
  v.field("lastvelocity", lastvelocity);
}
