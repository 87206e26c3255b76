// Writing an item list as the platform's binary formatter writes it, byte for byte:
//   header, the game's library (id 2), the list (id 1) with _items -> array 3, _size, _version,
//   the array of Item at the list's capacity: a reference per entry, then the unused end as null runs,
//   one record per distinct item in the order of first reference (the first with the member
//   metadata, the others referring to it), each text written once and referred to after, end.
// Object ids follow that formatter's counter: a new object takes the next id, and looking up an object
// it has met before uses up an id as well, unless it is the object it looked up just before.

#include <algorithm>
#include <unordered_map>

#include "equipment/nrbf_reader.h"
#include "equipment/serializer.h"
#include "platform/core/engine.h"

namespace {

constexpr std::int32_t kListId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kArrayId = 3;
constexpr std::int32_t kFirstFreeId = 4;
// The largest array the platform's list grows to.
constexpr std::size_t kMaxCapacity = 0x7fefffff;

class Bytes {
 public:
  void byte(std::uint8_t v) { out.push_back(v); }
  void int32(std::int32_t v) {
    const auto u = std::uint32_t(v);
    for (int i = 0; i < 4; ++i)
      out.push_back(std::uint8_t(u >> (8 * i)));
  }
  /// A length-prefixed text: the byte length 7 bits at a time, lowest first, then the bytes.
  void text(std::string_view s) {
    std::size_t n = s.size();
    do {
      byte(std::uint8_t((n & 0x7f) | (n > 0x7f ? 0x80 : 0)));
      n >>= 7;
    } while (n > 0);
    out.insert(out.end(), s.begin(), s.end());
  }
  void nulls(std::size_t n) {
    if (n == 0) return;
    if (n == 1) {
      byte(nrbf::kObjectNull);
    } else if (n <= 255) {
      byte(nrbf::kObjectNullMultiple256);
      byte(std::uint8_t(n));
    } else {
      byte(nrbf::kObjectNullMultiple);
      int32(std::int32_t(n));
    }
  }

  std::vector<unsigned char> out;
};

/// The formatter's object ids for items (by record) and texts (by value: equal texts are one string).
class IdCounter {
 public:
  /// The id of `item` and whether this is its first lookup.
  std::pair<std::int32_t, bool> item(const Item* item) { return lookup(items_, item, Last{item, {}}); }
  std::pair<std::int32_t, bool> text(std::string_view text) {
    return lookup(texts_, text, Last{nullptr, text});
  }

 private:
  struct Last {
    const Item* item;
    std::string_view text;
    bool operator==(const Last& o) const { return item == o.item && (item || text == o.text); }
  };
  template <class Map, class Key>
  std::pair<std::int32_t, bool> lookup(Map& known, const Key& key, const Last& which) {
    if (hasLast_ && which == last_) return {lastId_, false};
    last_ = which;
    hasLast_ = true;
    if (const auto it = known.find(key); it != known.end()) {
      ++next_;
      lastId_ = it->second;
      return {lastId_, false};
    }
    lastId_ = next_++;
    known.emplace(key, lastId_);
    return {lastId_, true};
  }

  std::int32_t next_ = kFirstFreeId;
  Last last_{};
  bool hasLast_ = false;
  std::int32_t lastId_ = 0;
  std::unordered_map<const Item*, std::int32_t> items_;
  std::unordered_map<std::string_view, std::int32_t> texts_;
};

/// The capacity of a platform list after `n` additions to an empty one: 0, then 4, doubling.
std::size_t capacityFor(std::size_t n) {
  if (n == 0) return 0;
  std::size_t c = 4;
  while (c < n && c < kMaxCapacity)
    c = std::min(c * 2, kMaxCapacity);
  return std::max(c, n);
}

void writeHeaderAndList(Bytes& b, std::int32_t size, std::int32_t capacity) {
  b.byte(nrbf::kHeader);
  b.int32(kListId);  // root
  b.int32(-1);       // header id
  b.int32(1);        // major version
  b.int32(0);        // minor version
  b.byte(nrbf::kLibrary);
  b.int32(kLibraryId);
  b.text(Serializer::kLibraryName);

  b.byte(nrbf::kSystemClassWithMembersAndTypes);
  b.int32(kListId);
  b.text(Serializer::kListClassName);
  b.int32(3);
  b.text("_items");
  b.text("_size");
  b.text("_version");
  b.byte(nrbf::kClass);
  b.byte(nrbf::kPrimitive);
  b.byte(nrbf::kPrimitive);
  b.text("Item[]");
  b.int32(kLibraryId);
  b.byte(nrbf::kInt32);
  b.byte(nrbf::kInt32);
  b.byte(nrbf::kMemberReference);
  b.int32(kArrayId);
  b.int32(size);
  b.int32(size);  // _version: one change per entry added

  b.byte(nrbf::kBinaryArray);
  b.int32(kArrayId);
  b.byte(0);  // single-dimensional
  b.int32(1);
  b.int32(capacity);
  b.byte(nrbf::kClass);
  b.text("Item");
  b.int32(kLibraryId);
}

void writeItemMetadata(Bytes& b) {
  static constexpr std::string_view kNames[] = {"name",          "rarity",   "level",    "power",
                                                "health",        "petPower", "firerate", "description",
                                                "equipmentType", "count"};
  b.text("Item");
  b.int32(std::int32_t(std::size(kNames)));
  for (std::string_view n : kNames)
    b.text(n);
  for (std::string_view n : kNames)
    b.byte(n == "name" || n == "description" ? nrbf::kString : nrbf::kPrimitive);
  for (std::string_view n : kNames)
    if (n != "name" && n != "description") b.byte(nrbf::kInt32);
  b.int32(kLibraryId);
}

void writeText(Bytes& b, IdCounter& ids, std::string_view s) {
  const auto [id, isNew] = ids.text(s);
  if (isNew) {
    b.byte(nrbf::kObjectString);
    b.int32(id);
    b.text(s);
  } else {
    b.byte(nrbf::kMemberReference);
    b.int32(id);
  }
}

void writeItemValues(Bytes& b, IdCounter& ids, const Item& it) {
  writeText(b, ids, it.name);
  b.int32(it.rarity);
  b.int32(it.level);
  b.int32(it.power);
  b.int32(it.health);
  b.int32(it.petPower);
  b.int32(it.firerate);
  writeText(b, ids, it.description);
  b.int32(it.equipmentType);
  b.int32(it.count);
}

}  // namespace

std::vector<unsigned char> Serializer::Write(const ItemList& data) {
  FURROW_ASSERT(data.size() <= kMaxCapacity, "an item list this long cannot be written");
  const std::size_t capacity = capacityFor(data.size());
  Bytes b;
  writeHeaderAndList(b, std::int32_t(data.size()), std::int32_t(capacity));

  IdCounter ids;
  std::vector<std::pair<const Item*, std::int32_t>> records;  // distinct items in order of first reference
  for (const std::shared_ptr<Item>& entry : data) {
    FURROW_ASSERT(entry, "an item list holds a null entry");
    const auto [id, isNew] = ids.item(entry.get());
    if (isNew) records.emplace_back(entry.get(), id);
    b.byte(nrbf::kMemberReference);
    b.int32(id);
  }
  b.nulls(capacity - data.size());

  std::int32_t metadataId = 0;
  for (const auto& [item, id] : records) {
    if (metadataId == 0) {
      b.byte(nrbf::kClassWithMembersAndTypes);
      b.int32(id);
      writeItemMetadata(b);
      metadataId = id;
    } else {
      b.byte(nrbf::kClassWithId);
      b.int32(id);
      b.int32(metadataId);
    }
    writeItemValues(b, ids, *item);
  }
  b.byte(nrbf::kMessageEnd);
  return std::move(b.out);
}
