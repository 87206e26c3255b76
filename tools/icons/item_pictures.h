#pragma once
// The item pictures of the inventory and the loot: one icon per item name of the catalog (every rarity
// of an item shares it) and the four rarity frames, painted in code so that they can be drawn again
// the same way whenever the catalog grows.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/image.h"

namespace icons {

/// Pixel size of every icon and frame.
constexpr int kPictureSize = 128;

/// A picture and its file stem: the item name ("Calico Cat") or the frame ("N", "R", "SR", "SSR").
struct Picture {
  std::string name;
  furrow::Image image;
};

/// The icon of the item `name`, or an empty image for a name without a drawing.
furrow::Image drawItemIcon(std::string_view name);
/// The frame of `rarity` (0 Normal .. 3 SSR): a rounded border with a transparent centre.
furrow::Image drawFrame(int rarity);

/// Every picture of the folder: one per distinct item name of the catalog, in catalog order, then the
/// four frames. False with `error` naming the item when a catalog name has no drawing.
bool drawAllPictures(std::vector<Picture>& out, std::string* error);

/// Draws every picture and writes it to `folder` as name + ".png", creating the folder when its parent
/// exists. False with `error` set when the folder cannot be used or a file cannot be written.
bool writeAllPictures(const std::filesystem::path& folder, std::string* error);

}  // namespace icons
