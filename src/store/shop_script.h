#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

/// The beginner package panel at the top of the shop: its amounts, and its removal once it was bought
/// (the offers below move up into its place).
class ShopScript : public furrow::Component {
  FURROW_COMPONENT(ShopScript)
 public:
  int crystalsAddition = 300;
  int harvestPointsAddition = 10000;
  furrow::EntityRef beginnerPackage;
  furrow::Ref<furrow::ui::RectTransform> holder;
  furrow::Ref<furrow::ui::RectTransform> content;
  furrow::Ref<furrow::ui::Text> crystalsText;
  furrow::Ref<furrow::ui::Text> harvestPointsText;

  /// Removes the panel and moves the offers up; does nothing once the panel is gone.
  void RemoveBeginnerPackage();
  /// Gives the package's crystals and harvest points directly (no store, no energy, not marked bought).
  void PurchaseBeginnerPackage();
  /// True while the panel is shown.
  bool packageShown() const;

  void onStart() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<ShopScript>& ops) {
    ops.add("PurchaseBeginnerPackage", &ShopScript::PurchaseBeginnerPackage);
  }
};
