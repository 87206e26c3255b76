#pragma once

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "menus/island_select.h"

/// The menu's pop-ups (mail, achievements, the chapter pop-up, the item panel) are states of one
/// animator; the buttons that open and close them call these operations, which set its triggers.
class MainMenuPopUp : public furrow::Component {
  FURROW_COMPONENT(MainMenuPopUp)

 public:
  furrow::Ref<furrow::Animator> anim;
  /// The chapter pop-up.
  furrow::Ref<IslandSelect> islandSelect;

  void ShowMail() { trigger("mail"); }
  void ShowAchievements() { trigger("achievements"); }
  void ShowIslands();
  void ShowItem() { trigger("item"); }
  /// Closes whichever pop-up is open.
  /// The settings screen (music, sound effects, the contact page).
  void ShowSettings() { trigger("settings"); }
  void Hide() { trigger("hide"); }

  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<MainMenuPopUp>& ops) {
    ops.add("ShowMail", &MainMenuPopUp::ShowMail);
    ops.add("ShowAchievements", &MainMenuPopUp::ShowAchievements);
    ops.add("ShowIslands", &MainMenuPopUp::ShowIslands);
    ops.add("ShowItem", &MainMenuPopUp::ShowItem);
    ops.add("ShowSettings", &MainMenuPopUp::ShowSettings);
    ops.add("Hide", &MainMenuPopUp::Hide);
  }

 private:
  void trigger(std::string_view name);
};
