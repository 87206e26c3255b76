#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// The play button: enters the chapter the profile holds. It spends the entry's energy (or opens the
/// energy pop-up when there is not enough), writes the run's loadout into the profile and changes to
/// the battle scene. A second press while the change is on its way does nothing.
class OpenLevel : public furrow::Component {
  FURROW_COMPONENT(OpenLevel)

 public:
  static constexpr int kBattleScene = 2;

  /// Set once the entry has begun; the menu is unloaded by the change.
  bool loadingScene = false;

  /// Button operation.
  void OnClick();

  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<OpenLevel>& ops) { ops.add("OnClick", &OpenLevel::OnClick); }
};
