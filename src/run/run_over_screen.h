#pragma once

#include <string>
#include "platform/core/component.h"

#include "platform/core/field_visitor.h"

namespace furrow::ui {
class Text;
}

/// The plain end-of-run screen: says how the run ended and offers a new run or the menu.
class RunOverScreen : public furrow::Component {
  FURROW_COMPONENT(RunOverScreen)

 public:
  /// The label that tells how the run ended.
  furrow::Ref<furrow::ui::Text> title;
  std::string clearedText = "Chapter cleared!";
  std::string fallenText = "You have fallen";

  /// Plays the battle again.
  void NewRun();
  /// Back to the menu.
  void Menu();

  void onStart() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<RunOverScreen>& ops) {
    ops.add("NewRun", &RunOverScreen::NewRun);
    ops.add("Menu", &RunOverScreen::Menu);
  }

 private:
  void ChangeScene(int scene);
};
