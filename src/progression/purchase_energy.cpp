/*
 * Turns crystals or a rewarded video into energy. Both offers end in EnergyRefill::EnergyPurchase,
 * which stores and draws the new amount; the crystal offer first takes its price through the
 * wallet.
 */
#include "progression/purchase_energy.h"

#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/services/rewarded_video.h"
#include "progression/energy_refill.h"
#include "progression/insufficient_resources.h"
#include "progression/resource_holder.h"
#include "progression/wallet.h"

using wallet::Balance;
using wallet::Currency;
using wallet::Grant;
using wallet::Spend;

namespace {
constexpr std::string_view kPlacement = "rewardedVideo";
}

void PurchaseEnergy::CrystalPurchase() {
  // The price is taken before anything is granted; when Spend fails, the warning appears and the
  // pop-up is not told to hide.
  if (!Spend(engine().store(), Currency::Crystals, kCrystalPrice)) {
    if (InsufficientResources::ir) InsufficientResources::ir->InsufficientWarning(true);
    return;
  }
  // ResourceHolder fills its labels only at start, so the new balance is written here.
  if (ResourceHolder::rh)
    if (furrow::ui::Text* label = ResourceHolder::rh->crystals.get())
      label->setText(std::to_string(Balance(Currency::Crystals)));
  if (EnergyRefill::instance) EnergyRefill::instance->EnergyPurchase(kCrystalEnergy);
  Hide();
}

void PurchaseEnergy::AdvertisementPurchase() {
  furrow::RewardedVideo* video = engine().service<furrow::RewardedVideo>();
  // With no video service or no video ready, nothing is granted.
  if (!video || !video->IsReady(kPlacement)) return;
  video->Show(kPlacement);
  // The grant does not wait for the video's outcome.
  if (EnergyRefill::instance) EnergyRefill::instance->EnergyPurchase(kVideoEnergy);
}

void PurchaseEnergy::Hide() {
  if (furrow::Animator* a = anim.get()) a->setTrigger("hide");
}

void PurchaseEnergy::onDestroy() {
  if (instance == this) instance = nullptr;
}

void PurchaseEnergy::visitFields(furrow::FieldVisitor& v) { v.field("anim", anim); }
