#include "equipment/item_catalog.h"

#include <memory>
#include <string_view>

namespace {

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

constexpr int kCatalogLevel = 1;
constexpr int kCatalogFirerate = 5;

}  // namespace

ItemList MakeItemCatalog() {
  ItemList items;
  items.reserve(std::size(kCatalog));
  for (const Entry& e : kCatalog)
    items.push_back(std::make_shared<Item>(std::string(e.name), e.rarity, kCatalogLevel, e.power, e.health,
                                           e.petPower, kCatalogFirerate, std::string(e.description),
                                           e.equipmentType));
  return items;
}
