/*
 * Finds a painter by exact item name and runs it on a fresh canvas, with a view scale for icons
 * and none for frames. The batch takes one icon per distinct catalog name, then the frames, and
 * the writer saves each as a PNG. The whole batch is painted before the first file is written, so
 * a name without a drawing stops the run with no picture written.
 */
#include "tools/icons/item_pictures.h"

#include <set>
#include <system_error>

#include "equipment/item.h"
#include "equipment/item_catalog.h"
#include "tools/icons/painters.h"

namespace icons {

namespace {

struct Painter {
  std::string_view name;
  void (*paint)(Canvas&);
};

// A new catalog name needs a row here, spelled exactly as in the catalog, or drawAllPictures fails
// on it.
constexpr Painter kPainters[] = {
    {"Wooden Shield", paintWoodenShield},
    {"Steel Shield", paintSteelShield},
    {"Golden Shield", paintGoldenShield},
    {"Crystal Shield", paintCrystalShield},
    {"Dragon Shield", paintDragonShield},
    {"Broken Sickle", paintBrokenSickle},
    {"Sickle", paintSickle},
    {"Scythe", paintScythe},
    {"Pitchfork", paintPitchfork},
    {"Reinforced Pitchfork", paintReinforcedPitchfork},
    {"Crystal Spear", paintCrystalSpear},
    {"Enchanted Spear", paintEnchantedSpear},
    {"Phantom Gun", paintPhantomGun},
    {"Calico Cat", paintCalicoCat},
    {"Black Crow", paintBlackCrow},
    {"American Shepherd Dog", paintShepherdDog},
};

/// Icons are drawn on 128 units and shrunk so that they sit inside the frame's border.
constexpr float kIconScale = 0.86f;

}  // namespace

Tones tones(std::uint32_t base, std::uint32_t dark, std::uint32_t light) {
  return {hex(base), hex(dark), hex(light)};
}

furrow::Image drawItemIcon(std::string_view name) {
  for (const Painter& p : kPainters)
    if (p.name == name) {
      Canvas c(kPictureSize);
      // Shrinking is around the middle, so x = 10 lands at 64 - 54 * 0.86 = 17.56.
      c.setViewScale(kIconScale);
      p.paint(c);
      return c.image();
    }
  return {};
}

furrow::Image drawFrame(int rarity) {
  Canvas c(kPictureSize);
  paintFrame(c, rarity);
  return c.image();
}

bool drawAllPictures(std::vector<Picture>& out, std::string* error) {
  out.clear();
  std::set<std::string> seen;
  for (const auto& item : MakeItemCatalog()) {
    // Repeated names are skipped, so the first occurrence sets the order.
    if (!seen.insert(item->name).second) continue;
    furrow::Image icon = drawItemIcon(item->name);
    if (icon.empty()) {
      if (error) *error = "no drawing for the item \"" + item->name + "\"";
      return false;
    }
    out.push_back({item->name, std::move(icon)});
  }
  for (int rarity = Item::kNormal; rarity <= Item::kSSR; ++rarity) {
    std::string_view path = Item::FramePath(rarity);
    // Keeps what follows the last slash; without one, npos + 1 wraps to 0 and the whole path
    // stays.
    out.push_back({std::string(path.substr(path.rfind('/') + 1)), drawFrame(rarity)});
  }
  return true;
}

bool writeAllPictures(const std::filesystem::path& folder, std::string* error) {
  if (!prepareOutputFolder(folder, error)) return false;
  std::vector<Picture> pictures;
  if (!drawAllPictures(pictures, error)) return false;
  for (const Picture& p : pictures)
    if (!furrow::writePng(folder / (p.name + ".png"), p.image, error)) return false;
  return true;
}

}  // namespace icons
