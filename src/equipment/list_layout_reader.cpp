// What the layout allows, and why that is enough to agree with the general reader:
//   - the fixed parts (list_layout.h) byte for byte, so the list, its library and the array's element
//     type are the game's; _size 0..capacity, _version anything;
//   - the first _size elements are references, each either to a new id above every id before it (the
//     formatter hands ids out rising) or to an id already referred to; then nulls fill the array;
//   - then one record per referred id, in the order of first reference: the first with the Item
//     metadata, the others naming it; then the end record (the general reader ignores what follows);
//   - each text is a new string above every string id before it and above every item id, a reference
//     to a string defined before it, or null.
// Every object id is therefore defined once, every reference resolves to the right kind, and nothing
// the general reader would refuse gets through.

#include "equipment/list_layout_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "equipment/list_layout.h"
#include "equipment/nrbf_reader.h"
#include "equipment/utf8_text.h"

namespace list_layout {

namespace {

struct Text {
  std::int32_t id;
  std::string_view text;
  /// The field that took the text first, already made valid UTF-8: later references copy it.
  const std::string* first;
  /// The first item named by the text: later items of that name take its picture.
  const Item* named = nullptr;
};

/// The reader's working lists, kept by each thread from one file to the next: reading the inventory
/// then allocates only what the items keep. Lists grown by a long file are let go again.
struct Scratch {
  std::vector<std::int32_t> ids;       // distinct item ids, rising, in order of first reference
  std::vector<std::uint32_t> entries;  // for each entry, its index into ids
  std::vector<Text> texts;             // strings by rising id

  void clear() {
    constexpr std::size_t kKept = 4096;
    trim(ids, kKept);
    trim(entries, kKept);
    trim(texts, 2 * kKept);
  }
  template <class T>
  static void trim(std::vector<T>& v, std::size_t kept) {
    v.clear();
    if (v.capacity() > kept) std::vector<T>().swap(v);
  }
};

/// A null text, which is no entry of the text list.
constexpr std::size_t kNoText = std::size_t(-1);

class LayoutReader {
 public:
  explicit LayoutReader(std::span<const unsigned char> bytes, Scratch& scratch)
      : bytes_(bytes), ids_(scratch.ids), entries_(scratch.entries), texts_(scratch.texts) {}
  bool read(ItemList& out);

 private:
  std::size_t left() const { return bytes_.size() - pos_; }
  bool expect(std::span<const unsigned char> fixed) {
    if (left() < fixed.size() || std::memcmp(bytes_.data() + pos_, fixed.data(), fixed.size()) != 0)
      return false;
    pos_ += fixed.size();
    return true;
  }
  bool byte(std::uint8_t& v) {
    if (left() < 1) return false;
    v = bytes_[pos_++];
    return true;
  }
  bool int32(std::int32_t& v) {
    if (left() < 4) return false;
    std::uint32_t u = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&u, bytes_.data() + pos_, 4);
    } else {
      for (int i = 0; i < 4; ++i)
        u |= std::uint32_t(bytes_[pos_ + std::size_t(i)]) << (8 * i);
    }
    pos_ += 4;
    v = std::int32_t(u);
    return true;
  }
  bool entries(std::int32_t size, std::int32_t capacity);
  bool nulls(std::int32_t count);
  bool record(std::size_t k, Item& item, std::size_t& nameText);
  bool text(std::string& out, std::size_t& index);
  void restorePictures(Item& item, std::size_t nameText);
  bool textBytes(std::string_view& out);

  std::span<const unsigned char> bytes_;
  std::size_t pos_ = 0;
  std::vector<std::int32_t>& ids_;
  std::vector<std::uint32_t>& entries_;
  std::vector<Text>& texts_;
  std::int32_t metadataId_ = 0;
};

bool LayoutReader::read(ItemList& out) {
  std::int32_t size = 0, version = 0, capacity = 0;
  if (!expect(listStart()) || !int32(size) || !int32(version) || !expect(arrayStart()) || !int32(capacity) ||
      !expect(arrayElement()))
    return false;
  if (size < 0 || capacity < size || !entries(size, capacity)) return false;

  // The records, straight into items, all in one allocation: each entry holds the block through its
  // own record (an aliasing pointer), so a record lives as long as any entry of the file does, and
  // records stay distinct objects shared exactly as the file shares them.
  // Default-initialised, not zeroed first: every member has its initialiser, and every one is read or
  // restored below.
  auto records = std::make_shared_for_overwrite<Item[]>(ids_.size());
  for (std::size_t k = 0; k < ids_.size(); ++k) {
    Item& item = records[k];
    std::size_t nameText = kNoText;
    if (!record(k, item, nameText)) return false;
    restorePictures(item, nameText);
  }
  std::uint8_t end = 0;
  if (!byte(end) || end != nrbf::kMessageEnd) return false;

  ItemList list;
  list.reserve(entries_.size());
  for (std::uint32_t k : entries_)
    list.emplace_back(records, &records[k]);
  out = std::move(list);
  return true;
}

bool LayoutReader::entries(std::int32_t size, std::int32_t capacity) {
  // A reference takes five bytes: a size beyond what is left is not this layout, and nothing is
  // reserved for it.
  if (std::size_t(size) > left() / 5) return false;
  entries_.reserve(std::size_t(size));
  ids_.reserve(std::size_t(size));
  // At most a name and a description per record, and a new string takes six bytes.
  texts_.reserve(std::min(2 * std::size_t(size), left() / 6));
  for (std::int32_t i = 0; i < size; ++i) {
    std::uint8_t type = 0;
    std::int32_t id = 0;
    if (!byte(type) || type != nrbf::kMemberReference || !int32(id)) return false;
    if (ids_.empty() ? id >= kFirstFreeId : id > ids_.back()) {
      entries_.push_back(std::uint32_t(ids_.size()));
      ids_.push_back(id);
      continue;
    }
    const auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
    if (it == ids_.end() || *it != id) return false;
    entries_.push_back(std::uint32_t(it - ids_.begin()));
  }
  return nulls(capacity - size);
}

bool LayoutReader::nulls(std::int32_t count) {
  while (count > 0) {
    std::uint8_t type = 0;
    std::int32_t n = 0;
    if (!byte(type)) return false;
    if (type == nrbf::kObjectNull) {
      n = 1;
    } else if (type == nrbf::kObjectNullMultiple256) {
      std::uint8_t small = 0;
      if (!byte(small)) return false;
      n = small;
    } else if (type != nrbf::kObjectNullMultiple || !int32(n)) {
      return false;
    }
    if (n <= 0 || n > count) return false;
    count -= n;
  }
  return true;
}

void LayoutReader::restorePictures(Item& item, std::size_t nameText) {
  // The picture follows from the name alone, and names repeat (a name met again is a reference to
  // the same text), so it is looked up once per name.
  Text* name = nameText == kNoText ? nullptr : &texts_[nameText];
  if (name && name->named) {
    item.sprite = name->named->sprite;
    item.border = Item::FramePath(item.rarity);
    return;
  }
  item.RestorePictures();
  if (name) name->named = &item;
}

bool LayoutReader::record(std::size_t k, Item& item, std::size_t& nameText) {
  std::uint8_t type = 0;
  std::int32_t id = 0;
  if (!byte(type) || !int32(id) || id != ids_[k]) return false;
  if (k == 0) {
    if (type != nrbf::kClassWithMembersAndTypes || !expect(itemMetadata())) return false;
    metadataId_ = id;
  } else {
    std::int32_t metadata = 0;
    if (type != nrbf::kClassWithId || !int32(metadata) || metadata != metadataId_) return false;
  }
  std::size_t descriptionText = kNoText;
  return text(item.name, nameText) && int32(item.rarity) && int32(item.level) && int32(item.power) &&
         int32(item.health) && int32(item.petPower) && int32(item.firerate) &&
         text(item.description, descriptionText) && int32(item.equipmentType) && int32(item.count);
}

bool LayoutReader::text(std::string& out, std::size_t& index) {
  std::uint8_t type = 0;
  std::int32_t id = 0;
  if (!byte(type)) return false;
  if (type == nrbf::kObjectNull) {  // a null text reads as an empty one
    out.clear();
    return true;
  }
  if (!int32(id)) return false;
  if (type == nrbf::kObjectString) {
    const std::int32_t above = texts_.empty() ? ids_.back() : texts_.back().id;
    std::string_view s;
    if (id <= above || !textBytes(s)) return false;
    assignValidUtf8(out, s);
    index = texts_.size();
    texts_.push_back(Text{id, s, &out});
    return true;
  }
  if (type != nrbf::kMemberReference) return false;
  const auto it = std::lower_bound(texts_.begin(), texts_.end(), id,
                                   [](const Text& t, std::int32_t v) { return t.id < v; });
  if (it == texts_.end() || it->id != id) return false;
  out = *it->first;
  index = std::size_t(it - texts_.begin());
  return true;
}

bool LayoutReader::textBytes(std::string_view& out) {
  // The byte length as 7 bits per byte, lowest first, at most five bytes and below 2^31.
  std::uint32_t n = 0;
  for (int i = 0;; ++i) {
    std::uint8_t b = 0;
    if (!byte(b)) return false;
    if (i == 4 && b > 0x07) return false;
    n |= std::uint32_t(b & 0x7f) << (7 * i);
    if (!(b & 0x80)) break;
  }
  if (n > left()) return false;
  out = std::string_view(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
  pos_ += n;
  return true;
}

}  // namespace

bool readWrittenLayout(std::span<const unsigned char> bytes, ItemList& out) {
  thread_local Scratch scratch;
  scratch.clear();
  const bool read = LayoutReader(bytes, scratch).read(out);
  scratch.clear();
  return read;
}

}  // namespace list_layout
