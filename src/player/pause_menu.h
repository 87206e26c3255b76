#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/routine.h"

class PlayerScript;

/// The pause button and its panel: pausing stops scaled time, the panel lists the abilities obtained
/// so far as icons, four to a row; resume or go back to the menu. Esc (or P) pauses and resumes too.
///
/// It sits on the template's root, which holds both the button and the (inactive) panel, so that the
/// button can open the panel.
class PauseMenu : public furrow::Component {
  FURROW_COMPONENT(PauseMenu)

 public:
  furrow::TemplateRef abilityPrefab;
  furrow::EntityRef pauseMenuTransform;
  /// The panel opened by the pause button (holds the resume and menu buttons and the ability list).
  furrow::EntityRef panel;

  /// Pause button: time stands still and the panel opens.
  void OnClickIn();
  /// Resume button: the icons go, the panel closes and time runs again.
  void OnClickOut();
  /// Menu button: back to the menu without banking the run.
  void BackToMenu();
  /// Lists the abilities obtained, one icon every 0.2 s of real time.
  void ShowAbilities();

  const std::vector<furrow::EntityRef>& AbilityGameObjects() const { return abilityGameObjects; }
  bool IsOpen() const;

  void onStart() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<PauseMenu>& ops) {
    ops.add("OnClickIn", &PauseMenu::OnClickIn);
    ops.add("OnClickOut", &PauseMenu::OnClickOut);
    ops.add("BackToMenu", &PauseMenu::BackToMenu);
    ops.add("ShowAbilities", &PauseMenu::ShowAbilities);
  }

 private:
  furrow::Routine SlotRoutine();

  furrow::Ref<PlayerScript> player;
  std::vector<furrow::EntityRef> abilityGameObjects;
  furrow::RoutineHandle listing;
};
