#pragma once
// The keys of the game's key-value store, spelled once. Keys are case-sensitive and used exactly as
// written, abbreviations included; numbered keys join a word and a decimal number without leading zeros.

#include <string>
#include <string_view>

namespace keys {

inline constexpr std::string_view PlayerLevel = "PlayerLevel";          // int, 1
inline constexpr std::string_view CurrentExp = "CurrentExp";            // float, 0
inline constexpr std::string_view RequiredExp = "RequiredExp";          // float, 100
inline constexpr std::string_view HarvestPoints = "HarvestPoints";      // int, 0
inline constexpr std::string_view Crystals = "Crystals";                // int, 0
inline constexpr std::string_view CrownedCollectorProgress = "CrownedCollectorProgress";  // int, 0: coins banked
inline constexpr std::string_view UpgradeCost = "UpgradeCost";          // int, 500
inline constexpr std::string_view Highscore = "Highscore";              // int, 0
inline constexpr std::string_view ChapterEntered = "ChapterEntered";    // int, 0
inline constexpr std::string_view CriticalDmg = "CriticalDmg";          // float, 1.5
inline constexpr std::string_view CriticalRate = "CriticalRate";        // float, 0.2
inline constexpr std::string_view ProjectileSpd = "ProjectileSpd";      // float, 1
inline constexpr std::string_view AttackSpd = "AttackSpd";              // float, 0
inline constexpr std::string_view DamageTakenDown = "DamageTakenDown";  // float, 0
inline constexpr std::string_view HealthGainUp = "HealthGainUp";        // float, 1
inline constexpr std::string_view PetPowerUp = "PetPowerUp";            // float, 1
inline constexpr std::string_view PowerUp = "PowerUp";                  // float, 1
inline constexpr std::string_view HealthUp = "HealthUp";                // float, 1
inline constexpr std::string_view CoinUp = "CoinUp";                    // int, 0 (bool)
inline constexpr std::string_view MusicMuted = "MusicMuted";            // int, 0 (bool)
inline constexpr std::string_view SFXMuted = "SFXMuted";                // int, 0 (bool)
inline constexpr std::string_view FirstTime = "FirstTime";              // int, 0 (bool)
inline constexpr std::string_view Energy = "Energy";                    // int
inline constexpr std::string_view LastEnergyRegen = "LastEnergyRegen";  // string, tick count
inline constexpr std::string_view MonstersKilled = "MonstersKilled";    // int, 0
inline constexpr std::string_view BattlePassLevel = "BattlePassLevel";  // int, 0
inline constexpr std::string_view BeginnerPackagePurchased = "BeginnerPackagePurchased";  // int, 0

/// "Chapter" + n + "Unlock", n = 1 to 5: chapter n cleared (int, 0, as a bool).
inline std::string chapterUnlock(int n) {
  return "Chapter" + std::to_string(n) + "Unlock";
}
/// "Purchased" + i, i = 0 to 37: talent i bought.
inline std::string purchased(int i) {
  return "Purchased" + std::to_string(i);
}
/// "Unlocked" + i, i = 0 to 37: talent i available.
inline std::string unlocked(int i) {
  return "Unlocked" + std::to_string(i);
}
/// "NormalRewardCollected" + n and "PaidRewardCollected" + n, pass level n from 1.
inline std::string normalRewardCollected(int n) {
  return "NormalRewardCollected" + std::to_string(n);
}
inline std::string paidRewardCollected(int n) {
  return "PaidRewardCollected" + std::to_string(n);
}

}  // namespace keys
