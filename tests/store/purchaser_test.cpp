// The shop's purchases on the real menu scene, through the sandbox store: every product's grant, the
// failures the store reports, the beginner package sold once, and a purchase reported twice (as a store
// does after a crash) granted once.

#include <gtest/gtest.h>

#include "menus/menu_world.h"
#include "platform/core/log.h"
#include "platform/services/in_app_purchasing.h"
#include "progression/energy_refill.h"
#include "platform/ui/text.h"
#include "store/purchaser.h"
#include "store/shop_script.h"

namespace {

using Outcome = furrow::SandboxInAppPurchasing::Outcome;
// Buys shop products on the menu scene through a sandbox store and checks what reaches the
// profile, the labels, the key-value store and the log. A purchase goes from a Purchaser method to
// the store, whose answer arrives in a later frame and ends in a grant or a logged failure, so
// tests run a few frames before they check. Whatever should affect the store's start, such as a
// failure or pending purchases, must be set before launch(). Some tests call ProcessPurchase
// directly instead, to choose the transaction ids on which granting once depends.
const std::string kShop = "Canvas/Pages/Panel/Shop/List/Content";

class PurchaserTest : public ::testing::Test {
 protected:
  // The sandbox store (a member, or a test's own) goes before the world's scene: the shop page must
  // then find no store rather than a freed one.
  ~PurchaserTest() override { w.engine.setService<furrow::InAppPurchasing>(nullptr); }
  // The store service is set before the menu loads, because the purchaser initialises against it
  // as the scene starts; the frames afterwards let that answer arrive.
  void launch() {
    w.engine.setService<furrow::InAppPurchasing>(&sandbox);
    w.launch();
    w.frames(2);
  }
  // Looked up at each call and not kept, since loading the menu again builds the shop page anew.
  Purchaser* purchaser() { return w.get<Purchaser>(kShop); }
  ShopScript* shop() { return w.get<ShopScript>(kShop); }
  int crystals() { return PlayerAttributes::pa->crystals; }
  std::string label(const std::string& path) { return w.get<furrow::ui::Text>(path)->text; }
  // A product as the store would report it, for direct calls to ProcessPurchase. The transaction
  // id decides whether two reports are the same purchase; the product id decides what is granted.
  furrow::Product product(std::string id, std::string transaction) {
    furrow::Product p;
    p.id = p.storeSpecificId = std::move(id);
    p.transactionID = std::move(transaction);
    return p;
  }

  test::MenuWorld w;
  // Declared after w, whose engine it takes. With false it answers by itself; the window test
  // passes true and has to answer a card.
  furrow::SandboxInAppPurchasing sandbox{w.engine, false};
  // Captures from before launch() on, so contains() and count() cover the whole test, including
  // the store's initialisation.
  furrow::LogCapture log{w.engine.log()};
};

TEST_F(PurchaserTest, EveryCrystalPackAddsItsAmountToTheProfileTheLabelAndTheStore) {
  launch();
  ASSERT_TRUE(log.contains("OnInitialized: PASS"));
  const std::pair<std::string, int> packs[] = {{"BuyCrystal80", 80},     {"BuyCrystal500", 500},
                                               {"BuyCrystal1200", 1200}, {"BuyCrystal2500", 2500},
                                               {"BuyCrystal6500", 6500}, {"BuyCrystal14000", 14000}};
  for (const auto& [operation, amount] : packs) {
    SCOPED_TRACE(operation);
    // Set back to 50 for each pack, so that an expected total does not depend on the packs before
    // it: 80 gives 130, 500 gives 550.
    PlayerAttributes::pa->crystals = 50;
    // Started by operation name and not by a direct method call, so the names themselves are
    // tested too.
    ASSERT_EQ(w.find(kShop)->invoke(operation), 1);
    EXPECT_EQ(crystals(), 50) << "the grant arrives with the store's answer, not inside the call";
    w.frames(2);
    EXPECT_EQ(crystals(), 50 + amount);
    EXPECT_EQ(w.engine.store().getInt("Crystals", 0), 50 + amount);
    EXPECT_EQ(label("Canvas/ResourceBar/Crystals/Count"), std::to_string(50 + amount));
  }
  EXPECT_TRUE(log.contains("Purchasing product asychronously: 'crystal1200'"));
  EXPECT_TRUE(log.contains("ProcessPurchase: PASS. Product: 'crystal1200'"));
}

TEST_F(PurchaserTest, CancelledAndFailedPurchasesAreLoggedWithTheirReasonAndGrantNothing) {
  launch();
  for (auto [outcome, reason] : {std::pair{Outcome::Cancel, "UserCancelled"}, std::pair{Outcome::Fail, "PaymentDeclined"}}) {
    sandbox.setOutcome(outcome);
    purchaser()->BuyCrystal500();
    w.frames(2);
    // The two outcomes log different reasons, so the message from the first round cannot satisfy
    // the check in the second.
    EXPECT_TRUE(log.contains(std::string("OnPurchaseFailed: FAIL. Product: 'crystal500', PurchaseFailureReason: ") + reason));
  }
  EXPECT_EQ(crystals(), 0);
  // Stronger than a zero balance: neither the launch nor a failed purchase may write the crystals
  // at all.
  EXPECT_FALSE(w.engine.store().hasKey("Crystals"));
}

TEST_F(PurchaserTest, WithoutInitialisationNothingIsBoughtOrRestored) {
  // Has to come before launch(), because initialisation happens there.
  sandbox.setInitializeFailure(furrow::InitializationFailureReason::AppNotKnown);
  launch();
  EXPECT_TRUE(log.contains("OnInitializeFailed InitializationFailureReason:AppNotKnown"));
  purchaser()->BuyCrystal80();
  purchaser()->RestorePurchases();
  w.frames(2);
  EXPECT_TRUE(log.contains("BuyProductID FAIL. Not initialized."));
  EXPECT_TRUE(log.contains("RestorePurchases FAIL. Not initialized."));
  // This text is logged when a request goes to the store, so its absence shows that the purchase
  // stopped before that point.
  EXPECT_FALSE(log.contains("Purchasing product"));
  EXPECT_EQ(crystals(), 0);
}

TEST_F(PurchaserTest, TheBeginnerPackageIsGrantedOnceRemovedAndNeverSoldAgain) {
  // Gives the energy grant a known start: the package adds 25, which makes the 75 expected below.
  w.engine.store().setInt("Energy", 50);
  launch();
  EXPECT_EQ(label(kShop + "/BeginnerPackage/Crystals/Amount"), "x300");
  EXPECT_EQ(label(kShop + "/BeginnerPackage/HarvestPoints/Amount"), "x10000");
  // Taken while the package is still listed, because removing it shortens the page by 1030 units.
  const float height = w.rect(kShop)->sizeDelta.y;
  w.tap("Canvas/BottomBar/Option0");
  // Gives the page change time to finish, so the Buy button is in place when it is tapped.
  w.frames(60);
  w.tap(kShop + "/BeginnerPackage/Buy");
  w.frames(3);
  EXPECT_EQ(crystals(), 300);
  EXPECT_EQ(PlayerAttributes::pa->harvestPoints, 10000);
  EXPECT_EQ(w.engine.store().getInt("Energy", 0), 75) << "energy may go above its maximum";
  ASSERT_NE(EnergyRefill::instance, nullptr);
  EXPECT_EQ(EnergyRefill::instance->energy, 75) << "the energy bar holds the grant, so its next store keeps it";
  EXPECT_EQ(label("Canvas/ResourceBar/HarvestPoints/Count"), "10000");
  EXPECT_EQ(w.engine.store().getInt("BeginnerPackagePurchased", 0), 1);
  EXPECT_EQ(w.engine.find(kShop + "/BeginnerPackage"), nullptr);
  EXPECT_EQ(w.rect(kShop + "/Holder")->anchoredPosition, furrow::Vec2(0.f, -460.f));
  EXPECT_FLOAT_EQ(w.rect(kShop)->sizeDelta.y, height - 1030.f);

  // Calls the purchaser directly because the package's own button is gone; the refusal therefore
  // cannot rest on the button's removal.
  purchaser()->BuyBeginnerPackage();
  w.frames(2);
  EXPECT_EQ(crystals(), 300) << "the package is sold once";

  // A fresh menu contains the package again, so the stored purchase mark has to remove it a second
  // time.
  ASSERT_TRUE(w.engine.loadSceneNow("menu"));
  w.frames(3);
  EXPECT_EQ(w.engine.find(kShop + "/BeginnerPackage"), nullptr) << "removed again at the next menu load";
  // The new page starts from its full height, so it is shortened once, not by 2060.
  EXPECT_FLOAT_EQ(w.rect(kShop)->sizeDelta.y, height - 1030.f);
  // Counts over both menu loads: the second attempt never got as far as a processed purchase.
  EXPECT_EQ(log.count("ProcessPurchase: PASS. Product: 'beginnerpackage'"), 1);
}

TEST_F(PurchaserTest, TheShopsOwnPackageGrantGoesThroughNoStoreAndAddsNoEnergy) {
  launch();
  // Both reads use the same default, so the comparison also holds when the key was never written.
  const int energyBefore = int(w.engine.store().getInt("Energy", 50));
  shop()->PurchaseBeginnerPackage();
  w.frames(1);
  EXPECT_EQ(crystals(), 300);
  EXPECT_EQ(PlayerAttributes::pa->harvestPoints, 10000);
  EXPECT_EQ(w.engine.store().getInt("Energy", 50), energyBefore) << "the shop's own grant adds no energy";
  // This path leaves no purchase mark, unlike the package bought through the store, although both
  // remove the package from the page.
  EXPECT_FALSE(w.engine.store().hasKey("BeginnerPackagePurchased"));
  EXPECT_EQ(w.engine.find(kShop + "/BeginnerPackage"), nullptr);
}

TEST_F(PurchaserTest, APurchaseReportedTwiceIsGrantedOnceAndAnUnknownOneNotAtAll) {
  launch();
  Purchaser* p = purchaser();
  EXPECT_EQ(p->ProcessPurchase(product("crystal500", "t-1")), furrow::PurchaseProcessingResult::Complete);
  // A repeated report is still answered with Complete, which tells the store that it need not
  // report the purchase again; only the grant is skipped.
  EXPECT_EQ(p->ProcessPurchase(product("crystal500", "t-1")), furrow::PurchaseProcessingResult::Complete);
  EXPECT_EQ(crystals(), 500);
  p->ProcessPurchase(product("crystal500", "t-2"));
  EXPECT_EQ(crystals(), 1000) << "another transaction is another purchase";
  p->ProcessPurchase(product("harvestpoints2", "t-3"));
  EXPECT_EQ(PlayerAttributes::pa->harvestPoints, 8640);
  // An unknown product is also completed, so it does not come back at later launches; the log
  // keeps the trace of it.
  EXPECT_EQ(p->ProcessPurchase(product("gold", "t-4")), furrow::PurchaseProcessingResult::Complete);
  EXPECT_TRUE(log.contains("ProcessPurchase: FAIL. Unrecognized product: 'gold'"));
  EXPECT_EQ(crystals(), 1000);
}

TEST_F(PurchaserTest, APurchaseLeftUnconfirmedByACrashIsReportedAgainAndGrantedOnce) {
  // Two purchases the store reported before the game stopped: one whose grant was written (its mark is
  // there), one that the game never got to.
  w.engine.store().setString(furrow::SandboxInAppPurchasing::kPendingKey, "sandbox-3|crystal500;sandbox-4|crystal80;");
  // The mark's key is "PurchaseGranted." followed by the transaction id, so it covers this one
  // purchase and not the product.
  w.engine.store().setInt("PurchaseGranted.sandbox-3", 1);
  w.engine.store().setInt("Crystals", 500);
  launch();
  // 500 stored plus 80 from sandbox-4. Granting sandbox-3 again would give 1080.
  EXPECT_EQ(crystals(), 580);
  EXPECT_FALSE(w.engine.store().hasKey(furrow::SandboxInAppPurchasing::kPendingKey)) << "both are confirmed now";
}

TEST_F(PurchaserTest, RestoringWorksOnlyOnApplesStoreAndGrantsNothingTwice) {
  launch();
  purchaser()->BuyBeginnerPackage();
  w.frames(2);
  purchaser()->RestorePurchases();
  EXPECT_TRUE(log.contains("RestorePurchases FAIL. Not supported on this platform. Current = LinuxPlayer"));
  // The sandbox does not pose as Apple's store by default, which is why the first restore was
  // refused.
  sandbox.setApple(true);
  purchaser()->RestorePurchases();
  w.frames(2);
  EXPECT_TRUE(log.contains("RestorePurchases started ..."));
  EXPECT_TRUE(log.contains("RestorePurchases continuing: True. If no further messages, no purchases available to restore."));
  // The PASS line is logged for a recognised product even when its grant is skipped, so two lines
  // go with a single grant of 300.
  EXPECT_EQ(log.count("ProcessPurchase: PASS. Product: 'beginnerpackage'"), 2) << "the package was reported again";
  EXPECT_EQ(crystals(), 300) << "and granted once";
}

TEST_F(PurchaserTest, InAWindowTheCardSaysNoMoneyIsChargedAndItsButtonsDecide) {
  furrow::SandboxInAppPurchasing windowed{w.engine, true};
  // Done by hand because the fixture's launch() would install the sandbox that answers without a
  // card.
  w.engine.setService<furrow::InAppPurchasing>(&windowed);
  w.launch();
  w.frames(2);
  purchaser()->BuyCrystal80();
  w.frames(2);
  ASSERT_NE(w.engine.find("SandboxStoreCard"), nullptr);
  EXPECT_EQ(label("SandboxStoreCard/Body"), "Sandbox store \u2014 no money is charged in this build");
  EXPECT_EQ(crystals(), 0) << "nothing happens until the player answers";
  w.tap("SandboxStoreCard/Cancel");
  w.frames(2);
  // Cancelling on the card ends in the same logged reason as the sandbox's Cancel outcome.
  EXPECT_TRUE(log.contains("PurchaseFailureReason: UserCancelled"));
  purchaser()->BuyCrystal80();
  w.frames(2);
  w.tap("SandboxStoreCard/Complete");
  w.frames(2);
  EXPECT_EQ(crystals(), 80);
  // The card must go once it has been answered, or it would stay over the menu.
  EXPECT_EQ(w.engine.find("SandboxStoreCard"), nullptr);
  w.engine.setService<furrow::InAppPurchasing>(&sandbox);  // the windowed store goes before the menu
}

}  // namespace
