#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// The streak behind a thrown weapon: a world-space particle emitter under the projectile leaves fading
/// dots along its flight. A pooled projectile's trail starts clean on every flight, so the dots of its
/// last flight never show at the place it was taken from. Purely visual (the particles draw from their
/// own generator).
class ProjectileTrail : public furrow::Component {
  FURROW_COMPONENT(ProjectileTrail)

 public:
  /// Taken from the pool: the previous flight's dots go.
  void onEnable() override;
  void visitFields(furrow::FieldVisitor&) override {}
};
