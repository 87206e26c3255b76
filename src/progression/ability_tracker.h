#pragma once

#include <array>
#include <string>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

class AbilityButtonScript;
class PlayerAttributes;

/// The talent page: the shared info panel with its upgrade button, and the shared price, which starts
/// at 500 harvest points and rises by 500 with every talent bought.
class AbilityTracker : public furrow::Component {
  FURROW_COMPONENT(AbilityTracker)

 public:
  static constexpr int kPriceStep = 500;

  /// The talent page of the loaded menu (nullptr outside the menu).
  static inline AbilityTracker* at = nullptr;

  /// The talent shown in the info panel.
  furrow::Ref<AbilityButtonScript> abs;
  furrow::EntityRef info;
  /// The upgrade button's background: [0] buyable, [1] bought, [2] locked.
  std::array<std::string, 3> buttonBackground;
  /// The talent buttons' picture: [0] locked, [1] unlocked, [2] purchased.
  std::array<std::string, 3> buttonSprite;
  /// Tints that go with the pictures, in the same orders (white leaves a picture as it is).
  std::array<furrow::Color, 3> buttonBackgroundColor{furrow::Color(1.f), furrow::Color(1.f), furrow::Color(1.f)};
  std::array<furrow::Color, 3> buttonSpriteColor{furrow::Color(1.f), furrow::Color(1.f), furrow::Color(1.f)};
  furrow::EntityRef harvestPoint;
  /// Carries the price label ("x500").
  furrow::EntityRef costText;
  /// The upgrade button's label; its parent carries the button's background.
  furrow::Ref<furrow::ui::Text> upgradeText;
  furrow::Ref<furrow::ui::Button> button;

  /// Upgrade button: buys the talent shown, or warns when the harvest points are short.
  void Upgrade();
  /// Gives the upgrade button the look for a talent in this state.
  void UpgradedCheck(bool upgraded, bool unlocked);
  /// Close button of the info panel.
  void HideInfo();
  /// Gives a talent button the picture of state `index` ([0] locked, [1] unlocked, [2] purchased).
  void ShowButtonState(AbilityButtonScript& talent, int index) const;

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<AbilityTracker>& ops) {
    ops.add("Upgrade", &AbilityTracker::Upgrade);
    ops.add("HideInfo", &AbilityTracker::HideInfo);
  }

 private:
  void showPrice();

  PlayerAttributes* pa = nullptr;
};
