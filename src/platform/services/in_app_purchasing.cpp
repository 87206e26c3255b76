/*
 * Simulates an app store without charging money. Requests do not call the listener directly: they
 * queue events, and Update delivers these in a later step, so the game hears of results only from
 * there. Initialize comes first, and purchases are refused until Update has delivered its success.
 * A purchase is decided by a card on screen in windowed runs, or by a preset outcome otherwise,
 * and both ways end in the same finishing step. Completed purchases are written to ledgers in the
 * key-value store, where they stay pending until the listener confirms them.
 */
#include "platform/services/in_app_purchasing.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/storage/key_value_store.h"

namespace furrow {

std::string_view reasonName(InitializationFailureReason reason) {
  switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
  }
  // Reached by a value that has no case above, such as a number cast to the enum.
  return "Unknown";
}

std::string_view reasonName(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled: return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown: return "Unknown";
  }
  return "Unknown";
}

ConfigurationBuilder& ConfigurationBuilder::AddProduct(std::string id, ProductType type) {
  Product p;
  // Copied before the next line moves `id` away; in the other order this would read a moved-from
  // string.
  p.storeSpecificId = id;
  p.id = std::move(id);
  p.type = type;
  products_.push_back(std::move(p));
  return *this;
}

/// One callback waiting for the next Update.
struct SandboxInAppPurchasing::Event {
  enum class Kind { Initialized, InitializeFailed, Purchase, PurchaseFailed, RestoreDone };
  Kind kind = Kind::Initialized;
  // Held by value, so a queued event stays valid when Initialize replaces the product list.
  // `reason` matters only for PurchaseFailed and `done` only for RestoreDone.
  Product product;
  PurchaseFailureReason reason = PurchaseFailureReason::Unknown;
  std::function<void(bool)> done;
};

/// Restoring in the sandbox reports every owned non-consumable again with its first transaction.
class SandboxInAppPurchasing::Apple : public AppleExtensions {
 public:
  explicit Apple(SandboxInAppPurchasing& store) : store_(store) {}
  void RestoreTransactions(std::function<void(bool)> done) override {
    for (const std::string& entry : store_.ledger(kOwnedKey)) {
      const std::size_t bar = entry.find('|');
      // Entries read "transaction|product". Without a bar, find gives npos and npos + 1 wraps to
      // 0, so substr stays in range; the next line then skips the entry, as it does for a product
      // that is not configured.
      const Product* p = store_.WithID(entry.substr(bar + 1));
      if (!p || bar == std::string::npos) continue;
      auto e = std::make_unique<Event>();
      e->kind = Event::Kind::Purchase;
      e->product = *p;
      e->product.transactionID = entry.substr(0, bar);
      store_.due_.push_back(std::move(e));
    }
    // Queued after the purchases, so the listener receives every restored product before `done` is
    // called.
    auto e = std::make_unique<Event>();
    e->kind = Event::Kind::RestoreDone;
    e->done = std::move(done);
    store_.due_.push_back(std::move(e));
  }

 private:
  SandboxInAppPurchasing& store_;
};

namespace {

/// The sandbox card: says that no money is charged and lets the player decide the purchase.
class SandboxStoreCard : public Component {
  FURROW_COMPONENT(SandboxStoreCard)
 public:
  void Complete() { resolve(SandboxInAppPurchasing::Outcome::Complete); }
  void Cancel() { resolve(SandboxInAppPurchasing::Outcome::Cancel); }
  void Fail() { resolve(SandboxInAppPurchasing::Outcome::Fail); }
  static void declareOperations(OperationList<SandboxStoreCard>& ops) {
    ops.add("Complete", &SandboxStoreCard::Complete);
    ops.add("Cancel", &SandboxStoreCard::Cancel);
    ops.add("Fail", &SandboxStoreCard::Fail);
  }

 private:
  void resolve(SandboxInAppPurchasing::Outcome outcome) {
    // The registered service may be another kind of store; the cast then gives null and the card
    // simply closes.
    if (auto* store = dynamic_cast<SandboxInAppPurchasing*>(engine().service<InAppPurchasing>()))
      store->resolveCard(outcome);
    engine().destroy(&entity());
  }
};

// Splits at ';' and drops empty pieces: "a;;b;" gives "a" and "b", and an empty text gives no
// entries.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

SandboxInAppPurchasing::SandboxInAppPurchasing(Engine& engine, bool windowed, Outcome outcome)
    : engine_(engine), windowed_(windowed), outcome_(outcome), appleExtension_(std::make_unique<Apple>(*this)) {}

// Defined here because the queue's unique_ptrs can only delete an Event where its full type is
// known.
SandboxInAppPurchasing::~SandboxInAppPurchasing() = default;

void SandboxInAppPurchasing::registerComponents(ComponentRegistry& registry) {
  registry.add<SandboxStoreCard>();
}

std::string_view SandboxInAppPurchasing::PlatformName() const {
  return apple_ ? "IPhonePlayer" : "LinuxPlayer";
}

void SandboxInAppPurchasing::Initialize(StoreListener& listener, const ConfigurationBuilder& builder) {
  // Stored as a plain pointer, so the listener must outlive its use here or be taken away with
  // SetListener(nullptr). Events then wait in the queue until another listener is set.
  listener_ = &listener;
  products_ = builder.products();
  auto e = std::make_unique<Event>();
  e->kind = failInit_ ? Event::Kind::InitializeFailed : Event::Kind::Initialized;
  due_.push_back(std::move(e));
}

void SandboxInAppPurchasing::SetListener(StoreListener* listener) {
  listener_ = listener;
}

// The pointer leads into products_ and is valid only until Initialize replaces that list. If an id
// was added twice, the first one wins.
const Product* SandboxInAppPurchasing::WithID(std::string_view id) const {
  for (const Product& p : products_)
    if (p.id == id) return &p;
  return nullptr;
}

// Null unless the store poses as an Apple platform, so callers must check the result.
AppleExtensions* SandboxInAppPurchasing::GetAppleExtensions() {
  return apple_ ? appleExtension_.get() : nullptr;
}

void SandboxInAppPurchasing::InitiatePurchase(const Product& product) {
  // Refusals go through the queue too, so the listener is never called from inside
  // InitiatePurchase.
  auto failed = [&](PurchaseFailureReason reason) {
    auto e = std::make_unique<Event>();
    e->kind = Event::Kind::PurchaseFailed;
    e->product = product;
    e->reason = reason;
    due_.push_back(std::move(e));
  };
  if (!initialized_ || !WithID(product.id)) return failed(PurchaseFailureReason::PurchasingUnavailable);
  // A non-empty cardProduct_ means that a card is open and undecided; only one purchase can wait
  // at a time.
  if (!cardProduct_.empty()) return failed(PurchaseFailureReason::ExistingPurchasePending);
  engine_.log().info("Sandbox store: purchase of '" + product.id + "' started (no money is charged)");
  if (!windowed_) return finish(product.id, outcome_);
  const Template* card = engine_.templates().get(kCardTemplate);
  Entity* shown = card ? engine_.instantiate(*card) : nullptr;
  if (!shown) {
    engine_.log().warning("Sandbox store: no card template '" + std::string(kCardTemplate) + "'");
    return finish(product.id, outcome_);
  }
  shown->setName("SandboxStoreCard");
  // Set only once the card exists. Set earlier, a missing template would leave it filled and block
  // each later purchase.
  cardProduct_ = product.id;
}

void SandboxInAppPurchasing::resolveCard(Outcome outcome) {
  // Makes a second press on the card harmless: the first one emptied cardProduct_, so each card
  // gives at most one outcome.
  if (cardProduct_.empty()) return;
  const std::string id = std::move(cardProduct_);
  // A moved-from string has an unspecified value, so it is cleared explicitly to mark that no card
  // is open.
  cardProduct_.clear();
  finish(id, outcome);
}

void SandboxInAppPurchasing::finish(const std::string& productId, Outcome outcome) {
  const Product* p = WithID(productId);
  if (!p) return;
  auto e = std::make_unique<Event>();
  e->product = *p;
  if (outcome != Outcome::Complete) {
    e->kind = Event::Kind::PurchaseFailed;
    e->reason = outcome == Outcome::Cancel ? PurchaseFailureReason::UserCancelled
                                           : PurchaseFailureReason::PaymentDeclined;
    due_.push_back(std::move(e));
    return;
  }
  std::vector<std::string> owned = ledger(kOwnedKey);
  if (p->type == ProductType::NonConsumable &&
      std::any_of(owned.begin(), owned.end(), [&](const std::string& entry) {
        // For "sandbox-7|remove_ads" the bar is at index 9, so the text from index 10,
        // "remove_ads", is compared. Only non-consumables are checked; consumables can be bought
        // again and again.
        return entry.substr(entry.find('|') + 1) == productId;
      })) {
    e->kind = Event::Kind::PurchaseFailed;
    e->reason = PurchaseFailureReason::DuplicateTransaction;
    due_.push_back(std::move(e));
    return;
  }
  // The transaction is in the ledger before the game hears of it, so a crash while the game grants it
  // reports it again at the next start.
  KeyValueStore& store = engine_.store();
  KeyValueStore::Transaction t(store);
  // Starts at 1 and is kept in the store, so numbering continues across runs: the first purchase
  // is "sandbox-1" and leaves 2 for the next.
  const int number = store.getInt(kNextTransactionKey, 1);
  store.setInt(kNextTransactionKey, number + 1);
  e->product.transactionID = "sandbox-" + std::to_string(number);
  std::vector<std::string> pending = ledger(kPendingKey);
  pending.push_back(e->product.transactionID + "|" + productId);
  setLedger(kPendingKey, pending);
  if (p->type == ProductType::NonConsumable) {
    owned.push_back(e->product.transactionID + "|" + productId);
    setLedger(kOwnedKey, owned);
  }
  t.commit();
  e->kind = Event::Kind::Purchase;
  due_.push_back(std::move(e));
}

void SandboxInAppPurchasing::Update() {
  if (!listener_ || due_.empty()) return;
  // Takes the whole queue first, because callbacks may start purchases that append to due_. Those
  // go out at the next Update, and this loop's vector never changes size under it.
  std::vector<std::unique_ptr<Event>> now = std::move(due_);
  due_.clear();
  for (std::size_t i = 0; i < now.size(); ++i) {
    Event& e = *now[i];
    if (!listener_) {  // the listener went away inside a callback: the rest waits for the next one
      // Starts at i, since the current event has not been delivered either. The rest lands behind
      // anything the callbacks queued during this Update.
      for (std::size_t j = i; j < now.size(); ++j) due_.push_back(std::move(now[j]));
      return;
    }
    switch (e.kind) {
      case Event::Kind::Initialized: {
        // Set before the callback so that a purchase started inside OnInitialized is not refused.
        initialized_ = true;
        listener_->OnInitialized(*this, *this);
        // Purchases the game did not confirm before it stopped are reported again.
        for (const std::string& entry : ledger(kPendingKey)) {
          const std::size_t bar = entry.find('|');
          const Product* p = bar == std::string::npos ? nullptr : WithID(entry.substr(bar + 1));
          // An entry whose product is no longer configured is passed over but stays in the ledger,
          // so it can be reported once the product is back.
          if (!p) continue;
          auto again = std::make_unique<Event>();
          again->kind = Event::Kind::Purchase;
          again->product = *p;
          again->product.transactionID = entry.substr(0, bar);
          due_.push_back(std::move(again));
        }
        break;
      }
      case Event::Kind::InitializeFailed: listener_->OnInitializeFailed(initFailure_); break;
      case Event::Kind::PurchaseFailed: listener_->OnPurchaseFailed(e.product, e.reason); break;
      case Event::Kind::RestoreDone:
        // Calling an empty std::function throws, so a restore without a callback is checked for
        // here.
        if (e.done) e.done(true);
        break;
      case Event::Kind::Purchase:
        if (listener_->ProcessPurchase(e.product) == PurchaseProcessingResult::Complete) {
          // Read after ProcessPurchase returns, since the game may have started another purchase
          // inside it, and an older copy would erase that entry when written back. For any result
          // but Complete the entry stays and is reported after the next initialization.
          std::vector<std::string> pending = ledger(kPendingKey);
          const std::string entry = e.product.transactionID + "|" + e.product.id;
          pending.erase(std::remove(pending.begin(), pending.end(), entry), pending.end());
          setLedger(kPendingKey, pending);
        }
        break;
    }
  }
}

std::vector<std::string> SandboxInAppPurchasing::ledger(std::string_view key) const {
  return split(engine_.store().getString(key));
}

// Writes the form split() reads: two entries become "sandbox-1|a;sandbox-2|b;". Product ids must
// therefore not contain ';'. An empty list removes the key instead of storing an empty text.
void SandboxInAppPurchasing::setLedger(std::string_view key, const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& entry : entries) text += entry + ";";
  if (text.empty())
    engine_.store().deleteKey(key);
  else
    engine_.store().setString(key, text);
}

}  // namespace furrow
