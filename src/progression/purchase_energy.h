#pragma once

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// The energy pop-up and its two offers: 50 energy for 20 crystals, and 10 energy for watching a
/// rewarded video.
class PurchaseEnergy : public furrow::Component {
  FURROW_COMPONENT(PurchaseEnergy)

 public:
  static constexpr int kCrystalPrice = 20;
  static constexpr int kCrystalEnergy = 50;
  static constexpr int kVideoEnergy = 10;

  /// The energy pop-up of the loaded menu (nullptr outside the menu).
  static inline PurchaseEnergy* instance = nullptr;

  /// The pop-up's animator: "energy" opens it, "hide" closes it.
  furrow::Ref<furrow::Animator> anim;

  /// Offer button: 50 energy for 20 crystals, or the warning when the crystals are short.
  void CrystalPurchase();
  /// Offer button: shows the rewarded video when one is ready and grants 10 energy at once.
  void AdvertisementPurchase();
  /// Close button.
  void Hide();

  void onCreate() override { instance = this; }
  void onDestroy() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<PurchaseEnergy>& ops) {
    ops.add("CrystalPurchase", &PurchaseEnergy::CrystalPurchase);
    ops.add("AdvertisementPurchase", &PurchaseEnergy::AdvertisementPurchase);
    ops.add("Hide", &PurchaseEnergy::Hide);
  }
};
