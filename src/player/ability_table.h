#pragma once

#include <span>
#include <string_view>

class PlayerScript;

/// What the farmhand's abilities do to a throw. `Shoot` copies the farmhand's value into each projectile
/// once; the projectile and the enemy it hits read it from there.
struct ShotModifiers {
  bool pierce = false;
  bool stun = false;
  bool clone = false;
  bool tracking = false;
  bool explosive = false;
  bool drain = false;
  /// Walls the throw may still bounce off.
  int ricochet = 0;
};

/// When the level-up pool offers an ability.
enum class AbilityOffer {
  Always,
  /// Only while the farmhand has a pet.
  WithPet,
  /// Never from the pool (angel rooms and devils offer it, or it is the angel's heal).
  Never,
};

/// One ability of the run: everything the game knows about it is in its entry.
struct AbilityEntry {
  std::string_view name;
  /// The sprite on its card and in the pause panel's list.
  std::string_view icon;
  /// One plain line for its card: what choosing it does to the farmhand.
  std::string_view description;
  AbilityOffer offer = AbilityOffer::Always;
  /// The built-in player's liking for it among the cards offered (lower is liked more).
  int autopilotRank = 50;
  /// The chance in 100 that an angel room offers it as the blessing (the chances add up to 100).
  int angelOdds = 0;
  /// What choosing it does: to the farmhand, or to the shots it throws from now on.
  void (*effect)(PlayerScript& farmhand, ShotModifiers& shots) = nullptr;
};

/// Every ability, in the order the level-up pool walks them (the draws of a level-up depend on it).
std::span<const AbilityEntry> AbilityTable();

/// The entry named `name`, or nullptr for an unknown name.
const AbilityEntry* FindAbility(std::string_view name);

/// The blessing an angel room offers for `roll` (0 to 99): the entries with angel odds, each taking its
/// share of the rolls in table order.
std::string_view AngelBlessing(int roll);

/// The angel room's heal: offered beside a blessing, not an ability the farmhand keeps.
inline constexpr std::string_view kHealChoice = "Heal";
