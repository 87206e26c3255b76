#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

class LevelScript;

/// The trigger beyond a room's gate: the first time the farmhand walks into it, the next room is asked
/// for (and no level-up may start until the transition is over).
class LevelProgressor : public furrow::Component {
  FURROW_COMPONENT(LevelProgressor)

 public:
  bool Triggered() const { return triggered; }

  void onCreate() override;
  void onTriggerEnter(const furrow::TriggerEvent& e) override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  LevelScript* ls = nullptr;
  bool triggered = false;
};
