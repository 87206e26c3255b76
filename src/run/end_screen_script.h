#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/routine.h"

namespace furrow {
class Animator;
namespace ui {
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace furrow
class LevelScript;
class PlayerAttributes;
class PlayerScript;

/// The end-of-run screen over the stopped battle: the one revive offer (crystals, harvest points or a
/// rewarded video) with its countdown, then the tally of the run's coins into harvest points and
/// account experience with a bar that passes through every level gained, the loot, and the way back
/// to the menu. Everything on it runs in real time: the game behind it stands at time scale 0.
class EndScreenScript : public furrow::Component {
  FURROW_COMPONENT(EndScreenScript)

 public:
  int crystalReviveCost = 30;
  /// The harvest-point revive's price: shown, checked and charged. Set on start to chapter² × 1000.
  int harvestPointsReviveCost = 5000;
  int expToAdd = 0;
  furrow::Ref<furrow::ui::Text> textStage, textChapter, textLevel;
  furrow::Ref<furrow::Animator> anim;
  furrow::Ref<furrow::ui::RectTransform> expBackground, expBar;
  furrow::Ref<furrow::ui::Image> reviveTimerFill;
  furrow::Ref<furrow::ui::Text> reviveTimer;
  std::array<furrow::EntityRef, 3> reviveOptions;
  furrow::Ref<furrow::ui::Text> warningText;
  furrow::Ref<furrow::ui::Text> harvestPointsAmount, crystalsAmount;
  furrow::EntityRef Loot;

  // Animation events.
  void StartReviveTimer();
  void ShowExpAddition();
  void ShowLoots();
  void DestroySelf();
  // Buttons.
  void CrystalsUsed();
  void HarvestPointsUsed();
  void AdIsUsed();
  void CloseRevive();
  void BackToMainMenu();

  void ShowLoot();
  void RevivePlayer();

  /// What the tally planned (for the screen's readers and tests): segment durations and their ends.
  const std::vector<float>& SegmentTimes() const { return timeForEachExpFill; }
  int Loops() const { return loops; }
  float EndExp() const { return endExp; }
  int CurrentLevel() const { return currentLevel; }
  /// The revive panel shown (0 to 2), and the loot slots laid out so far.
  int RevivePanel() const { return revivePanel; }
  const std::vector<furrow::EntityRef>& LootSlots() const { return lootSlots; }
  /// True once the loot is laid out: the screen waits for the way back.
  bool LootDone() const { return lootDone; }

  void onCreate() override;
  void onStart() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<EndScreenScript>& ops) {
    ops.add("StartReviveTimer", &EndScreenScript::StartReviveTimer);
    ops.add("ShowExpAddition", &EndScreenScript::ShowExpAddition);
    ops.add("ShowLoots", &EndScreenScript::ShowLoots);
    ops.add("DestroySelf", &EndScreenScript::DestroySelf);
    ops.add("CrystalsUsed", &EndScreenScript::CrystalsUsed);
    ops.add("HarvestPointsUsed", &EndScreenScript::HarvestPointsUsed);
    ops.add("AdIsUsed", &EndScreenScript::AdIsUsed);
    ops.add("CloseRevive", &EndScreenScript::CloseRevive);
    ops.add("BackToMainMenu", &EndScreenScript::BackToMainMenu);
  }

 private:
  furrow::Routine ReviveCountdown();
  /// Banks the run's coins as harvest points and into "CrownedCollectorProgress".
  void BankCoins(int coins);
  furrow::Routine ExpBar();
  furrow::Routine LootRoutine();
  /// Fill of segment `i` at its start and end.
  float SegmentStart(int i) const;
  float SegmentEnd(int i) const;
  void ShowWarning(const std::string& text);
  /// Greys out the shown panel's revives the player cannot pay for, their price in red; a tap on one
  /// still says what is missing.
  void ShowReviveAffordability();

  float expBarSize = 0.f;
  float currentExp = 0.f;
  float requiredExp = 0.f;
  float endExp = 0.f;
  float totalTimeForFill = 3.f;
  int loops = 0;
  int originalLevel = 0, currentLevel = 0;
  int harvestPointsCost = 0;
  PlayerAttributes* pa = nullptr;
  furrow::Ref<PlayerScript> player;
  LevelScript* ls = nullptr;
  std::vector<float> timeForEachExpFill;
  std::vector<float> progressCheckpoints;
  int revivePanel = -1;
  float levelAdd = 0.f;
  std::vector<furrow::EntityRef> lootSlots;
  bool lootDone = false;
  bool tallyStarted = false;
};
