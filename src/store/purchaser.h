#pragma once

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/services/in_app_purchasing.h"

class ShopScript;

/// The shop's in-app purchases: registers the crystal packs and the beginner package with the platform's
/// purchase service once per run of the game, starts purchases from the shop's buttons and grants what was
/// bought when the service reports it complete. A purchase is granted once: the grant and the mark of its
/// transaction are written in one store transaction, so a purchase the service reports twice (as a store
/// does after a crash) adds nothing the second time.
class Purchaser : public furrow::Component, public furrow::StoreListener {
  FURROW_COMPONENT(Purchaser)
 public:
  static constexpr std::string_view kProductIDCrystal80 = "crystal80";
  static constexpr std::string_view kProductIDCrystal500 = "crystal500";
  static constexpr std::string_view kProductIDCrystal1200 = "crystal1200";
  static constexpr std::string_view kProductIDCrystal2500 = "crystal2500";
  static constexpr std::string_view kProductIDCrystal6500 = "crystal6500";
  static constexpr std::string_view kProductIDCrystal14000 = "crystal14000";
  static constexpr std::string_view kProductIDHarvestPoints1 = "harvestpoints1";
  static constexpr std::string_view kProductIDHarvestPoints2 = "harvestpoints2";
  static constexpr std::string_view kProductIDHarvestPoints3 = "harvestpoints3";
  static constexpr std::string_view kProductIDBeginnerPackage = "beginnerpackage";
  /// The mark of a granted purchase: this prefix and the store's transaction identifier.
  static constexpr std::string_view kGrantedKeyPrefix = "PurchaseGranted.";

  /// Received on initialisation; kept while the menu is loaded again.
  static inline furrow::StoreController* m_StoreController = nullptr;
  static inline furrow::ExtensionProvider* m_StoreExtensionProvider = nullptr;

  furrow::Ref<ShopScript> shopScript;

  void InitializePurchasing();
  bool IsInitialized() const;
  void BuyProductID(std::string_view productId);
  void BuyCrystal80() { BuyProductID(kProductIDCrystal80); }
  void BuyCrystal500() { BuyProductID(kProductIDCrystal500); }
  void BuyCrystal1200() { BuyProductID(kProductIDCrystal1200); }
  void BuyCrystal2500() { BuyProductID(kProductIDCrystal2500); }
  void BuyCrystal6500() { BuyProductID(kProductIDCrystal6500); }
  void BuyCrystal14000() { BuyProductID(kProductIDCrystal14000); }
  // The harvest point packs are not registered; their buttons ask for the crystal packs of the same price.
  void BuyHarvestPoints1() { BuyProductID(kProductIDCrystal2500); }
  void BuyHarvestPoints2() { BuyProductID(kProductIDCrystal6500); }
  void BuyHarvestPoints3() { BuyProductID(kProductIDCrystal14000); }
  /// Starts nothing once the package was bought: it is sold once.
  void BuyBeginnerPackage();
  void RestorePurchases();

  void OnInitialized(furrow::StoreController& controller, furrow::ExtensionProvider& extensions) override;
  void OnInitializeFailed(furrow::InitializationFailureReason reason) override;
  furrow::PurchaseProcessingResult ProcessPurchase(const furrow::Product& product) override;
  void OnPurchaseFailed(const furrow::Product& product, furrow::PurchaseFailureReason reason) override;

  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<Purchaser>& ops) {
    ops.add("BuyCrystal80", &Purchaser::BuyCrystal80);
    ops.add("BuyCrystal500", &Purchaser::BuyCrystal500);
    ops.add("BuyCrystal1200", &Purchaser::BuyCrystal1200);
    ops.add("BuyCrystal2500", &Purchaser::BuyCrystal2500);
    ops.add("BuyCrystal6500", &Purchaser::BuyCrystal6500);
    ops.add("BuyCrystal14000", &Purchaser::BuyCrystal14000);
    ops.add("BuyHarvestPoints1", &Purchaser::BuyHarvestPoints1);
    ops.add("BuyHarvestPoints2", &Purchaser::BuyHarvestPoints2);
    ops.add("BuyHarvestPoints3", &Purchaser::BuyHarvestPoints3);
    ops.add("BuyBeginnerPackage", &Purchaser::BuyBeginnerPackage);
    ops.add("RestorePurchases", &Purchaser::RestorePurchases);
  }

 private:
  furrow::InAppPurchasing* service() const;
  /// Applies `productId`'s contents unless transaction `transaction` was granted before. True when the
  /// product is one of ours.
  bool grantOnce(std::string_view productId, const std::string& transaction);
  void grant(std::string_view productId);
  void debug(const std::string& line);

  /// The service the controller came from: another engine (a test's) initialises again.
  static inline unsigned long long s_initializedWith = 0;
  /// The shop page the service reports to now.
  static inline Purchaser* s_listening = nullptr;
};
