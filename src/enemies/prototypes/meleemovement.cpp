/*
 * Moves its entity out and back along its own z by a fixed step a frame, then destroys it.
 */
#include "enemies/prototypes/meleemovement.h"

#include "platform/core/engine.h"

namespace {
constexpr float kThrustTime = 0.3f;
constexpr float kLifetime = 0.6f;
// Units a frame, whatever the frame's length.
constexpr float kStep = 0.25f;
}  // namespace

void meleemovement::onUpdate() {
  timer += engine().time().deltaTime();
  // A timer set below zero draws back first, before the thrust.
  const float along = timer >= 0.f && timer <= kThrustTime ? kStep : -kStep;
  transform().translate(furrow::Vec3(0.f, 0.f, along));
  if (timer > kLifetime) engine().destroy(&entity());
}

void meleemovement::visitFields(furrow::FieldVisitor& v) { v.field("timer", timer); }
