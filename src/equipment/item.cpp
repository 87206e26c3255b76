/*
 * Derives an item's two picture paths and answers rarity and pet-kind questions. The constructor
 * stores its values and then calls RestorePictures, which asks the catalog for a fixed path before
 * it builds one of its own. The pictures do not update by themselves: code that fills or changes
 * name or rarity afterwards has to call RestorePictures again.
 */
#include "equipment/item.h"

#include <array>
#include <utility>

#include "equipment/item_catalog.h"
#include "platform/core/field_visitor.h"

namespace {

constexpr std::array<std::string_view, 4> kRarityTexts = {"Normal", "Rare", "Super Rare", "SSR"};
constexpr std::array<std::string_view, 4> kFramePaths = {"Sprites/Items/N", "Sprites/Items/R",
                                                         "Sprites/Items/SR", "Sprites/Items/SSR"};

}  // namespace

Item::Item(std::string name, int rarity, int level, int power, int health, int petPower, int firerate,
           std::string description, int equipmentType)
    : name(std::move(name)),
      rarity(rarity),
      level(level),
      power(power),
      health(health),
      petPower(petPower),
      firerate(firerate),
      description(std::move(description)),
      equipmentType(equipmentType) {
  RestorePictures();
}

void Item::RestorePictures() {
  // A catalog name costs no new path string, because the returned view points at constant text
  // that lives as long as the program.
  if (const std::string_view fixed = CatalogPicture(name); !fixed.empty()) {
    sprite = PicturePath::Fixed(fixed);
  } else {
    std::string path;
    path.reserve(kItemPicturePrefix.size() + name.size());
    path.assign(kItemPicturePrefix).append(name);
    sprite = PicturePath(std::move(path));
  }
  border = FramePath(rarity);
}

// Compares values, not record identity, and includes count: two records alike in all but count are
// unequal.
bool Item::SameFields(const Item& o) const {
  return name == o.name && rarity == o.rarity && level == o.level && power == o.power && health == o.health &&
         petPower == o.petPower && firerate == o.firerate && description == o.description &&
         equipmentType == o.equipmentType && count == o.count;
}

std::string_view Item::RarityText(int rarity) {
  // Both bounds are tested before the cast to an unsigned index: 3 gives "SSR", while -1 and 4
  // give an empty text.
  return rarity >= 0 && rarity < int(kRarityTexts.size()) ? kRarityTexts[std::size_t(rarity)]
                                                          : std::string_view();
}

std::string_view Item::FramePath(int rarity) {
  return rarity >= 0 && rarity < int(kFramePaths.size()) ? kFramePaths[std::size_t(rarity)]
                                                         : std::string_view();
}

// The match is exact, so "black crow" is no pet kind.
bool Item::IsPetKind(std::string_view name) {
  return name == "American Shepherd Dog" || name == "Calico Cat" || name == "Black Crow";
}

void Item::visitFields(furrow::FieldVisitor& v) {
  v.field("name", name);
  v.field("rarity", rarity);
  v.field("level", level);
  v.field("power", power);
  v.field("health", health);
  v.field("petPower", petPower);
  v.field("firerate", firerate);
  v.field("description", description);
  v.field("equipmentType", equipmentType);
  v.field("count", count);
  // The pictures follow from name and rarity, so the dump shows copies of their paths.
  std::string picture(sprite), frame(border);
  v.field("sprite", picture);
  v.field("border", frame);
}
