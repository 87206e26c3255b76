#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/template_ref.h"
#include "platform/ui/text.h"

/// A chest button of the shop: checks the price in crystals and opens the chest panel, which rolls the
/// items and takes the crystals in the same step as it saves them.
class ShopPurchase : public furrow::Component {
  FURROW_COMPONENT(ShopPurchase)
 public:
  /// Where the chest panels open.
  static constexpr std::string_view kPanelHolder = "FrontFrontCanvas/ShopChest";

  int cost = 0;
  furrow::Ref<furrow::ui::Text> costText;
  /// "Normal" or "Better".
  std::string purchaseType;
  /// Chests in this purchase: 1, or 10 for the bundle of better chests.
  int amountOfPurchased = 1;
  furrow::TemplateRef chestOpen;
  /// Hidden while a chest is open.
  std::vector<furrow::EntityRef> shopParticles;

  /// The button.
  void PurchaseCheck();
  void ChestPurchase(bool isNormalChest);

  void onStart() override;
  void visitFields(furrow::FieldVisitor& v) override;
  static void declareOperations(furrow::OperationList<ShopPurchase>& ops) {
    ops.add("PurchaseCheck", &ShopPurchase::PurchaseCheck);
  }
};
