#pragma once
// The in-run ability icons of the choice screen and the pause panel: a round badge with a glyph, one
// per icon the game's ability table names (src/player/ability_table.cpp), painted in code.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/image.h"

namespace icons {

/// Pixel size of every ability icon.
constexpr int kAbilityIconSize = 128;

/// The file stems in painting order ("Heal", "HealUp", ... "ThreeWay", "BulletSpeedUp"): the sprites
/// "Sprites/Abilities/" + stem that the ability table's entries name.
const std::vector<std::string_view>& abilityIconStems();

/// The icon with index `index` (0 to 17), or an empty image for another index.
furrow::Image drawAbilityIcon(int index);

/// Draws every icon and writes it to `folder` as stem + ".png", creating the folder when its parent
/// exists. False with `error` set when the folder cannot be used or a file cannot be written.
bool writeAbilityIcons(const std::filesystem::path& folder, std::string* error);

}  // namespace icons
