#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/template_ref.h"

/// The battle pass page: one entry per pass level, each with a reward on the normal track (its child
/// "Normal") and one on the second track ("Paid"). The rewards of the levels reached can be collected,
/// each once; collected ones carry a tick.
class BattlePassRewardController : public furrow::Component {
  FURROW_COMPONENT(BattlePassRewardController)

 public:
  /// The pass page of the loaded menu (nullptr outside the menu).
  static inline BattlePassRewardController* instance = nullptr;

  /// Entry i is pass level i + 1.
  std::vector<furrow::EntityRef> rewards;
  /// The collected mark.
  furrow::TemplateRef tick;

  /// Makes the rewards of the levels reached collectable and ticks the collected ones.
  void CheckRewardInteractable();
  /// Button operation: starts the pass over (every reward uncollected, level 0; the kills stay).
  void ResetCollected();

  void onStart() override;
  void onEnable() override;
  void onDestroy() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<BattlePassRewardController>& ops) {
    ops.add("ResetCollected", &BattlePassRewardController::ResetCollected);
  }

  /// Puts a tick under `parent` unless it has one.
  static void AddTick(furrow::Engine& engine, const furrow::TemplateRef& tick, furrow::Entity& parent);

 private:
  int battlePassLevel = 0;
};
