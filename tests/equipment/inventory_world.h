#pragma once
// The real menu scene with a data folder of its own, so the inventory files are written as in the game,
// and helpers that reach the inventory page and the item panel.

#include "inventory/inventory_script.h"
#include "inventory/inventory_slot.h"
#include "equipment/item_catalog.h"
#include "equipment/item_database.h"
#include "inventory/item_particulars.h"
#include "equipment/persistent_data_path.h"
#include "equipment/serializer.h"
#include "item_lists.h"
#include "menus/menu_world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace test {

inline const std::string kInventory = "Canvas/Pages/Panel/Inventory/List/Content";
inline const std::string kPanel = "FrontFrontCanvas/PopUp/Item/Frame";

class InventoryWorld : public MenuWorld {
 public:
  explicit InventoryWorld(const std::string& name) : folder(name) {
    dataPath.folder = folder.path();
    engine.setService(&dataPath);
  }
  /// The catalog entry `index` (from 0) in catalog order, as a new record.
  static std::shared_ptr<Item> catalog(std::size_t index) { return MakeItemCatalog().at(index); }
  /// Writes the owned file (and the equipped one) before the launch.
  void own(const ItemList& owned, const ItemList& equipped = {}) {
    furrow::Log& log = engine.log();
    ASSERT_TRUE(Serializer::Save(folder / "InventoryOwnedFile.txt", owned, log));
    ASSERT_TRUE(Serializer::Save(folder / "InventoryEquippedFile.txt", equipped, log));
  }
  ItemDatabase& db() { return *ItemDatabase::Instance; }
  ItemParticulars& panel() { return *get<ItemParticulars>(kInventory); }
  std::string text(const std::string& path) { return get<furrow::ui::Text>(path)->text; }
  /// The grid's slots in order of creation.
  std::vector<furrow::Entity*> gridSlots() {
    std::vector<furrow::Entity*> out;
    for (furrow::Entity* e : find(kInventory + "/SlotHolder")->transform().children())
      if (!e->isDestroyPending()) out.push_back(e);
    return out;
  }
  /// Opens the panel on the grid slot showing `record`.
  void open(const std::shared_ptr<Item>& record) {
    for (furrow::Entity* e : gridSlots())
      if (e->getComponent<InventorySlot>()->item->SameFields(*record)) {
        e->getComponent<InventorySlot>()->ShowItemParticulars();
        frames(2);
        return;
      }
    ADD_FAILURE() << "no grid slot shows " << record->name;
  }
  void openSlot(const std::string& equipmentSlot) {
    get<InventorySlot>(kInventory + "/Equipment/" + equipmentSlot)->ShowItemParticulars();
    frames(2);
  }
  void press(const std::string& button) {
    tap(kPanel + "/BottomOptions/" + button);
    frames(2);
  }
  /// The lists as the files hold them.
  ItemList ownedFile() { return Serializer::Load(folder / "InventoryOwnedFile.txt", engine.log()); }
  ItemList equippedFile() { return Serializer::Load(folder / "InventoryEquippedFile.txt", engine.log()); }

  ScratchFolder folder;
  PersistentDataPath dataPath;
};

/// Names and types of a list, for comparing.
inline std::vector<std::string> names(const ItemList& list) {
  std::vector<std::string> out;
  for (const auto& it : list) out.push_back(it->name + ":" + std::to_string(it->equipmentType) + ":L" + std::to_string(it->level));
  return out;
}

}  // namespace test
