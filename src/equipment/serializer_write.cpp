// Writing an item list as the platform's binary formatter writes it, byte for byte:
//   header, the game's library (id 2), the list (id 1) with _items -> array 3, _size, _version,
//   the array of Item at the list's capacity: a reference per entry, then the unused end as null runs,
//   one record per distinct item in the order of first reference (the first with the member
//   metadata, the others referring to it), each text written once and referred to after, end.
// Object ids follow that formatter's counter: a new object takes the next id, and looking up an object
// it has met before uses up an id as well, unless it is the object it looked up just before.
//
// Saving happens whenever the inventory changes, so the writer sizes its output once and keeps the
// objects it has met in flat tables instead of allocating as it goes.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "equipment/list_layout.h"
#include "equipment/nrbf_reader.h"
#include "equipment/serializer.h"
#include "platform/core/engine.h"

namespace {

using list_layout::kFirstFreeId;
// The largest array the platform's list grows to.
constexpr std::size_t kMaxCapacity = 0x7fefffff;

/// Output into a buffer sized up front for the worst case (see bytesAtMost), trimmed at the end.
class Bytes {
 public:
  explicit Bytes(std::size_t atMost) : out_(atMost), at_(out_.data()) {}

  void byte(std::uint8_t v) { *at_++ = v; }
  void int32(std::int32_t v) {
    const auto u = std::uint32_t(v);
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(at_, &u, 4);
      at_ += 4;
    } else {
      for (int i = 0; i < 4; ++i)
        *at_++ = std::uint8_t(u >> (8 * i));
    }
  }
  void copy(std::span<const unsigned char> bytes) {
    std::memcpy(at_, bytes.data(), bytes.size());
    at_ += bytes.size();
  }
  /// A length-prefixed text: the byte length 7 bits at a time, lowest first, then the bytes.
  void text(std::string_view s) {
    std::size_t n = s.size();
    do {
      byte(std::uint8_t((n & 0x7f) | (n > 0x7f ? 0x80 : 0)));
      n >>= 7;
    } while (n > 0);
    std::memcpy(at_, s.data(), s.size());
    at_ += s.size();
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
  std::vector<unsigned char> take() {
    out_.resize(std::size_t(at_ - out_.data()));
    return std::move(out_);
  }

 private:
  std::vector<unsigned char> out_;
  unsigned char* at_;
};

/// An id by key, in open addressing, at most two thirds full: in place for the lists a player has, one
/// allocation for longer ones. Ids are never 0 (the formatter's start at kFirstFreeId), so an id of 0
/// marks a free slot and only the ids need clearing; keys are written before they are read.
template <class Key, class Hash>
class IdTable {
 public:
  explicit IdTable(std::size_t keys) {
    std::size_t n = 16;
    while (2 * n < 3 * keys)
      n *= 2;
    if (n <= kInPlace) {
      keys_ = inPlaceKeys_.data();
      ids_ = inPlaceIds_.data();
      std::fill_n(ids_, n, 0);
    } else {
      heapKeys_.resize(n);
      heapIds_.assign(n, 0);
      keys_ = heapKeys_.data();
      ids_ = heapIds_.data();
    }
    mask_ = n - 1;
  }
  IdTable(const IdTable&) = delete;
  IdTable& operator=(const IdTable&) = delete;
  /// The id stored for `key`, or nullptr; `insertAt` receives the slot where it would go.
  std::int32_t* find(const Key& key, std::size_t& insertAt) {
    for (std::size_t i = Hash{}(key) & mask_;; i = (i + 1) & mask_) {
      if (ids_[i] == 0) {
        insertAt = i;
        return nullptr;
      }
      if (keys_[i] == key) return &ids_[i];
    }
  }
  void insert(std::size_t at, const Key& key, std::int32_t id) {
    keys_[at] = key;
    ids_[at] = id;
  }

 private:
  static_assert(kFirstFreeId > 0, "an id of 0 marks a free slot");
  static constexpr std::size_t kInPlace = 128;
  std::array<Key, kInPlace> inPlaceKeys_;
  std::array<std::int32_t, kInPlace> inPlaceIds_;
  std::vector<Key> heapKeys_;
  std::vector<std::int32_t> heapIds_;
  Key* keys_ = nullptr;
  std::int32_t* ids_ = nullptr;
  std::size_t mask_ = 0;
};

struct PointerHash {
  std::size_t operator()(const Item* p) const {
    return std::size_t((std::uintptr_t(p) >> 4) * 0x9E3779B97F4A7C15ull >> 20);
  }
};

/// Item texts differ in their first or last eight bytes or in length, so those are all the hash looks
/// at; equal hashes are told apart by comparing the texts.
struct TextHash {
  std::size_t operator()(std::string_view s) const {
    std::uint64_t a = 0, b = 0;
    if (s.size() >= 8) {
      std::memcpy(&a, s.data(), 8);
      std::memcpy(&b, s.data() + s.size() - 8, 8);
    } else {
      for (char c : s)
        a = (a << 8) | static_cast<unsigned char>(c);
    }
    const std::uint64_t h = (a ^ (b * 0x9E3779B97F4A7C15ull) ^ s.size()) * 0xff51afd7ed558ccdull;
    return std::size_t(h ^ (h >> 29));
  }
};

/// The formatter's object ids for items (by record) and texts (by value: equal texts are one string).
class IdCounter {
 public:
  explicit IdCounter(std::size_t entries) : items_(entries), texts_(2 * entries) {}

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
  template <class Table, class Key>
  std::pair<std::int32_t, bool> lookup(Table& known, const Key& key, const Last& which) {
    if (hasLast_ && which == last_) return {lastId_, false};
    last_ = which;
    hasLast_ = true;
    std::size_t at = 0;
    if (const std::int32_t* id = known.find(key, at)) {
      ++next_;
      lastId_ = *id;
      return {lastId_, false};
    }
    lastId_ = next_++;
    known.insert(at, key, lastId_);
    return {lastId_, true};
  }

  std::int32_t next_ = kFirstFreeId;
  Last last_{};
  bool hasLast_ = false;
  std::int32_t lastId_ = 0;
  IdTable<const Item*, PointerHash> items_;
  IdTable<std::string_view, TextHash> texts_;
};

/// The capacity of a platform list after `n` additions to an empty one: 0, then 4, doubling.
std::size_t capacityFor(std::size_t n) {
  if (n == 0) return 0;
  std::size_t c = 4;
  while (c < n && c < kMaxCapacity)
    c = std::min(c * 2, kMaxCapacity);
  return std::max(c, n);
}

/// The most bytes the stream of `data` can take: every entry as if it were a new record with new texts.
std::size_t bytesAtMost(const ItemList& data) {
  constexpr std::size_t kText = 1 + 4 + 5;  // record type, id, longest length prefix
  std::size_t n = list_layout::listStart().size() + 8 + list_layout::arrayStart().size() + 4 +
                  list_layout::arrayElement().size() + 5 + 1;
  n += 1 + 4 + list_layout::itemMetadata().size();  // the first record's metadata
  for (const std::shared_ptr<Item>& entry : data) {
    FURROW_ASSERT(entry, "an item list holds a null entry");
    n += 5 + 1 + 4 + 4 + 2 * kText + 8 * 4 + entry->name.size() + entry->description.size();
  }
  return n;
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
  Bytes b(bytesAtMost(data));
  b.copy(list_layout::listStart());
  b.int32(std::int32_t(data.size()));
  b.int32(std::int32_t(data.size()));  // _version: one change per entry added
  b.copy(list_layout::arrayStart());
  b.int32(std::int32_t(capacity));
  b.copy(list_layout::arrayElement());

  IdCounter ids(data.size());
  std::vector<std::pair<const Item*, std::int32_t>> records;  // distinct items in order of first reference
  records.reserve(data.size());
  for (const std::shared_ptr<Item>& entry : data) {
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
      b.copy(list_layout::itemMetadata());
      metadataId = id;
    } else {
      b.byte(nrbf::kClassWithId);
      b.int32(id);
      b.int32(metadataId);
    }
    writeItemValues(b, ids, *item);
  }
  b.byte(nrbf::kMessageEnd);
  return b.take();
}
