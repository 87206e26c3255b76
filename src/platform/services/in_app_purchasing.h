#pragma once
/// In-app purchases: the game registers its products once, starts purchases by identifier and is told
/// through its listener when a purchase completed or failed. A store may report the same completed
/// purchase again (after a crash, or when purchases are restored): each report carries the store's
/// transaction identifier, so the game can grant a purchase once.
///
/// On the desktop the sandbox backend stands in for a real store. No money is involved: in a window a card
/// says so plainly and lets the player complete, cancel or fail the purchase; headless a fixed outcome
/// decides. It keeps the transactions it reported and that the game has not confirmed yet in the
/// key-value store, and reports them again at the next initialisation, as a real store does.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace furrow {

class ComponentRegistry;
class Engine;

enum class ProductType { Consumable, NonConsumable };

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown
};
/// The reason's name as the log lines show it ("UserCancelled").
std::string_view reasonName(InitializationFailureReason reason);
std::string_view reasonName(PurchaseFailureReason reason);

/// What the game tells the store after a completed purchase: Complete finishes the transaction at once;
/// Pending keeps it open and the store reports it again later.
enum class PurchaseProcessingResult { Complete, Pending };

struct Product {
  std::string id;
  /// The identifier in the store's own console (the same as `id` in the sandbox).
  std::string storeSpecificId;
  ProductType type = ProductType::Consumable;
  bool availableToPurchase = true;
  /// The transaction of the purchase being reported; empty otherwise.
  std::string transactionID;
};

/// The products to register: the standard store module's configuration.
class ConfigurationBuilder {
 public:
  static ConfigurationBuilder Instance() { return {}; }
  ConfigurationBuilder& AddProduct(std::string id, ProductType type);
  const std::vector<Product>& products() const { return products_; }

 private:
  std::vector<Product> products_;
};

class StoreController {
 public:
  virtual ~StoreController() = default;
  /// The registered product with this identifier, or nullptr.
  virtual const Product* WithID(std::string_view id) const = 0;
  /// Starts a purchase; the listener hears its completion or failure later.
  virtual void InitiatePurchase(const Product& product) = 0;
};

/// The Apple store's extension: restoring earlier purchases.
class AppleExtensions {
 public:
  virtual ~AppleExtensions() = default;
  /// Reports every owned non-consumable again through the listener, then calls `done` with the result.
  virtual void RestoreTransactions(std::function<void(bool)> done) = 0;
};

class ExtensionProvider {
 public:
  virtual ~ExtensionProvider() = default;
  /// The Apple extension, nullptr on every other platform.
  virtual AppleExtensions* GetAppleExtensions() = 0;
};

class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized(StoreController& controller, ExtensionProvider& extensions) = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
  /// `product` carries the purchase's transaction identifier.
  virtual PurchaseProcessingResult ProcessPurchase(const Product& product) = 0;
  virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

class InAppPurchasing {
 public:
  InAppPurchasing() : instance_(++s_instances) {}
  virtual ~InAppPurchasing() = default;
  /// Tells services apart even when one is made where another was (a game keeps the controller it got
  /// from one service, and must not use it with the next).
  unsigned long long instance() const { return instance_; }
  /// Registers the products; the listener later hears OnInitialized or OnInitializeFailed.
  virtual void Initialize(StoreListener& listener, const ConfigurationBuilder& builder) = 0;
  /// Who hears the callbacks from now on (nullptr: nobody; they wait until a listener is set again).
  virtual void SetListener(StoreListener* listener) = 0;
  /// Delivers the callbacks that are due. Called once a frame by the game's purchase component, so
  /// callbacks never arrive inside the call that caused them.
  virtual void Update() = 0;
  /// The platform's name as the game's log lines give it ("LinuxPlayer").
  virtual std::string_view PlatformName() const = 0;

 private:
  static inline unsigned long long s_instances = 0;
  unsigned long long instance_;
};

class SandboxInAppPurchasing : public InAppPurchasing, private StoreController, private ExtensionProvider {
 public:
  /// How a purchase ends when no card asks the player.
  enum class Outcome { Complete, Cancel, Fail };
  /// The card's resource path.
  static constexpr std::string_view kCardTemplate = "Services/StoreCard";

  /// `windowed`: purchases show the card; otherwise `outcome` decides each one.
  SandboxInAppPurchasing(Engine& engine, bool windowed, Outcome outcome = Outcome::Complete);
  ~SandboxInAppPurchasing() override;

  void Initialize(StoreListener& listener, const ConfigurationBuilder& builder) override;
  void SetListener(StoreListener* listener) override;
  void Update() override;
  std::string_view PlatformName() const override;

  /// Tests: make initialisation fail with this reason; make the store behave as Apple's (restore works).
  void setInitializeFailure(InitializationFailureReason reason) { initFailure_ = reason, failInit_ = true; }
  void setApple(bool apple) { apple_ = apple; }
  void setOutcome(Outcome outcome) { outcome_ = outcome; }
  /// The purchase waiting for the card's answer, if any.
  bool awaitingCard() const { return !cardProduct_.empty(); }
  /// The card's buttons.
  void resolveCard(Outcome outcome);

  /// The sandbox card's component (its buttons call Complete, Cancel and Fail).
  static void registerComponents(ComponentRegistry& registry);
  /// Keys of the ledger in the key-value store.
  static constexpr std::string_view kPendingKey = "SandboxStorePending";
  static constexpr std::string_view kOwnedKey = "SandboxStoreOwned";
  static constexpr std::string_view kNextTransactionKey = "SandboxStoreNextTransaction";

 private:
  struct Event;
  const Product* WithID(std::string_view id) const override;
  void InitiatePurchase(const Product& product) override;
  AppleExtensions* GetAppleExtensions() override;
  void finish(const std::string& productId, Outcome outcome);
  std::vector<std::string> ledger(std::string_view key) const;
  void setLedger(std::string_view key, const std::vector<std::string>& entries);

  class Apple;
  Engine& engine_;
  bool windowed_ = false;
  Outcome outcome_ = Outcome::Complete;
  StoreListener* listener_ = nullptr;
  std::vector<Product> products_;
  std::vector<std::unique_ptr<Event>> due_;
  std::string cardProduct_;
  bool initialized_ = false;
  bool failInit_ = false;
  InitializationFailureReason initFailure_ = InitializationFailureReason::PurchasingUnavailable;
  bool apple_ = false;
  std::unique_ptr<Apple> appleExtension_;
};

}  // namespace furrow
