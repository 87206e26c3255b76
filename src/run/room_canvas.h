#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// A screen overlay that belongs to a room (its stage number, the tutorial's hints). Overlays are drawn
/// from the scene's roots, so once its room is being played the canvas moves up to the root of the
/// scene (renamed after the room) and lives as long as the room does.
class RoomCanvas : public furrow::Component {
  FURROW_COMPONENT(RoomCanvas)

 public:
  /// The room it belongs to (none after that room is gone).
  furrow::Entity* Room() const { return room.get(); }

  void onCreate() override;
  void onStart() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  furrow::EntityRef room;
};
