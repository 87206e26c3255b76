#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

class LevelScript;
class PlayerScript;

/// Relays the events of the room-change animation ("Canvas/LevelTransition"): the rooms are swapped
/// while the screen is covered, and the farmhand may level up again once it is uncovered.
class LevelTransitionScript : public furrow::Component {
  FURROW_COMPONENT(LevelTransitionScript)

 public:
  /// Mid-way, under the covered screen.
  void LevelTransition();
  /// At the end of the animation: level-ups are allowed again and the cover goes to sleep.
  void Hide();

  void onStart() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<LevelTransitionScript>& ops) {
    ops.add("LevelTransition", &LevelTransitionScript::LevelTransition);
    ops.add("Hide", &LevelTransitionScript::Hide);
  }

 private:
  furrow::Ref<LevelScript> levelScript;
  furrow::Ref<PlayerScript> ps;
};
