#include "equipment/item_database.h"

#include <vector>

#include "equipment/item_catalog.h"
#include "equipment/persistent_data_path.h"
#include "equipment/serializer.h"
#include "platform/core/engine.h"
#include "platform/core/field_visitor.h"

namespace {

/// A list as plain records, for the state dump (the visitor works on values, not shared records).
void dumpList(furrow::FieldVisitor& v, std::string_view name, const ItemList& list) {
  std::vector<Item> copy;
  copy.reserve(list.size());
  for (const std::shared_ptr<Item>& it : list)
    copy.push_back(*it);
  v.state(name, copy);
}

}  // namespace

void ItemDatabase::onCreate() {
  // A second shell brought in by a scene is already on its way out; the first database stays.
  if (entity().isDestroyPending()) return;
  Instance = this;
  if (const PersistentDataPath* path = engine().service<PersistentDataPath>()) folder_ = path->folder;
  BuildDatabase();
}

void ItemDatabase::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

void ItemDatabase::BuildDatabase() {
  items = MakeItemCatalog();
  // The pictures are not kept in the files; loading restores them from name and rarity.
  itemsOwned = folder_.empty() ? ItemList{} : Serializer::Load(OwnedFilePath(), engine().log());
  itemsEquipped = folder_.empty() ? ItemList{} : Serializer::Load(EquippedFilePath(), engine().log());
}

ItemList ItemDatabase::GetItems(const ItemList& itemList, int rarity) {
  ItemList found;
  for (const std::shared_ptr<Item>& it : itemList)
    if (it->rarity == rarity) found.push_back(it);
  return found;
}

bool ItemDatabase::SaveItemsOwned() {
  return save(kOwnedFileName, itemsOwned);
}

bool ItemDatabase::SaveItemsEquipped() {
  return save(kEquippedFileName, itemsEquipped);
}

std::filesystem::path ItemDatabase::filePath(std::string_view name) const {
  return folder_.empty() ? std::filesystem::path() : folder_ / name;
}

bool ItemDatabase::save(std::string_view fileName, const ItemList& list) {
  if (folder_.empty()) return true;
  return Serializer::Save(filePath(fileName), list, engine().log());
}

void ItemDatabase::visitFields(furrow::FieldVisitor& v) {
  dumpList(v, "items", items);
  dumpList(v, "itemsOwned", itemsOwned);
  dumpList(v, "itemsEquipped", itemsEquipped);
}
