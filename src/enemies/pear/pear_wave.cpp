/*
 * Grows a flat ring each frame, fades its decal and tests the farmhand against the current reach
 * until the ring is full size. One timer, scaler, drives the size, the fade and the reach, so the
 * picture and the hurt area grow together.
 */
#include "enemies/pear/pear_wave.h"

#include "platform/core/engine.h"
#include "platform/render/decal.h"
#include "player/player_script.h"

using furrow::Vec3;

void PearWave::onStart() {
  sprite = entity().getComponentInChildren<furrow::Decal>(true);
  if (sprite) alphaScale = sprite->material.color;
}

void PearWave::onUpdate() {
  scaler += engine().time().deltaTime();
  transform().setLocalScale(Vec3(scaler + 1.f, scaler + 1.f, 1.f));
  // The colour is darkened a little more every frame, so the fading speeds up as the wave grows.
  alphaScale.a -= scaler / 100.f;
  if (sprite) sprite->material.color = alphaScale;
  if (scaler > kGrowth) {
    furrow::Entity* parent = transform().parent();
    // The root goes with the ring; a wave without a parent removes only itself.
    engine().destroy(parent ? parent : &entity());
    return;
  }
  HurtWithin();
}

void PearWave::HurtWithin() {
  if (hit || !PlayerScript::player) return;
  const Vec3 at = transform().position();
  const Vec3 p = PlayerScript::player->entity().transform().position();
  // Distance is measured on the ground, so the farmhand's height doesn't matter.
  const float dx = p.x - at.x, dz = p.z - at.z;
  if (dx * dx + dz * dz > Reach() * Reach()) return;
  hit = true;
  PlayerScript::player->TakeDamage(damage, transform().parent() ? transform().parent() : &entity());
}

void PearWave::visitFields(furrow::FieldVisitor& v) {
  v.field("damage", damage);
  v.field("radius", radius);
  v.state("scaler", scaler);
  v.state("alphaScale", alphaScale);
  v.state("hit", hit);
  v.state("sprite", sprite);
}
