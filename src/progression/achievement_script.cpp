/*
 * Shows an achievement's stored progress against its current tier and pays the tiers out in order.
 * onCreate derives the store key from the title, loads progress, tier and claimed flag, and picks
 * the look; ClaimReward grants the crystals and advances the tier in one transaction, then starts
 * the spray and redraws the row. SetVariables also caps the progress at the target, and Ready
 * relies on that cap, so it must run after each change of tier and before readiness is tested.
 */
#include "progression/achievement_script.h"

#include <algorithm>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/rect_transform.h"
#include "progression/currency_addition.h"
#include "progression/wallet.h"

using wallet::Balance;
using wallet::Currency;
using wallet::Grant;
using wallet::Spend;

namespace {
// Removes the space character and no other whitespace: "Kill 100 Monsters" becomes
// "Kill100Monsters". Changing a title therefore changes its store keys and leaves the saved
// progress behind.
std::string withoutSpaces(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}
}  // namespace

void AchievementScript::AddProgress(furrow::KeyValueStore& store, std::string_view key, int amount) {
  const std::string progressKey = std::string(key) + "Progress";
  const int now = store.getInt(progressKey, 0);
  // Stops at the largest int instead of overflowing: 2147483640 plus 10 is stored as 2147483647. A
  // negative amount is added as it is.
  const int added = amount > 0 && now > std::numeric_limits<int>::max() - amount ? std::numeric_limits<int>::max()
                                                                                 : now + amount;
  store.setInt(progressKey, added);
}

void AchievementScript::onCreate() {
  // Must come first, as all the reads below build their keys from it.
  if (furrow::ui::Text* title = achievementTitle.get()) achievementKey = withoutSpaces(title->text);
  furrow::KeyValueStore& store = engine().store();
  currentProgress = std::max(store.getInt(achievementKey + "Progress", 0), 0);
  claimed = store.getInt(achievementKey + "Claimed", 0) != 0;
  // The tier indexes arrays of three, so a stored value outside 0 to 2 is pulled back into range.
  tier = std::clamp(store.getInt(achievementKey + "Tier", 0), 0, 2);
  if (Completed()) {
    showCompleted();
    return;
  }
  // Tier 0 unclaimed keeps the row's own trophy.
  if (tier == 2) setTrophy(1);
  else if (tier == 1 || claimed) setTrophy(0);
  // Has to run before the test below: with 150 of 100 the uncapped fill would be 1.5, and the
  // comparison with exactly 1 would fail.
  SetVariables();
  if (fill() == 1.f) setClaimLook(1);
}

// 30 of 120 gives 0.25. A target of zero or less counts as reached, which also avoids dividing by
// zero.
float AchievementScript::fill() const {
  const int target = endProgress[std::size_t(tier)];
  return target > 0 ? float(currentProgress) / float(target) : 1.f;
}

// The exact comparison works because SetVariables caps the progress, so a reached target divides a
// number by itself.
bool AchievementScript::Ready() const { return !Completed() && fill() == 1.f; }

void AchievementScript::SetVariables() {
  const std::size_t t = std::size_t(tier);
  if (furrow::ui::Text* d = achievementDescription.get()) d->setText(description[t]);
  if (furrow::ui::Text* r = achievementReward.get()) r->setText("x" + std::to_string(reward[t]));
  // Shown no further than the target (the store keeps the whole number).
  currentProgress = std::min(currentProgress, endProgress[t]);
  if (furrow::ui::Text* p = achievementProgress.get())
    p->setText(std::to_string(currentProgress) + " / " + std::to_string(endProgress[t]));
  if (furrow::ui::Image* bar = progressBarFill.get()) bar->setFillAmount(fill());
}

// Does the work of SetVariables for a finished row: it shows the last target as reached whatever
// the store holds, and swaps the claim button for the claimed one.
void AchievementScript::showCompleted() {
  const int last = endProgress[2];
  if (furrow::ui::Text* p = achievementProgress.get()) p->setText(std::to_string(last) + " / " + std::to_string(last));
  if (furrow::ui::Image* bar = progressBarFill.get()) bar->setFillAmount(1.f);
  if (furrow::ui::Text* d = achievementDescription.get()) d->setText(description[2]);
  setTrophy(2);
  if (furrow::Entity* b = claimButton.get()) b->setActive(false);
  if (furrow::Entity* b = claimedButton.get()) b->setActive(true);
}

// The index is not checked; callers pass 0 or 1.
void AchievementScript::setClaimLook(int index) {
  furrow::Entity* b = claimButton.get();
  if (auto* image = b ? b->getComponent<furrow::ui::Image>() : nullptr) {
    image->sprite = claimSprite[std::size_t(index)];
    image->color = claimColor[std::size_t(index)];
  }
}

// The index is the last claimed tier, 0 to 2, and is not checked. That is why a row on tier 2 that
// is not complete shows trophy 1.
void AchievementScript::setTrophy(int index) {
  if (furrow::ui::Image* image = trophy.get()) {
    image->sprite = trophySprite[std::size_t(index)];
    image->color = trophyColor[std::size_t(index)];
  }
}

void AchievementScript::ClaimReward() {
  if (!Ready()) return;
  furrow::KeyValueStore& store = engine().store();
  // Kept from before the tier moves: the reward, the subtraction, the spray and the trophy all
  // belong to the tier being claimed.
  const std::size_t t = std::size_t(tier);
  {
    // The crystals and the tier move on together.
    furrow::KeyValueStore::Transaction claim(store);
    Grant(store, Currency::Crystals, reward[t]);
    if (tier == 2) {
      claimed = true;
      store.setInt(achievementKey + "Claimed", 1);
    } else {
      if (subtractProgress) {
        currentProgress -= endProgress[t];
        store.setInt(achievementKey + "Progress", currentProgress);
      }
      tier += 1;
      // True after the first claim and false after the second. It has to be false on reaching tier
      // 2, because tier 2 with claimed set means completed and the last reward could not be
      // collected.
      claimed = tier == 1;
      store.setInt(achievementKey + "Tier", tier);
      store.setInt(achievementKey + "Claimed", claimed ? 1 : 0);
    }
  }
  // The crystals are already granted in the store, so the reward stands even if the spray cannot
  // run.
  startRoutine(SpawnCrystals(reward[t]));
  setTrophy(int(t));
  if (Completed()) {
    if (furrow::Entity* b = claimButton.get()) b->setActive(false);
    if (furrow::Entity* b = claimedButton.get()) b->setActive(true);
    return;
  }
  // Runs with the new tier, so the text, the bar and the cap use the next target.
  SetVariables();
  setClaimLook(0);
}

furrow::Routine AchievementScript::SpawnCrystals(int amount) {
  furrow::Engine& e = engine();
  furrow::Entity* counter = e.find(counterPath);
  furrow::Entity* canvas = e.find(canvasPath);
  auto* label = counter ? counter->getComponent<furrow::ui::Text>() : nullptr;
  if (!crystalPrefab || !canvas || !label) co_return;
  // Dividing what is left by the crystals left spreads the remainder: 50 gives ten crystals of 2
  // and then ten of 3, while 5 gives fifteen of 0 and then five of 1.
  int remaining = amount;
  for (int i = 0; i < kSprayCrystals; ++i) {
    furrow::Entity* crystal = e.instantiate(crystalPrefab, canvas);
    if (crystal) {
      furrow::Vec2 at(0.f);
      // Draws points in a square until one falls inside the unit circle, which spreads them evenly
      // over the disc. (0.8, 0.8) has a squared length of 1.28 and is drawn again; (0.5, 0.5) is
      // kept and lands at (125, 125).
      do {
        at = furrow::Vec2(e.random().range(-1.f, 1.f), e.random().range(-1.f, 1.f));
      } while (at.x * at.x + at.y * at.y > 1.f);
      if (auto* r = crystal->getComponent<furrow::ui::RectTransform>()) r->setAnchoredPosition(at * 250.f);
      // Moved under the counter after it is placed, so the offset above is measured in the canvas
      // and not in the counter.
      crystal->transform().setParent(counter, true);
    }
    // The twenty shares add up to the reward; the last carries what is left.
    const int share = remaining / (kSprayCrystals - i);
    remaining -= share;
    if (auto* c = crystal ? crystal->getComponent<CurrencyAddition>() : nullptr) {
      c->value = std::max(share, 0);
      c->valueText = label;
    }
    // One crystal a frame, so the spray is spread over twenty frames.
    co_await furrow::wait::nextFrame();
  }
}

void AchievementScript::visitFields(furrow::FieldVisitor& v) {
  v.field("reward", reward);
  v.field("description", description);
  v.field("endProgress", endProgress);
  v.field("subtractProgress", subtractProgress);
  v.field("crystalPrefab", crystalPrefab);
  v.field("achievementTitle", achievementTitle);
  v.field("achievementProgress", achievementProgress);
  v.field("achievementReward", achievementReward);
  v.field("achievementDescription", achievementDescription);
  v.field("claimButton", claimButton);
  v.field("claimedButton", claimedButton);
  v.field("progressBarFill", progressBarFill);
  v.field("trophy", trophy);
  v.field("trophySprite", trophySprite);
  v.field("claimSprite", claimSprite);
  v.field("trophyColor", trophyColor);
  v.field("claimColor", claimColor);
  v.field("counterPath", counterPath);
  v.field("canvasPath", canvasPath);
  // onCreate sets these four again from the title and the store.
  v.state("achievementKey", achievementKey);
  v.state("currentProgress", currentProgress);
  v.state("tier", tier);
  v.state("claimed", claimed);
}
