/*
 * Carries purchases between the shop page and the platform's purchase service. The controller and
 * extension provider are static, so they outlive a page, and a new page only takes over as
 * listener while the service instance is unchanged. A buy request goes to the controller, and its
 * outcome comes back later through ProcessPurchase or OnPurchaseFailed. A completed purchase is
 * matched by product identifier, granted together with its transaction mark, and only then is the
 * package's panel taken off the shop page.
 */
#include "store/purchaser.h"

#include <algorithm>
#include <array>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/storage/key_value_store.h"
#include "shell/store_keys.h"
#include "store/currency.h"
#include "store/shop_script.h"

namespace {

// One product that pays a single currency. The beginner package pays three, so it has no row in
// the table and is handled apart in grant.
struct Pack {
  std::string_view id;
  Currency currency;
  int amount;
};
/// What each pack gives, in the order purchases are matched.
constexpr std::array<Pack, 9> kPacks = {{{Purchaser::kProductIDCrystal80, Currency::Crystals, 80},
                                         {Purchaser::kProductIDCrystal500, Currency::Crystals, 500},
                                         {Purchaser::kProductIDCrystal1200, Currency::Crystals, 1200},
                                         {Purchaser::kProductIDCrystal2500, Currency::Crystals, 2500},
                                         {Purchaser::kProductIDCrystal6500, Currency::Crystals, 6500},
                                         {Purchaser::kProductIDCrystal14000, Currency::Crystals, 14000},
                                         {Purchaser::kProductIDHarvestPoints1, Currency::HarvestPoints, 2880},
                                         {Purchaser::kProductIDHarvestPoints2, Currency::HarvestPoints, 8640},
                                         {Purchaser::kProductIDHarvestPoints3, Currency::HarvestPoints, 25920}}};
/// The beginner package.
constexpr int kPackageCrystals = 300;
constexpr int kPackageHarvestPoints = 10000;
constexpr int kPackageEnergy = 25;

// Replaces the first {0} and then the first {1}, each three characters long. A placeholder the
// pattern lacks is skipped, so messages with one value can leave out `b`.
std::string format(std::string_view pattern, std::string_view a, std::string_view b = {}) {
  std::string out(pattern);
  if (std::size_t at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, a);
  if (std::size_t at = out.find("{1}"); at != std::string::npos) out.replace(at, 3, b);
  return out;
}

}  // namespace

furrow::InAppPurchasing* Purchaser::service() const {
  return engine().service<furrow::InAppPurchasing>();
}

void Purchaser::debug(const std::string& line) {
  engine().log().debug(line);
}

void Purchaser::onStart() {
  furrow::InAppPurchasing* s = service();
  if (!s) return;
  // Claims the listener role before anything else, so that an older page destroyed after this one
  // has started does not detach it.
  s_listening = this;
  // A controller from a different service instance cannot be reused, so that case goes through the
  // full initialisation again.
  if (!m_StoreController || s_initializedWith != s->instance()) {
    InitializePurchasing();
  } else {
    s->SetListener(this);
  }
}

void Purchaser::onUpdate() {
  if (furrow::InAppPurchasing* s = service()) s->Update();
}

void Purchaser::onDestroy() {
  // The service keeps its callbacks until the next shop page listens again.
  if (s_listening != this) return;
  s_listening = nullptr;
  if (furrow::InAppPurchasing* s = service()) s->SetListener(nullptr);
}

// The instance number alone proves nothing, because it is recorded before the service has
// answered. Both pointers must have arrived as well.
bool Purchaser::IsInitialized() const {
  return m_StoreController && m_StoreExtensionProvider && service() && s_initializedWith == service()->instance();
}

void Purchaser::InitializePurchasing() {
  furrow::InAppPurchasing* s = service();
  if (!s || IsInitialized()) return;
  // Drops what an earlier service instance handed out, so IsInitialized stays false until
  // OnInitialized delivers the new pair.
  m_StoreController = nullptr;
  m_StoreExtensionProvider = nullptr;
  s_initializedWith = s->instance();
  furrow::ConfigurationBuilder builder = furrow::ConfigurationBuilder::Instance();
  for (std::string_view id : {kProductIDCrystal80, kProductIDCrystal500, kProductIDCrystal1200, kProductIDCrystal2500,
                              kProductIDCrystal6500, kProductIDCrystal14000})
    builder.AddProduct(std::string(id), furrow::ProductType::Consumable);
  // Consumables can be bought again and again, while the package is a one-time product, in line
  // with the stored flag that BuyBeginnerPackage checks.
  builder.AddProduct(std::string(kProductIDBeginnerPackage), furrow::ProductType::NonConsumable);
  s->Initialize(*this, builder);
}

void Purchaser::OnInitialized(furrow::StoreController& controller, furrow::ExtensionProvider& extensions) {
  debug("OnInitialized: PASS");
  m_StoreController = &controller;
  m_StoreExtensionProvider = &extensions;
}

// Only logs. The controller stays null, so purchases are refused until a later page start finds it
// null and tries again.
void Purchaser::OnInitializeFailed(furrow::InitializationFailureReason reason) {
  debug("OnInitializeFailed InitializationFailureReason:" + std::string(furrow::reasonName(reason)));
}

void Purchaser::BuyProductID(std::string_view productId) {
  if (!IsInitialized()) {
    debug("BuyProductID FAIL. Not initialized.");
    return;
  }
  const furrow::Product* product = m_StoreController->WithID(productId);
  if (!product || !product->availableToPurchase) {
    debug("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
    return;
  }
  debug(format("Purchasing product asychronously: '{0}'", product->id));
  m_StoreController->InitiatePurchase(*product);
}

// The flag is written by grant and kept in the store, so the refusal also holds after the game is
// restarted.
void Purchaser::BuyBeginnerPackage() {
  if (engine().store().getInt(keys::BeginnerPackagePurchased, 0) != 0) {
    debug("BuyProductID: FAIL. The beginner package was bought already");
    return;
  }
  BuyProductID(kProductIDBeginnerPackage);
}

void Purchaser::RestorePurchases() {
  if (!IsInitialized()) {
    debug("RestorePurchases FAIL. Not initialized.");
    return;
  }
  furrow::AppleExtensions* apple = m_StoreExtensionProvider->GetAppleExtensions();
  if (!apple) {
    debug("RestorePurchases FAIL. Not supported on this platform. Current = " + std::string(service()->PlatformName()));
    return;
  }
  debug("RestorePurchases started ...");
  // The callback captures the log and not `this`, because the answer may come after the shop page
  // has been destroyed.
  furrow::Log* log = &engine().log();
  apple->RestoreTransactions([log](bool result) {
    log->debug(std::string("RestorePurchases continuing: ") + (result ? "True" : "False") +
               ". If no further messages, no purchases available to restore.");
  });
}

// Answers Complete in each case, also for an unknown product or a repeated transaction, which
// tells the service that the purchase needs no further processing.
furrow::PurchaseProcessingResult Purchaser::ProcessPurchase(const furrow::Product& product) {
  if (!grantOnce(product.id, product.transactionID))
    debug(format("ProcessPurchase: FAIL. Unrecognized product: '{0}'", product.id));
  return furrow::PurchaseProcessingResult::Complete;
}

bool Purchaser::grantOnce(std::string_view productId, const std::string& transaction) {
  // Unknown identifiers must be turned away here, because grant treats whatever is not in kPacks
  // as the beginner package.
  const bool known = productId == kProductIDBeginnerPackage ||
                     std::any_of(kPacks.begin(), kPacks.end(), [&](const Pack& p) { return p.id == productId; });
  if (!known) return false;
  debug(format("ProcessPurchase: PASS. Product: '{0}'", productId));
  furrow::KeyValueStore& store = engine().store();
  const std::string mark = std::string(kGrantedKeyPrefix) + transaction;
  {
    // The grant and its mark commit together: after a crash either both are there or neither is.
    furrow::KeyValueStore::Transaction t(store);
    // An empty identifier cannot tell two purchases apart, so it is neither looked up nor marked.
    if (!transaction.empty() && store.getInt(mark, 0) != 0) {
      debug(format("ProcessPurchase: transaction '{0}' was granted before", transaction));
      // Nothing has been written at this point, so leaving without a commit loses nothing. True
      // keeps the caller from logging the product as unrecognized.
      return true;
    }
    grant(productId);
    if (!transaction.empty()) store.setInt(mark, 1);
    t.commit();
  }
  if (productId == kProductIDBeginnerPackage)
    if (ShopScript* shop = shopScript.get()) shop->RemoveBeginnerPackage();
  return true;
}

// Runs inside grantOnce's store transaction. A pack pays its one row, so "crystal500" gives 500
// crystals; with no matching row the package's flag is set and 300 crystals, 10000 harvest points
// and 25 energy are granted.
void Purchaser::grant(std::string_view productId) {
  for (const Pack& p : kPacks)
    if (p.id == productId) return GrantCurrency(engine(), p.currency, p.amount);
  engine().store().setInt(keys::BeginnerPackagePurchased, 1);
  GrantCurrency(engine(), Currency::Crystals, kPackageCrystals);
  GrantCurrency(engine(), Currency::HarvestPoints, kPackageHarvestPoints);
  GrantCurrency(engine(), Currency::Energy, kPackageEnergy);
}

// Nothing is granted before ProcessPurchase, so a failed purchase leaves nothing to undo.
void Purchaser::OnPurchaseFailed(const furrow::Product& product, furrow::PurchaseFailureReason reason) {
  debug(format("OnPurchaseFailed: FAIL. Product: '{0}', PurchaseFailureReason: {1}", product.storeSpecificId,
               furrow::reasonName(reason)));
}

void Purchaser::visitFields(furrow::FieldVisitor& v) {
  v.field("shopScript", shopScript);
}
