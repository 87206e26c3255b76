/*
 * Holds the player's profile in memory and keeps its lasting parts in the key-value store.
 * onCreate registers the first instance and fills its fields through load, which checks stored
 * numbers on the way in. The methods that spend, grant and record change the field first and write
 * the new value in the same call. Additions to the level and the balances stop at the int limits.
 * Total health is worked out from the equipped items on request and is not stored.
 */
#include "shell/player_attributes.h"

#include <cmath>
#include <limits>
#include <string>

#include "equipment/item_database.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/storage/key_value_store.h"
#include "shell/account_levels.h"
#include "shell/balance.h"
#include "shell/store_keys.h"

void PlayerAttributes::onCreate() {
  engine().time().setTargetFrameRate(45);
  if (pa) {
    // A second shell entity brought in by a scene removes itself; the first profile stays.
    engine().destroy(&entity());
    // Returning here keeps the duplicate from claiming pa or loading a second profile. Its
    // onDestroy leaves pa alone, because pa points to the first one.
    return;
  }
  pa = this;
  load();
}

void PlayerAttributes::onDestroy() {
  if (pa == this) pa = nullptr;
}

namespace {

/// Stored values outside what the game can hold (a hand-edited or damaged store) read as the default,
/// so that no later sum overflows and no loop runs away; each one leaves a log line.
class ProfileReader {
 public:
  ProfileReader(furrow::KeyValueStore& store, furrow::Log& log) : store_(store), log_(log) {}

  // Both bounds are inclusive. A rejected value is replaced in memory only, so the store keeps it
  // until that key is next written. With a min of 1, a stored level of 0 is logged and read as 1.
  int integer(std::string_view key, int def, int min = 0, int max = std::numeric_limits<int>::max()) {
    const int v = store_.getInt(key, def);
    if (v >= min && v <= max) return v;
    reject(key, std::to_string(v), std::to_string(def));
    return def;
  }

  /// Finite values only: an infinite or NaN stored value would poison every sum made with it.
  float real(std::string_view key, float def) {
    const float v = store_.getFloat(key, def);
    // Zero and negative values pass this test, so WalkAccountLevels has its own stops for a
    // requirement that is not positive.
    if (std::isfinite(v)) return v;
    reject(key, std::to_string(v), std::to_string(def));
    return def;
  }

 private:
  void reject(std::string_view key, const std::string& value, const std::string& def) {
    log_.warning("PlayerAttributes: the stored \"" + std::string(key) + "\" (" + value +
                 ") is out of range; reading it as " + def);
  }

  furrow::KeyValueStore& store_;
  furrow::Log& log_;
};

}  // namespace

void PlayerAttributes::load() {
  furrow::KeyValueStore& s = engine().store();
  ProfileReader r(s, engine().log());
  playerLevel = r.integer(keys::PlayerLevel, 1, 1);
  currExp = r.real(keys::CurrentExp, 0.f);
  nextLevelExp = r.real(keys::RequiredExp, 100.f);
  harvestPoints = r.integer(keys::HarvestPoints, 0);
  crystals = r.integer(keys::Crystals, 0);
  upgradeCost = r.integer(keys::UpgradeCost, 500);
  highscore = r.integer(keys::Highscore, 0);
  // The chapter index counts from 0, so its top value is kChapters - 1. A larger stored value
  // falls back to 0 and is not clamped to the last chapter.
  chapterEntered = r.integer(keys::ChapterEntered, 0, 0, kChapters - 1);
  criticalDamageMultiplier = r.real(keys::CriticalDmg, 1.5f);
  criticalRateMultiplier = r.real(keys::CriticalRate, 0.2f);
  projectileSpeedMultiplier = r.real(keys::ProjectileSpd, 1.f);
  attackSpeedMultiplier = r.real(keys::AttackSpd, 0.f);
  damageTakenDownMultiplier = r.real(keys::DamageTakenDown, 0.f);
  healthGainUpMultiplier = r.real(keys::HealthGainUp, 1.f);
  petPowerUpMultiplier = r.real(keys::PetPowerUp, 1.f);
  powerUpMultiplier = r.real(keys::PowerUp, 1.f);
  healthUpMultiplier = r.real(keys::HealthUp, 1.f);
  coinUp = s.getInt(keys::CoinUp, 0) != 0;
  // Chapter keys count from 1 and the array from 0, so chapter 1 lands in chapterCleared[0]. The
  // talents below use the same index for both.
  for (int n = 1; n <= kChapters; ++n)
    chapterCleared[n - 1] = s.getInt(keys::chapterUnlock(n), 0) != 0;
  for (int i = 0; i < kTalents; ++i) {
    abilityPurchased[i] = s.getInt(keys::purchased(i), 0) != 0;
    abilityUnlocked[i] = s.getInt(keys::unlocked(i), 0) != 0;
  }
}

// With 80 experience of a required 100, a growth of 50 and a gain of 200, the total of 280 pays
// 100 and then 150. That gives two levels, with 30 left towards a requirement of 200. All three
// values are stored together because the experience and requirement only make sense for the level
// they belong to.
void PlayerAttributes::AddExp(int amount) {
  const AccountLevelWalk walk = WalkAccountLevels(currExp, nextLevelExp, nextLevelAdd, float(amount));
  currExp = walk.exp;
  nextLevelExp = walk.required;
  playerLevel = SaturatingAdd(playerLevel, walk.levelsGained);
  furrow::KeyValueStore& s = engine().store();
  s.setInt(keys::PlayerLevel, playerLevel);
  s.setFloat(keys::CurrentExp, currExp);
  s.setFloat(keys::RequiredExp, nextLevelExp);
}

// Spending the exact balance succeeds and leaves 0. On false neither the field nor the store has
// changed, so the caller must hand out the purchase only on true.
bool PlayerAttributes::SpendCrystals(int amount) {
  if (crystals < amount) return false;
  crystals -= amount;
  engine().store().setInt(keys::Crystals, crystals);
  return true;
}

bool PlayerAttributes::SpendHarvestPoints(int amount) {
  if (harvestPoints < amount) return false;
  harvestPoints -= amount;
  engine().store().setInt(keys::HarvestPoints, harvestPoints);
  return true;
}

// The coins count twice: into the balance that can be spent and into the collector progress, which
// is read from and written to the store directly. SpendHarvestPoints lowers only the balance, so
// the progress keeps what was banked.
void PlayerAttributes::BankHarvestPoints(int coins) {
  furrow::KeyValueStore& s = engine().store();
  harvestPoints = SaturatingAdd(harvestPoints, coins);
  s.setInt(keys::HarvestPoints, harvestPoints);
  s.setInt(keys::CrownedCollectorProgress, SaturatingAdd(s.getInt(keys::CrownedCollectorProgress, 0), coins));
}

void PlayerAttributes::GrantCrystals(int amount) {
  crystals = SaturatingAdd(crystals, amount);
  engine().store().setInt(keys::Crystals, crystals);
}

// Unlike BankHarvestPoints, this leaves the collector progress alone, so points granted here do
// not count towards it.
void PlayerAttributes::GrantHarvestPoints(int amount) {
  harvestPoints = SaturatingAdd(harvestPoints, amount);
  engine().store().setInt(keys::HarvestPoints, harvestPoints);
}

// Expects the index range that load accepts, 0 to kChapters - 1. Anything else would be stored as
// given but read back as 0 at the next load.
void PlayerAttributes::EnterChapter(int chapter) {
  chapterEntered = chapter;
  engine().store().setInt(keys::ChapterEntered, chapter);
}

// Chapters count from 1 here, unlike in EnterChapter, and the guard keeps chapter - 1 inside the
// array. A number out of range changes nothing. The cleared flag is set in memory only, while the
// chapter's own flag is also stored.
void PlayerAttributes::MarkChapterCleared(int chapter) {
  if (chapter < 1 || chapter > kChapters) return;
  cleared = true;
  chapterCleared[std::size_t(chapter - 1)] = true;
  engine().store().setInt(keys::chapterUnlock(chapter), 1);
}

// The new value replaces the old one even when it is lower, so comparing the two is left to the
// caller.
void PlayerAttributes::SetHighscore(int stage) {
  highscore = stage;
  engine().store().setInt(keys::Highscore, stage);
}

// The health field gets the plain sum, while the returned value also has the multiplier applied.
// Items worth 33 give a health of 183; with a multiplier of 1.5 the result is 274.5, which rounds
// to the even 274. Without an item database only the base of 150 counts.
int PlayerAttributes::CalculateTotalHealth() {
  constexpr int kBaseHealth = 150;
  int sum = kBaseHealth;
  if (const ItemDatabase* db = ItemDatabase::Instance)
    for (const auto& it : db->itemsEquipped)
      sum += it->health;
  health = sum;
  // The default rounding mode rounds halves to even.
  return int(std::nearbyint(healthUpMultiplier * float(sum)));
}

// Listing a value here does not tie it to a store key. One that must last between launches also
// needs a read in load and a write where it changes.
void PlayerAttributes::visitFields(furrow::FieldVisitor& v) {
  v.field("playerLevel", playerLevel);
  v.field("currExp", currExp);
  v.field("nextLevelExp", nextLevelExp);
  v.field("nextLevelAdd", nextLevelAdd);
  v.field("upgradeCost", upgradeCost);
  v.field("highscore", highscore);
  v.field("harvestPoints", harvestPoints);
  v.field("crystals", crystals);
  v.field("cleared", cleared);
  v.field("chapterCleared", chapterCleared);
  v.field("abilityPurchased", abilityPurchased);
  v.field("abilityUnlocked", abilityUnlocked);
  v.field("coinUp", coinUp);
  v.field("criticalDamageMultiplier", criticalDamageMultiplier);
  v.field("criticalRateMultiplier", criticalRateMultiplier);
  v.field("projectileSpeedMultiplier", projectileSpeedMultiplier);
  v.field("attackSpeedMultiplier", attackSpeedMultiplier);
  v.field("damageTakenDownMultiplier", damageTakenDownMultiplier);
  v.field("healthGainUpMultiplier", healthGainUpMultiplier);
  v.field("petPowerUpMultiplier", petPowerUpMultiplier);
  v.field("powerUpMultiplier", powerUpMultiplier);
  v.field("healthUpMultiplier", healthUpMultiplier);
  v.field("power", power);
  v.field("health", health);
  v.field("pet1Power", pet1Power);
  v.field("pet2Power", pet2Power);
  v.field("chapterEntered", chapterEntered);
  v.field("enemiesKilled", enemiesKilled);
  v.field("petDog1", petDog1);
  v.field("petCat1", petCat1);
  v.field("petCrow1", petCrow1);
  v.field("petDog2", petDog2);
  v.field("petCat2", petCat2);
  v.field("petCrow2", petCrow2);
}
