#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "equipment/item.h"
#include "platform/core/component.h"

/// The catalog of every item there is, and the player's two lists: the items owned but not equipped,
/// and the equipped ones (at most one of each equipment type). Lives on the shell entity beside the
/// profile, so every scene works on the same lists. Each list has its file in the persistent data
/// folder; every change to a list saves it at once (SaveItemsOwned, SaveItemsEquipped).
class ItemDatabase : public furrow::Component {
  FURROW_COMPONENT(ItemDatabase)
 public:
  static constexpr std::string_view kOwnedFileName = "InventoryOwnedFile.txt";
  static constexpr std::string_view kEquippedFileName = "InventoryEquippedFile.txt";

  /// The one item database (nullptr before the shell exists).
  static inline ItemDatabase* Instance = nullptr;

  /// The catalog, in catalog order; never changed after it is built.
  ItemList items;
  /// Owned and not equipped, in the order they were added.
  ItemList itemsOwned;
  /// Equipped: at most one of type 0, 1, 2 and 3 each.
  ItemList itemsEquipped;

  /// Builds the catalog and loads both lists from their files (empty lists when a file is missing or
  /// cannot be read).
  void BuildDatabase();
  /// The entries of `itemList` whose rarity is `rarity`, in order; the records are shared, not copied.
  static ItemList GetItems(const ItemList& itemList, int rarity);

  /// The files of the two lists: the persistent data folder + "/InventoryOwnedFile.txt" and
  /// "/InventoryEquippedFile.txt"; empty when the engine has no persistent data folder.
  std::filesystem::path OwnedFilePath() const { return filePath(kOwnedFileName); }
  std::filesystem::path EquippedFilePath() const { return filePath(kEquippedFileName); }
  /// Saves `itemsOwned` (`itemsEquipped`) to its file through Serializer::Save. False, with a log
  /// line, when it could not be saved; the list in memory keeps its changes. Without a data folder
  /// nothing is written and the result is true.
  bool SaveItemsOwned();
  bool SaveItemsEquipped();
  /// Saves both lists as one change, together with the store writes `alongside` makes (a price paid):
  /// after a crash at any moment either all of it happened or none of it. The new files and the store
  /// writes are first committed to the store in one transaction; then the files are replaced and the
  /// copies in the store dropped. A launch that finds copies left in the store writes them to the files
  /// before it loads them (RecoverInterruptedSave). False, with a log line, when a file could not be
  /// written; the store writes stand and the next launch writes the files.
  bool SaveLists(const std::function<void()>& alongside = {});
  /// Finishes a SaveLists that a crash interrupted: writes the files kept in the store, then drops them.
  void RecoverInterruptedSave();
  /// Store keys of the file copies a SaveLists keeps until both files are written.
  static constexpr std::string_view kPendingOwnedKey = "InventorySavePendingOwned";
  static constexpr std::string_view kPendingEquippedKey = "InventorySavePendingEquipped";

  void onCreate() override;
  void onDestroy() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  std::filesystem::path filePath(std::string_view name) const;
  bool save(std::string_view fileName, const ItemList& list);

  std::filesystem::path folder_;
};
