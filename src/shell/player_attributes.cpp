#include "shell/player_attributes.h"

#include <cmath>

#include "equipment/item_database.h"
#include "platform/core/engine.h"
#include "platform/storage/key_value_store.h"
#include "shell/account_levels.h"
#include "shell/store_keys.h"

void PlayerAttributes::onCreate() {
  engine().time().setTargetFrameRate(45);
  if (pa) {
    // A second shell entity brought in by a scene removes itself; the first profile stays.
    engine().destroy(&entity());
    return;
  }
  pa = this;
  load();
}

void PlayerAttributes::onDestroy() {
  if (pa == this) pa = nullptr;
}

void PlayerAttributes::load() {
  furrow::KeyValueStore& s = engine().store();
  playerLevel = s.getInt(keys::PlayerLevel, 1);
  currExp = s.getFloat(keys::CurrentExp, 0.f);
  nextLevelExp = s.getFloat(keys::RequiredExp, 100.f);
  harvestPoints = s.getInt(keys::HarvestPoints, 0);
  crystals = s.getInt(keys::Crystals, 0);
  upgradeCost = s.getInt(keys::UpgradeCost, 500);
  highscore = s.getInt(keys::Highscore, 0);
  chapterEntered = s.getInt(keys::ChapterEntered, 0);
  criticalDamageMultiplier = s.getFloat(keys::CriticalDmg, 1.5f);
  criticalRateMultiplier = s.getFloat(keys::CriticalRate, 0.2f);
  projectileSpeedMultiplier = s.getFloat(keys::ProjectileSpd, 1.f);
  attackSpeedMultiplier = s.getFloat(keys::AttackSpd, 0.f);
  damageTakenDownMultiplier = s.getFloat(keys::DamageTakenDown, 0.f);
  healthGainUpMultiplier = s.getFloat(keys::HealthGainUp, 1.f);
  petPowerUpMultiplier = s.getFloat(keys::PetPowerUp, 1.f);
  powerUpMultiplier = s.getFloat(keys::PowerUp, 1.f);
  healthUpMultiplier = s.getFloat(keys::HealthUp, 1.f);
  coinUp = s.getInt(keys::CoinUp, 0) != 0;
  for (int n = 1; n <= kChapters; ++n)
    chapterCleared[n - 1] = s.getInt(keys::chapterUnlock(n), 0) != 0;
  for (int i = 0; i < kTalents; ++i) {
    abilityPurchased[i] = s.getInt(keys::purchased(i), 0) != 0;
    abilityUnlocked[i] = s.getInt(keys::unlocked(i), 0) != 0;
  }
}

void PlayerAttributes::AddExp(int amount) {
  const AccountLevelWalk walk = WalkAccountLevels(currExp, nextLevelExp, nextLevelAdd, float(amount));
  currExp = walk.exp;
  nextLevelExp = walk.required;
  playerLevel += walk.levelsGained;
  furrow::KeyValueStore& s = engine().store();
  s.setInt(keys::PlayerLevel, playerLevel);
  s.setFloat(keys::CurrentExp, currExp);
  s.setFloat(keys::RequiredExp, nextLevelExp);
}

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
