/*
 * Keeps the catalog, the owned items and the equipped items in memory, and the last two also in a
 * file each. On creation it takes the folder, finishes a save left over from an earlier run and
 * then loads the lists. SaveLists commits a copy of both lists to the key-value store, writes the
 * files and then drops the copies, so a stop in between leaves copies from which the next launch
 * rewrites the files. With no folder the two lists start empty and no file is written.
 */
#include "equipment/item_database.h"

#include <vector>

#include "equipment/item_catalog.h"
#include "equipment/persistent_data_path.h"
#include "equipment/serializer.h"
#include "platform/core/engine.h"
#include "platform/core/field_visitor.h"
#include "platform/core/log.h"
#include "platform/storage/key_value_store.h"

namespace {

/// A list as plain records, for the state dump (the visitor works on values, not shared records).
void dumpList(furrow::FieldVisitor& v, std::string_view name, const ItemList& list) {
  // Every entry is dereferenced, so the list must hold no null.
  std::vector<Item> copy;
  copy.reserve(list.size());
  for (const std::shared_ptr<Item>& it : list)
    copy.push_back(*it);
  v.state(name, copy);
}

// Turns bytes into text that the string store can hold, high digit first: 0x3f becomes "3f".
std::string toHex(const std::vector<unsigned char>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

// Accepts only the form toHex writes: an odd length or an uppercase digit is refused. After a bad
// digit, out holds just the bytes read so far, so use it only when the result is true.
bool fromHex(const std::string& text, std::vector<unsigned char>& out) {
  auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
  if (text.size() % 2) return false;
  out.clear();
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back((unsigned char)(hi * 16 + lo));
  }
  return true;
}

}  // namespace

void ItemDatabase::onCreate() {
  // A second shell brought in by a scene is already on its way out; the first database stays.
  if (entity().isDestroyPending()) return;
  Instance = this;
  if (const PersistentDataPath* path = engine().service<PersistentDataPath>()) folder_ = path->folder;
  // Has to come after folder_ is set and before BuildDatabase, which would otherwise load the
  // files that the recovery is about to replace.
  RecoverInterruptedSave();
  BuildDatabase();
}

void ItemDatabase::onDestroy() {
  // Another database may have taken Instance since; that one must not be cleared.
  if (Instance == this) Instance = nullptr;
}

void ItemDatabase::BuildDatabase() {
  items = MakeItemCatalog();
  // The pictures are not kept in the files; loading restores them from name and rarity.
  itemsOwned = folder_.empty() ? ItemList{} : Serializer::Load(OwnedFilePath(), engine().log());
  itemsEquipped = folder_.empty() ? ItemList{} : Serializer::Load(EquippedFilePath(), engine().log());
}

// The result shares its records with itemList, so a change through one shows in the other.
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

bool ItemDatabase::SaveLists(const std::function<void()>& alongside) {
  furrow::KeyValueStore& store = engine().store();
  {
    furrow::KeyValueStore::Transaction t(store);
    // Runs inside the transaction, so that what it writes to the store is committed together with
    // the copies of the lists.
    if (alongside) alongside();
    if (!folder_.empty()) {
      store.setString(kPendingOwnedKey, toHex(Serializer::Write(itemsOwned)));
      store.setString(kPendingEquippedKey, toHex(Serializer::Write(itemsEquipped)));
    }
    t.commit();
  }
  if (folder_.empty()) return true;
  const bool saved = SaveItemsOwned() && SaveItemsEquipped();
  if (!saved) return false;  // the copies stay in the store; the next launch writes them
  furrow::KeyValueStore::Transaction t(store);
  store.deleteKey(kPendingOwnedKey);
  store.deleteKey(kPendingEquippedKey);
  t.commit();
  return true;
}

void ItemDatabase::RecoverInterruptedSave() {
  furrow::KeyValueStore& store = engine().store();
  if (folder_.empty() || (!store.hasKey(kPendingOwnedKey) && !store.hasKey(kPendingEquippedKey))) return;
  bool written = true;
  for (auto [key, name] : {std::pair{kPendingOwnedKey, kOwnedFileName}, std::pair{kPendingEquippedKey, kEquippedFileName}}) {
    std::vector<unsigned char> bytes;
    ItemList list;
    std::string error;
    if (!fromHex(store.getString(key), bytes) || !Serializer::Read(bytes, list, error)) {
      engine().log().warning("ItemDatabase: the unfinished save of " + std::string(name) + " is damaged; the file stays");
      continue;
    }
    // The call to save stands first so that the second file is still tried after the first has
    // failed.
    written = save(name, list) && written;
  }
  engine().log().info("ItemDatabase: finished the inventory save a stop interrupted");
  // Keeps the copies for another try at the next launch.
  if (!written) return;
  furrow::KeyValueStore::Transaction t(store);
  store.deleteKey(kPendingOwnedKey);
  store.deleteKey(kPendingEquippedKey);
  t.commit();
}
