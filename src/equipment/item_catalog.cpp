/*
 * Holds the item catalog as constant tables and serves it in two ways. MakeItemCatalog turns every
 * catalog row into a new shared record; CatalogPicture finds the fixed picture text for a name
 * through a hash index. The index is built at compile time from the picture texts, and a
 * compile-time check makes sure that every row's name has one, so a new item name needs a line in
 * both tables. Nothing here changes at run time.
 */
#include "equipment/item_catalog.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace {

// One row of the catalog. A name may appear in several rows, one per rarity, so the name alone
// does not identify a row.
struct Entry {
  std::string_view name;
  int equipmentType;
  int rarity;
  int power;
  int health;
  int petPower;
  std::string_view description;
};

constexpr std::string_view kSteel = "The standard shield made out of the toughest steel.";
constexpr std::string_view kGolden = "A shield made out of the purest gold.";
constexpr std::string_view kCrystal = "A rare shield that formed through ancient crystals.";
constexpr std::string_view kDragon = "A shield made out of unbreakable dragon scales.";
constexpr std::string_view kSickle = "A standard sickle, its purpose unchanged.";
constexpr std::string_view kScythe = "An upgraded weapon with a longer blade.";
constexpr std::string_view kPitchfork = "A standard pitchfork that is good for offense.";
constexpr std::string_view kReinforced = "A strengthened pitchfork that will strike your enemies down.";
constexpr std::string_view kCrystalSpear = "A sharp weapon that deals great damage to your foes.";
constexpr std::string_view kCat =
    "A fast attacking pet, its shots of furballs explode upon contact with your enemies.";
constexpr std::string_view kCrow = "Feathers rain like arrows as it flaps its wings in triple bursts.";
constexpr std::string_view kDog = "Its bark can shatter the bones of your enemies.";

// The two "Enchanted Spear" texts differ on purpose: the SSR one reads "enchated".
constexpr Entry kCatalog[] = {
    {"Wooden Shield", 1, 0, 0, 20, 0, "A makeshift shield for the commoner, cheap but weak."},
    {"Steel Shield", 1, 0, 0, 25, 0, kSteel},
    {"Steel Shield", 1, 1, 0, 30, 0, kSteel},
    {"Golden Shield", 1, 1, 0, 35, 0, kGolden},
    {"Golden Shield", 1, 2, 0, 40, 0, kGolden},
    {"Crystal Shield", 1, 1, 0, 45, 0, kCrystal},
    {"Crystal Shield", 1, 2, 0, 50, 0, kCrystal},
    {"Crystal Shield", 1, 3, 0, 55, 0, kCrystal},
    {"Dragon Shield", 1, 2, 10, 60, 0, kDragon},
    {"Dragon Shield", 1, 3, 15, 65, 0, kDragon},
    {"Broken Sickle", 0, 0, 10, 0, 0,
     "Something that was found on the ground... you can barely make out what it is."},
    {"Sickle", 0, 0, 15, 0, 0, kSickle},
    {"Sickle", 0, 1, 20, 0, 0, kSickle},
    {"Scythe", 0, 0, 15, 0, 0, kScythe},
    {"Scythe", 0, 1, 20, 0, 0, kScythe},
    {"Pitchfork", 0, 0, 15, 0, 0, kPitchfork},
    {"Pitchfork", 0, 1, 20, 0, 0, kPitchfork},
    {"Reinforced Pitchfork", 0, 1, 18, 0, 0, kReinforced},
    {"Reinforced Pitchfork", 0, 2, 23, 0, 0, kReinforced},
    {"Crystal Spear", 0, 1, 25, 0, 0, kCrystalSpear},
    {"Crystal Spear", 0, 2, 30, 0, 0, kCrystalSpear},
    {"Enchanted Spear", 0, 2, 30, 0, 0, "A thin yet powerful weapon, further enchanted by magic."},
    {"Enchanted Spear", 0, 3, 35, 0, 0, "A thin yet powerful weapon, further enchated by magic."},
    {"Phantom Gun", 0, 3, 50, 0, 0, "A gun rumoured to hold immense power."},
    {"Calico Cat", 2, 0, 0, 0, 20, kCat},
    {"Calico Cat", 2, 1, 0, 0, 30, kCat},
    {"Calico Cat", 2, 2, 0, 0, 40, kCat},
    {"Calico Cat", 2, 3, 0, 0, 50, kCat},
    {"Black Crow", 2, 0, 0, 0, 20, kCrow},
    {"Black Crow", 2, 1, 0, 0, 30, kCrow},
    {"Black Crow", 2, 2, 0, 0, 40, kCrow},
    {"Black Crow", 2, 3, 0, 0, 50, kCrow},
    {"American Shepherd Dog", 2, 0, 0, 0, 20, kDog},
    {"American Shepherd Dog", 2, 1, 0, 0, 30, kDog},
    {"American Shepherd Dog", 2, 2, 0, 0, 40, kDog},
    {"American Shepherd Dog", 2, 3, 0, 0, 50, kDog},
};

// The catalog items' pictures as fixed texts, so that the items read from the files can refer to them.
constexpr std::string_view kPictures[] = {
    "Sprites/Items/Wooden Shield", "Sprites/Items/Steel Shield",
    "Sprites/Items/Golden Shield", "Sprites/Items/Crystal Shield",
    "Sprites/Items/Dragon Shield", "Sprites/Items/Broken Sickle",
    "Sprites/Items/Sickle",        "Sprites/Items/Scythe",
    "Sprites/Items/Pitchfork",     "Sprites/Items/Reinforced Pitchfork",
    "Sprites/Items/Crystal Spear", "Sprites/Items/Enchanted Spear",
    "Sprites/Items/Phantom Gun",   "Sprites/Items/Calico Cat",
    "Sprites/Items/Black Crow",    "Sprites/Items/American Shepherd Dog"};

// Needs a text that starts with the prefix; it cuts by length and does not look at what it cuts
// off.
constexpr std::string_view nameOf(std::string_view picture) {
  return picture.substr(kItemPicturePrefix.size());
}

// Checks one direction only: a picture text that no row uses passes. Rows that share a name share
// a picture, so 36 rows need just 16 texts.
constexpr bool everyNameHasItsPicture() {
  for (const Entry& e : kCatalog) {
    bool found = false;
    for (std::string_view p : kPictures)
      found = found || (p.starts_with(kItemPicturePrefix) && nameOf(p) == e.name);
    if (!found) return false;
  }
  return true;
}
static_assert(everyNameHasItsPicture(), "a catalog item without its picture in kPictures");

/// The pictures by name in open addressing, filled at compile time: a name is found by its length and
/// its first and last letters, which tell the catalog's names nearly apart, and one comparison.
constexpr std::size_t kPictureSlots = 64;
// The mask works as a remainder only because the slot count is a power of two. "Sickle" gives 6 *
// 37 + 83 * 11 + 101 = 1236, which is slot 20. The name must not be empty, since front() and
// back() need a letter.
constexpr std::size_t pictureHash(std::string_view name) {
  return (name.size() * 37 + std::size_t(static_cast<unsigned char>(name.front())) * 11 +
          std::size_t(static_cast<unsigned char>(name.back()))) &
         (kPictureSlots - 1);
}
constexpr std::array<std::int8_t, kPictureSlots> makePictureSlots() {
  std::array<std::int8_t, kPictureSlots> slots{};
  // Free slots need -1, because 0 is the index of the first picture.
  slots.fill(-1);
  for (std::size_t k = 0; k < std::size(kPictures); ++k) {
    std::size_t i = pictureHash(nameOf(kPictures[k]));
    // A taken slot passes the entry on to the next, from 63 round to 0: "Scythe" also hashes to
    // 20, finds "Sickle" there and lands in 21. With 16 texts in 64 slots a free one is always
    // found.
    while (slots[i] >= 0)
      i = (i + 1) & (kPictureSlots - 1);
    slots[i] = std::int8_t(k);
  }
  return slots;
}
constexpr std::array<std::int8_t, kPictureSlots> kPictureSlotsByName = makePictureSlots();

constexpr int kCatalogLevel = 1;
constexpr int kCatalogFirerate = 5;

}  // namespace

// Each call allocates its own records with copied strings, so changing a record touches neither
// the tables nor an earlier catalog.
ItemList MakeItemCatalog() {
  ItemList items;
  items.reserve(std::size(kCatalog));
  for (const Entry& e : kCatalog)
    items.push_back(std::make_shared<Item>(std::string(e.name), e.rarity, kCatalogLevel, e.power, e.health,
                                           e.petPower, kCatalogFirerate, std::string(e.description),
                                           e.equipmentType));
  return items;
}

std::string_view CatalogPicture(std::string_view name) {
  if (name.empty()) return {};
  // Takes the same steps as the filling, so a name that is present is met before a free slot.
  // "Enchanted Spear" starts at 20, moves past 21 and 22 and is found at 23.
  for (std::size_t i = pictureHash(name);; i = (i + 1) & (kPictureSlots - 1)) {
    const int k = kPictureSlotsByName[i];
    if (k < 0) return {};
    // The whole name is compared because different names can share a hash.
    if (nameOf(kPictures[std::size_t(k)]) == name) return kPictures[std::size_t(k)];
  }
}
