#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"

/// The menu's resource bar: harvest points, crystals, the account level with its experience bar, and
/// energy. Fills itself from the profile when the menu loads; every screen that changes a currency
/// writes the new count into these labels itself.
class ResourceHolder : public furrow::Component {
  FURROW_COMPONENT(ResourceHolder)

 public:
  /// The resource bar of the loaded menu (nullptr outside the menu).
  static inline ResourceHolder* rh = nullptr;

  furrow::Ref<furrow::ui::Text> harvestPoints;
  furrow::Ref<furrow::ui::Text> crystals;
  furrow::Ref<furrow::ui::Text> level;
  /// Written by the battle pass.
  furrow::Ref<furrow::ui::Text> energy;
  furrow::Ref<furrow::ui::Image> expBar;
  furrow::Ref<furrow::ui::ScrollView> shopScrollRect;
  furrow::Ref<furrow::ui::ScrollView> menuScrollRect;

  /// Button operation: the shop list to its bottom, the menu pager to its first page.
  void SnapTo();

  void onCreate() override { rh = this; }
  void onStart() override;
  void onDestroy() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<ResourceHolder>& ops) {
    ops.add("SnapTo", &ResourceHolder::SnapTo);
  }
};
