#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "equipment/picture_path.h"

namespace furrow {
class FieldVisitor;
}

/// One piece of equipment: a weapon, a shield or a pet, with its rarity, level and stat bonuses.
/// Records are shared between the catalog and the player's lists (see ItemList), so a record is never
/// changed in place except to set a slot-2 pet copy back to type 2.
struct Item {
  /// Rarity codes.
  static constexpr int kNormal = 0;
  static constexpr int kRare = 1;
  static constexpr int kSuperRare = 2;
  static constexpr int kSSR = 3;
  /// Equipment types: the weapon slot, the armor slot, pet slot 1 (and every pet not equipped), pet slot 2.
  static constexpr int kWeapon = 0;
  static constexpr int kShield = 1;
  static constexpr int kPet = 2;
  static constexpr int kSecondPet = 3;

  // Persisted, in this order.
  std::string name;
  int rarity = 0;
  int level = 0;
  int power = 0;
  int health = 0;
  int petPower = 0;
  int firerate = 0;
  std::string description;
  int equipmentType = 0;
  int count = 0;
  // Not persisted: resource paths of the pictures, resolved by the sprite library when drawn. A
  // picture that does not exist simply draws nothing.
  /// "Sprites/Items/" + name: for a catalog name a view of the catalog's fixed path.
  PicturePath sprite;
  /// The frame of the rarity (a view of "Sprites/Items/N"...), empty for a rarity outside 0..3.
  std::string_view border;

  Item() = default;
  /// Stores the nine values, leaves `count` at 0 and sets both pictures.
  Item(std::string name, int rarity, int level, int power, int health, int petPower, int firerate,
       std::string description, int equipmentType);

  /// Sets `sprite` and `border` from `name` and `rarity` (pictures are not kept in the files).
  void RestorePictures();
  /// The persisted fields are equal (the pictures follow from them).
  bool SameFields(const Item& other) const;

  /// The display text of a rarity ("Normal", "Rare", "Super Rare", "SSR"), empty outside 0..3.
  static std::string_view RarityText(int rarity);
  /// The frame picture of a rarity ("Sprites/Items/N", "R", "SR", "SSR"), empty outside 0..3.
  static std::string_view FramePath(int rarity);
  /// True for the three pet kinds: "American Shepherd Dog", "Calico Cat" and "Black Crow".
  static bool IsPetKind(std::string_view name);

  /// Every field, for the state dump.
  void visitFields(furrow::FieldVisitor& v);
};

/// The folder of the item pictures: an item's picture is this followed by its name.
inline constexpr std::string_view kItemPicturePrefix = "Sprites/Items/";

/// One persisted member of an item: its name in the files and in JSON, and either its text or its
/// number (the other is null).
struct ItemMember {
  std::string_view name;
  std::string Item::*text;
  int Item::*number;
};
/// The persisted members, in their order.
inline constexpr std::array<ItemMember, 10> kItemMembers = {{{"name", &Item::name, nullptr},
                                                             {"rarity", nullptr, &Item::rarity},
                                                             {"level", nullptr, &Item::level},
                                                             {"power", nullptr, &Item::power},
                                                             {"health", nullptr, &Item::health},
                                                             {"petPower", nullptr, &Item::petPower},
                                                             {"firerate", nullptr, &Item::firerate},
                                                             {"description", &Item::description, nullptr},
                                                             {"equipmentType", nullptr, &Item::equipmentType},
                                                             {"count", nullptr, &Item::count}}};

/// A list of items. Entries are shared records: the same record may stand in several lists, or
/// several times in one, and the inventory files keep that sharing.
using ItemList = std::vector<std::shared_ptr<Item>>;
