#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// The main camera's follower: keeps its height and angle, stands on the room's axis (`mapX`, moved by
/// the sequencer at each room change) and follows the farmhand along z only.
class CameraScript : public furrow::Component {
  FURROW_COMPONENT(CameraScript)

 public:
  /// The x at which the camera stands: the axis of the room being played.
  float mapX = 0.f;

  void onStart() override;
  void onFixedUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  furrow::EntityRef player;
  float origY = 0.f;
  float origZ = 0.f;
};
