#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/template_ref.h"

/// One reward button of the battle pass: harvest points, crystals or energy for reaching a level, on
/// the normal or the second track, collectable once.
class BattlePassGetReward : public furrow::Component {
  FURROW_COMPONENT(BattlePassGetReward)

 public:
  static constexpr int kHarvestPoints = 0;
  static constexpr int kCrystals = 1;
  static constexpr int kEnergy = 2;

  int thisType = 0;
  int thisAmount = 0;
  /// On the second track.
  bool thisPaid = false;
  /// The pass level of this reward, from 1.
  int thisRewardLevel = 1;
  furrow::TemplateRef tick;

  /// Button operation: collects the reward.
  void OnClick();
  /// Grants `amount` of `type` and records the reward of `rewardLevel` on its track as collected, in one
  /// commit; false (nothing granted) when it was collected already.
  bool Reward(int type, int amount, bool paid, int rewardLevel);

  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<BattlePassGetReward>& ops) {
    ops.add("OnClick", &BattlePassGetReward::OnClick);
  }
};
