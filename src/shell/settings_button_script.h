#pragma once

#include <array>
#include <string>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// A button of the settings screen: toggles the music, toggles the sound effects, or (neither flag)
/// opens the maker's contact page. Shows its state with a sprite and an "On"/"Off" label.
class SettingsButtonScript : public furrow::Component {
  FURROW_COMPONENT(SettingsButtonScript)
 public:
  bool isMusicButton = false;
  bool isSFXButton = false;
  /// Index 0 is shown while the setting is muted, index 1 while the sound is on.
  std::array<std::string, 2> toggleSprites;

  /// The button's press: flips the setting, stores it and updates the audio manager.
  void Toggle();
  /// The contact button's press: opens the contact page in the browser.
  void Contact();

  void onStart() override;
  void visitFields(furrow::FieldVisitor& v) override;
  static void declareOperations(furrow::OperationList<SettingsButtonScript>& ops) {
    ops.add("Toggle", &SettingsButtonScript::Toggle);
    ops.add("Contact", &SettingsButtonScript::Contact);
  }

 private:
  void show();
  /// True while this button's setting is muted.
  bool toggle = false;
};
