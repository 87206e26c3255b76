#pragma once
// The game's own icon, for the desktop's menus and docks: a pitchfork over a furrowed field.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/image.h"

namespace icons {

/// The sizes a desktop theme looks for (hicolor), in pixels.
const std::vector<int>& appIconSizes();

/// The icon at `pixels` x `pixels` (one of appIconSizes()).
furrow::Image paintAppIcon(int pixels);

/// Writes `root`/hicolor/NxN/apps/furrow.png for every size; false with the reason in `error`.
bool writeAppIcons(const std::filesystem::path& root, std::string* error);

}  // namespace icons
