#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

namespace furrow {
class Animator;
}
class PlayerScript;

/// The choice screen of a level-up, an angel room or a devil: three (or two) buttons, each naming an
/// ability with its icon and a line on what it does (both from the ability table); the first click
/// applies it to the farmhand and the screen goes.
class AbilitySelection : public furrow::Component {
  FURROW_COMPONENT(AbilitySelection)

 public:
  furrow::Ref<PlayerScript> ps;
  bool isAngel = false;
  bool isDevil = false;
  bool isLevel = false;
  std::array<std::string, 3> skill;
  std::array<furrow::EntityRef, 3> button;

  /// Animation event: the buttons may be chosen.
  void CanSelect();
  /// Animation event: the choice sound.
  void SFX();
  /// Animation event at the end of "poof".
  void DestroyObject();
  /// A button's click, with the button itself: applies the ability its label names (once per screen).
  void UpdatePlayer(furrow::Entity* chosen);

  bool Selectable() const { return canSelect; }

  void onStart() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<AbilitySelection>& ops) {
    ops.add("CanSelect", &AbilitySelection::CanSelect);
    ops.add("SFX", &AbilitySelection::SFX);
    ops.add("DestroyObject", &AbilitySelection::DestroyObject);
    ops.add("UpdatePlayer", &AbilitySelection::UpdatePlayer);
  }

 private:
  furrow::Ref<furrow::Animator> anim;
  bool canSelect = false;
};
