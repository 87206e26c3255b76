#pragma once

#include <array>
#include <memory>
#include <vector>

#include "equipment/item.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace furrow {
class Random;
}

/// The chest panel: rolls the chest's items, adds them to the owned items and shows them one by one, then
/// offers another chest of the same kind on a falling price ladder. The crystals of a purchase are taken
/// in the same step that saves its items (ItemDatabase::SaveLists), so a stop at any moment leaves either
/// both or neither.
class ChestOpeningScript : public furrow::Component {
  FURROW_COMPONENT(ChestOpeningScript)
 public:
  /// The store key of the chests opened so far.
  static constexpr std::string_view kThrillSeekerProgress = "ThrillSeekerProgress";

  furrow::Ref<furrow::Animator> anim;
  std::array<int, 4> normalChestCost{};
  std::array<int, 4> betterChestCost{};
  bool normalChest = true;
  furrow::EntityRef normalChestGameObject, betterChestGameObject;
  furrow::EntityRef skip, exitButton;
  furrow::EntityRef original, discount, freeNext, openAgain;
  furrow::Ref<furrow::ui::Text> chestsOpenedText;
  furrow::Ref<furrow::ui::Image> itemObtainedImageBorder, itemObtainedImage;
  furrow::Ref<furrow::ui::Text> itemObtainedRarity, itemObtainedName, itemObtainedDescription;
  furrow::Ref<furrow::ui::Text> originalCost, discountOriginalCost, discountCost;
  int maxCount = 1;
  /// Re-shown when the panel closes.
  std::vector<furrow::EntityRef> shopParticles;
  /// The crystals the shop's purchase costs; taken when the items are saved.
  int purchaseCost = 0;

  /// The rarity of a normal chest's roll r in [0, 100): Normal below 70, else Rare.
  static int NormalRarity(int r) { return r < 70 ? Item::kNormal : Item::kRare; }
  /// A better chest's: Rare below 60, Super Rare below 90, else SSR.
  static int BetterRarity(int r) { return r < 60 ? Item::kRare : r < 90 ? Item::kSuperRare : Item::kSSR; }
  /// One item of `rarity` from the catalog, every entry equally likely (the catalog's own record).
  static std::shared_ptr<Item> Draw(furrow::Random& random, const ItemList& catalog, int rarity);
  /// The items of a purchase of `count` chests; a bundle of 10 better chests holds at least three Super Rare.
  static ItemList Roll(furrow::Random& random, const ItemList& catalog, bool normal, int count);
  /// The rarity's text as the panel shows it ("SSR" for anything above Super Rare).
  static std::string RarityLabel(int rarity);

  /// The next and open-again buttons.
  void PurchaseNext();
  /// Takes the ladder's current price and moves down the ladder.
  void SetPrice(const std::array<int, 4>& cost);
  /// Animation event at the end of the opening.
  void ShowExitButton();
  /// The exit button.
  void DestroySelf();
  /// Chests of the purchase not yet shown, and the position on the price ladder.
  int remaining() const { return count; }
  int timesPurchasedSoFar() const { return timesPurchased; }

  void onStart() override;
  void visitFields(furrow::FieldVisitor& v) override;
  static void declareOperations(furrow::OperationList<ChestOpeningScript>& ops) {
    ops.add("PurchaseNext", &ChestOpeningScript::PurchaseNext);
    ops.add("ShowExitButton", &ChestOpeningScript::ShowExitButton);
    ops.add("DestroySelf", &ChestOpeningScript::DestroySelf);
  }

 private:
  void show(const std::shared_ptr<Item>& item);
  void replayChest(furrow::Entity* model);
  void playSound(std::string_view name);
  int timesPurchased = 0;
  int count = 0;
  bool bulkPurchase = false;
  ItemList itemsObtained;
};

/// The chest model: the sparkle and the sound when an item comes out.
class ChestOpenAnim : public furrow::Component {
  FURROW_COMPONENT(ChestOpenAnim)
 public:
  furrow::TemplateRef particlePrefab;
  /// Animation event of the chest's opening.
  void SpawnParticle();
  void visitFields(furrow::FieldVisitor& v) override { v.field("particlePrefab", particlePrefab); }
  static void declareOperations(furrow::OperationList<ChestOpenAnim>& ops) {
    ops.add("SpawnParticle", &ChestOpenAnim::SpawnParticle);
  }
};
