#pragma once

#include "battle/run_kills.h"
#include "menus/main_menu_bar_script.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/ui/text.h"

namespace furrow {
class KeyValueStore;
}

/// The battle pass's kill counter. The battle counts the run's kills in `monstersKilled`; the menu
/// banks them when it loads: every 100 kills raise the pass one level (one level a load at most, up to
/// 15). The bars and labels on the menu and on the pass page show the progress.
///
/// A run's kills are banked exactly once, even when the game is killed on the way: the end of a run
/// holds its kills in the store (HoldRunKills), and the bank takes them and clears the hold in one
/// commit, so a kill before the commit leaves them for the next launch and one after finds them gone.
class BattlePassKillCounter : public furrow::Component {
  FURROW_COMPONENT(BattlePassKillCounter)

 public:
  static constexpr int kKillsPerLevel = 100;
  static constexpr int kMaxLevel = 15;

  /// Kills of the current run: 0 when the farmhand starts, plus 1 at every enemy death (the battle
  /// counts them in `RunKills`, below the menus).
  static inline int& monstersKilled = RunKills::monstersKilled;

  furrow::Ref<MainMenuBarScript> battlePassSlider;
  furrow::Ref<MainMenuBarScript> battlePassMenuSlider;
  furrow::Ref<furrow::ui::Text> battlePassLevel;
  furrow::Ref<furrow::ui::Text> battlePassMenuLevel;
  furrow::Ref<furrow::ui::Text> killMoreText;

  /// Banks the last run's kills into the pass.
  static void BankKills(furrow::KeyValueStore& store);
  /// Keeps the current run's kills in the store until the menu banks them (the end of a run).
  static void HoldRunKills(furrow::KeyValueStore& store);

  void onStart() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  void show(furrow::KeyValueStore& store);
};
