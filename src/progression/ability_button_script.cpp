/*
 * Restores a talent's state from the profile at start, draws the links to its followers and, once
 * bought, raises one profile value. Control comes in two ways: a click runs ShowInfo, which hands
 * this talent to the AbilityTracker, and the tracker's Upgrade later calls back into Upgrade here.
 * Start order among talents does not matter, because a talent with an open path unlocks its
 * followers and a follower keeps an unlock it already has. The tracker and the profile are reached
 * through static pointers, and a null one makes the step that needs it do nothing.
 */
#include "progression/ability_button_script.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/text.h"
#include "progression/ability_tracker.h"
#include "shell/player_attributes.h"
#include "shell/store_keys.h"

namespace {
// Guards the indexing of the profile's flag arrays: a negative key cast to size_t would become a
// huge index.
bool validKey(int key) { return key >= 0 && key < PlayerAttributes::kTalents; }

/// The profile value a kind raises and its store key; the amount is a percentage of the value's unit
/// (damage taken is kept in percentage points, so its amount is added as it is).
struct Effect {
  // A pointer to member, so one piece of code in Upgrade can raise whichever float the kind
  // selects. The key is a view and must outlive the Effect.
  float PlayerAttributes::*value;
  std::string_view key;
  float scale;
};
}  // namespace

// Fetched here and not in onStart, because drawThread reads the follower's rt while the follower
// may not have started yet.
void AbilityButtonScript::onCreate() { rt = entity().getComponent<furrow::ui::RectTransform>(); }

void AbilityButtonScript::onStart() {
  const PlayerAttributes* pa = PlayerAttributes::pa;
  // Without a profile, or with a key outside its range, the flag keeps the value it was loaded
  // with.
  if (pa && validKey(key)) purchased = pa->abilityPurchased[std::size_t(key)];
  // A talent is buyable when its stored flag says so, when it follows the root, or when a talent
  // before it is bought; whichever starts first, no start takes an unlock back.
  if (key == 0) unlocked = true;
  else if (pa && validKey(key)) unlocked = unlocked || pa->abilityUnlocked[std::size_t(key)];
  for (const auto& ref : next) {
    AbilityButtonScript* follower = ref.get();
    if (!follower) continue;
    drawThread(*follower);
    // The root opens its followers even while it is not bought itself. Nothing is stored here; the
    // unlock is worked out again at the next start.
    if (key == 0 || purchased) follower->Unlock();
  }
  // Repaints after the flags are final: an earlier talent may have called Unlock on this one
  // before purchased was read, which showed it as merely unlocked.
  ShowState();
  description = buildDescription();
}

void AbilityButtonScript::Unlock() {
  unlocked = true;
  ShowState();
}

void AbilityButtonScript::ShowState() {
  // Purchased is tested first because a bought talent is normally unlocked too; the other order
  // would show it as still buyable.
  if (AbilityTracker* tracker = AbilityTracker::at) tracker->ShowButtonState(*this, purchased ? 2 : unlocked ? 1 : 0);
}

// Tests the flags in the same order as Upgrade, so the text names the effect that is applied. With
// powerUp set and amount 15 it gives "Increase Base Power by 15%"; the coin text carries no
// amount, and a talent with no flag gets an empty text.
std::string AbilityButtonScript::buildDescription() const {
  const std::string pct = std::to_string(amount) + "%";
  if (criticalDamageUp) return "Increase Critical Damage by " + pct;
  if (criticalRateUp) return "Increase Critical Rate by " + pct;
  if (powerUp) return "Increase Base Power by " + pct;
  if (projectileSpeedUp) return "Increase Projectile Speed by " + pct;
  if (attackSpeedUp) return "Increase Attack Speed by " + pct;
  if (damageTakenDown) return "Decrease Damage Taken by " + pct;
  if (healthUp) return "Increase Health by " + pct;
  if (healthGainUp) return "Increase Health Recovery by " + pct;
  if (coinUp) return "Increase Coin Gain";
  if (petPowerUp) return "Increase Pet Damage by " + pct;
  return {};
}

// Has no guard of its own against a second call, which would add the amount again;
// AbilityTracker::Upgrade calls it after checking purchased.
void AbilityButtonScript::Upgrade() {
  PlayerAttributes* pa = PlayerAttributes::pa;
  if (!pa) return;
  furrow::KeyValueStore& store = engine().store();
  // Coin gain is a switch and not a sum, so it is handled apart from the table below. petPowerUp
  // is not tested because it comes after coinUp in the order.
  if (!criticalDamageUp && !criticalRateUp && !powerUp && !projectileSpeedUp && !attackSpeedUp &&
      !damageTakenDown && !healthUp && !healthGainUp && coinUp) {
    pa->coinUp = true;
    store.setInt(keys::CoinUp, 1);
    return;
  }
  constexpr float kPercent = 0.01f;
  Effect effect{nullptr, {}, 0.f};
  if (criticalDamageUp) effect = {&PlayerAttributes::criticalDamageMultiplier, keys::CriticalDmg, kPercent};
  else if (criticalRateUp) effect = {&PlayerAttributes::criticalRateMultiplier, keys::CriticalRate, kPercent};
  else if (powerUp) effect = {&PlayerAttributes::powerUpMultiplier, keys::PowerUp, kPercent};
  else if (projectileSpeedUp) effect = {&PlayerAttributes::projectileSpeedMultiplier, keys::ProjectileSpd, kPercent};
  else if (attackSpeedUp) effect = {&PlayerAttributes::attackSpeedMultiplier, keys::AttackSpd, kPercent};
  else if (damageTakenDown) effect = {&PlayerAttributes::damageTakenDownMultiplier, keys::DamageTakenDown, 1.f};
  else if (healthUp) effect = {&PlayerAttributes::healthUpMultiplier, keys::HealthUp, kPercent};
  else if (healthGainUp) effect = {&PlayerAttributes::healthGainUpMultiplier, keys::HealthGainUp, kPercent};
  else if (petPowerUp) effect = {&PlayerAttributes::petPowerUpMultiplier, keys::PetPowerUp, kPercent};
  // A talent without a kind leaves the profile as it is; going on would dereference a null member
  // pointer.
  if (!effect.value) return;
  float& value = pa->*effect.value;
  // Amounts add up and do not compound: talents of 10 and 15 on the same value raise it by 0.25
  // together, while for damage taken they add 25. The store receives the new total, not the step.
  value += float(amount) * effect.scale;
  store.setFloat(effect.key, value);
}

void AbilityButtonScript::ShowInfo() {
  AbilityTracker* tracker = AbilityTracker::at;
  furrow::ui::RectTransform* panel = info.get();
  // Leaves before anything changes, so the tracker keeps the talent it showed before.
  if (!tracker || !panel || !rt.get()) return;
  panel->entity().setActive(true);
  tracker->UpgradedCheck(purchased, unlocked);
  // This is the talent the tracker's Upgrade will buy, so it has to change together with the
  // panel's look and text.
  tracker->abs = this;
  const furrow::Vec2 at = rt->anchoredPosition;
  // The panel follows the button at half its sideways offset: a button at (400, -1000) puts it at
  // (200, 1200).
  panel->setAnchoredPosition(furrow::Vec2(0.5f * at.x, at.y + 2200.f));
  if (furrow::Entity* label = panel->entity().transform().find("Description"))
    if (auto* text = label->getComponent<furrow::ui::Text>()) text->setText(description);
}

float AbilityButtonScript::AngleBetweenVector2(furrow::Vec2 vec1, furrow::Vec2 vec2) {
  const furrow::Vec2 d = vec2 - vec1;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  // Two points in the same place have no direction, and the division below would be by zero.
  if (length <= 0.f) return 90.f;
  // Rounding can push the quotient slightly past 1 or -1, where acos returns NaN, hence the clamp.
  // acos gives 0 to 180 degrees and cannot tell up from down, so the next line takes the sign from
  // the y values.
  const float theta = std::acos(std::fmax(-1.f, std::fmin(1.f, d.x / length))) * 180.f / 3.14159265f;
  return vec2.y < vec1.y ? -theta + 90.f : theta + 90.f;
}

// The thread's long side is its height, turned to point at the follower. From (0, 0) to (300, 400)
// it is centred on (150, 200), 500 long, and turned by about -36.9 degrees.
void AbilityButtonScript::drawThread(AbilityButtonScript& follower) {
  furrow::Entity* parent = threadParent.get();
  furrow::ui::RectTransform* b = follower.rt.get();
  if (!threadPrefab || !parent || !rt.get() || !b) return;
  furrow::Entity* thread = engine().instantiate(threadPrefab, parent);
  auto* line = thread ? thread->getComponent<furrow::ui::RectTransform>() : nullptr;
  if (!line) return;
  const furrow::Vec2 a = rt->anchoredPosition;
  const furrow::Vec2 bp = b->anchoredPosition;
  line->setAnchoredPosition((a + bp) * 0.5f);
  thread->transform().setLocalRotation(furrow::eulerToQuat(furrow::Vec3(0.f, 0.f, AngleBetweenVector2(bp, a))));
  // The buttons lie side by side in one container, so the distance in its units is the thread's length.
  const furrow::Vec2 d = a - bp;
  line->setSizeDelta(furrow::Vec2(50.f, std::sqrt(d.x * d.x + d.y * d.y)));
}

void AbilityButtonScript::visitFields(furrow::FieldVisitor& v) {
  v.field("next", next);
  v.field("threadPrefab", threadPrefab);
  v.field("threadParent", threadParent);
  v.field("info", info);
  v.field("key", key);
  v.field("criticalDamageUp", criticalDamageUp);
  v.field("criticalRateUp", criticalRateUp);
  v.field("powerUp", powerUp);
  v.field("projectileSpeedUp", projectileSpeedUp);
  v.field("attackSpeedUp", attackSpeedUp);
  v.field("damageTakenDown", damageTakenDown);
  v.field("healthUp", healthUp);
  v.field("healthGainUp", healthGainUp);
  v.field("coinUp", coinUp);
  v.field("petPowerUp", petPowerUp);
  v.field("amount", amount);
  // Starting values: onStart replaces purchased with the profile's flag when there is one, and can
  // turn unlocked on but not off.
  v.field("unlocked", unlocked);
  v.field("purchased", purchased);
  v.state("description", description);
}
