#pragma once

#include <array>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// The player's persistent profile: account level and experience, currencies, talent bonuses, chapter
/// progress and the loadout of the next run. Exactly one lives on the shell entity; scenes reach it
/// through PlayerAttributes::pa. It is the one writer of the keys it holds: others change a balance
/// through its operations.
class PlayerAttributes : public furrow::Component {
  FURROW_COMPONENT(PlayerAttributes)
 public:
  static constexpr int kChapters = 5;
  static constexpr int kTalents = 38;
  /// The one profile (nullptr before the shell entity exists).
  static inline PlayerAttributes* pa = nullptr;

  int playerLevel = 0;
  float currExp = 0.f;
  float nextLevelExp = 0.f;
  /// Growth of the account experience requirement per level; set on the shell template.
  float nextLevelAdd = 0.f;
  int upgradeCost = 0;
  int highscore = 0;
  int harvestPoints = 0;
  int crystals = 0;
  bool cleared = false;
  std::array<bool, kChapters> chapterCleared{};
  std::array<bool, kTalents> abilityPurchased{};
  std::array<bool, kTalents> abilityUnlocked{};
  bool coinUp = false;
  float criticalDamageMultiplier = 0.f;
  float criticalRateMultiplier = 0.f;
  float projectileSpeedMultiplier = 0.f;
  float attackSpeedMultiplier = 0.f;
  float damageTakenDownMultiplier = 0.f;
  float healthGainUpMultiplier = 0.f;
  float petPowerUpMultiplier = 0.f;
  float powerUpMultiplier = 1.f;
  float healthUpMultiplier = 1.f;
  int power = 0;
  int health = 0;
  int pet1Power = 0;
  int pet2Power = 0;
  int chapterEntered = 0;
  int enemiesKilled = 0;
  bool petDog1 = false;
  bool petCat1 = false;
  bool petCrow1 = false;
  bool petDog2 = false;
  bool petCat2 = false;
  bool petCrow2 = false;

  /// Adds account experience, levels up as often as it allows, and stores the three experience keys.
  void AddExp(int amount);
  /// Pays `amount` crystals and stores the balance; false, with nothing paid, when the balance is short.
  bool SpendCrystals(int amount);
  /// Pays `amount` harvest points and stores the balance; false, with nothing paid, when it is short.
  bool SpendHarvestPoints(int amount);
  /// Banks a run's coins: the harvest points and the collector's progress grow by `coins` (both stop
  /// at the largest balance) and are stored.
  void BankHarvestPoints(int coins);
  /// Gives `amount` crystals / harvest points (a reward or a purchase, not a run's coins: no
  /// collector's progress); the balance stops at the largest and is stored.
  void GrantCrystals(int amount);
  void GrantHarvestPoints(int amount);
  /// The chapter (0-based) the player picked for the next run, stored.
  void EnterChapter(int chapter);
  /// The first clear of `chapter` (1-based): the menu moves on after it, and the clear is stored.
  void MarkChapterCleared(int chapter);
  /// The best stage reached in the chapter being played, stored.
  void SetHighscore(int stage);
  /// The health of the equipped items: 150 plus the health of every equipped item (none before the
  /// item database exists). Stores that sum in `health` and returns it times `healthUpMultiplier`,
  /// rounded to the nearest whole number (ties to even).
  int CalculateTotalHealth();

  void onCreate() override;
  void onDestroy() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  void load();
};
