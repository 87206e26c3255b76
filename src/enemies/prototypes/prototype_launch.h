#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// Sends a freshly made projectile on its way along its forward at `speed` units a second. The early
/// bouncing projectile has no flight of its own (its walls only turn it, and slow it to a crawl), so its
/// template carries this; with `keepSpeed` the flight keeps `speed` along whatever way the walls turned
/// it, so that a person can follow it from wall to wall.
class PrototypeLaunch : public furrow::Component {
  FURROW_COMPONENT(PrototypeLaunch)

 public:
  float speed = 6.f;
  bool keepSpeed = false;

  void onStart() override;
  void onFixedUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;
};
