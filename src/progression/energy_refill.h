#pragma once

#include <cstdint>
#include <string>

#include "menus/main_menu_bar_script.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/ui/text.h"

/// The menu's energy bar. Energy pays for entering a chapter and refills by one point every three
/// minutes of wall-clock time up to the maximum, also while the game is closed: the menu catches up
/// on the time passed when it loads, then adds a point whenever the next one is due. Purchases and
/// rewards may raise it above the maximum; it does not refill there.
class EnergyRefill : public furrow::Component {
  FURROW_COMPONENT(EnergyRefill)

 public:
  /// The energy bar of the loaded menu (nullptr outside the menu); set at the end of its start.
  static inline EnergyRefill* instance = nullptr;

  int energy = 0;
  int energyMax = 50;
  /// The price of entering a chapter.
  int energyRequired = 10;
  /// The moment the next point is timed from, in wall-clock ticks.
  std::uint64_t lastEnergyRegen = 0;
  /// Milliseconds per regenerated point.
  float msToWait = 180000.f;
  /// energy + "/" + energyMax.
  furrow::Ref<furrow::ui::Text> energyText;
  /// The countdown to the next point (mm:ss); empty at or above the maximum.
  furrow::Ref<furrow::ui::Text> energyRegenText;
  /// The fill, energy over the maximum (full above it).
  furrow::Ref<MainMenuBarScript> energyBar;
  /// The energy pop-up's animator ("energy" opens it); taken from the pop-up when left empty.
  furrow::Ref<furrow::Animator> anim;

  // The last measurement.
  std::uint64_t diff = 0;
  std::uint64_t ms = 0;
  float secondsLeft = 0.f;

  /// Spends the price of a chapter entry; false (and nothing changed) when there is not enough.
  bool EnergySpent();
  /// Adds energy without a cap (purchases, rewards).
  void EnergyPurchase(int amount);
  /// Button operation: opens the energy pop-up.
  void ShowEnergyPurchase();

  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<EnergyRefill>& ops) {
    ops.add("ShowEnergyPurchase", &EnergyRefill::ShowEnergyPurchase);
  }

  /// The countdown text for `seconds` left: whole minutes and seconds, two digits each ("03:00").
  static std::string Countdown(float seconds);

 private:
  std::uint64_t now() const;
  /// Measures the time since the last point. A clock set back before it counts as no time passed,
  /// and the timing starts over from now, so turning the clock back never fills the bar.
  void measure();
  void restartTiming();
  void storeEnergy();
  void show();
};
