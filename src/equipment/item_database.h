#pragma once

#include <filesystem>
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

  void onCreate() override;
  void onDestroy() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  std::filesystem::path filePath(std::string_view name) const;
  bool save(std::string_view fileName, const ItemList& list);

  std::filesystem::path folder_;
};
