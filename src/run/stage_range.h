#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

namespace furrow {
class Entity;
}

/// A group of a room's enemies that is there only in rooms numbered `fromStage` to `toStage` (0: to
/// the chapter's end): the later a room comes in its chapter, the more it holds. The sequencer keeps
/// or removes the groups when it prepares a room; a room made any other way holds all of them.
class StageRange : public furrow::Component {
  FURROW_COMPONENT(StageRange)

 public:
  int fromStage = 1;
  int toStage = 0;

  /// True when a room numbered `stage` holds this group.
  bool Holds(int stage) const { return stage >= fromStage && (toStage <= 0 || stage <= toStage); }

  /// Removes every group under `room` that a room numbered `stage` does not hold; returns how many.
  static int KeepFor(furrow::Entity& room, int stage);

  void visitFields(furrow::FieldVisitor& v) override;
};
