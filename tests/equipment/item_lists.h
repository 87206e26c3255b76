#pragma once
// Helpers of the equipment tests: lists to save, comparing lists with their sharing, scratch folders,
// and a writer of hand-made inventory streams.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "equipment/item.h"
#include "equipment/serializer.h"

namespace test {

namespace fs = std::filesystem;

inline std::shared_ptr<Item> item(std::string name, int rarity = 0, std::string description = "A tool.",
                                  int equipmentType = 0, int power = 10) {
  return std::make_shared<Item>(std::move(name), rarity, 1, power, 0, 0, 5, std::move(description),
                                equipmentType);
}

/// How the entries of a list share records: for each entry, the index of the first entry with the
/// same record ({0, 1, 0} is a list whose third entry is its first record again).
inline std::vector<std::size_t> sharing(const ItemList& list) {
  std::vector<std::size_t> out;
  std::map<const Item*, std::size_t> first;
  for (std::size_t i = 0; i < list.size(); ++i)
    out.push_back(first.emplace(list[i].get(), i).first->second);
  return out;
}

/// Same length, same persisted fields entry by entry, and the same sharing of records.
inline ::testing::AssertionResult sameList(const ItemList& want, const ItemList& got) {
  if (want.size() != got.size())
    return ::testing::AssertionFailure() << "sizes " << want.size() << " and " << got.size();
  for (std::size_t i = 0; i < want.size(); ++i)
    if (!want[i]->SameFields(*got[i]))
      return ::testing::AssertionFailure()
             << "entry " << i << ": '" << want[i]->name << "' and '" << got[i]->name << "' differ";
  if (sharing(want) != sharing(got))
    return ::testing::AssertionFailure() << "the records are shared differently";
  return ::testing::AssertionSuccess();
}

inline std::span<const unsigned char> span(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

/// An empty scratch folder, removed again when the object goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name)
      : path_(fs::temp_directory_path() / ("furrow-equipment-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(std::string_view name) const { return path_ / name; }
  /// Names of the files in the folder.
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path_))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  fs::path path_;
};

inline std::string readFile(const fs::path& p) {
  std::string s;
  if (FILE* f = std::fopen(p.c_str(), "rb")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
      s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

inline void writeFile(const fs::path& p, std::string_view bytes) {
  FILE* f = std::fopen(p.c_str(), "wb");
  ASSERT_NE(f, nullptr) << p;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

/// Writes inventory streams by hand, record by record, for layouts our writer never makes.
class Stream {
 public:
  static constexpr int kItemFields = 10;

  Stream& u8(int v) {
    bytes.push_back(std::uint8_t(v));
    return *this;
  }
  Stream& i32(std::int32_t v) {
    for (int i = 0; i < 4; ++i)
      bytes.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
    return *this;
  }
  Stream& text(std::string_view s) {
    std::size_t n = s.size();
    do {
      u8(int((n & 0x7f) | (n > 0x7f ? 0x80 : 0)));
      n >>= 7;
    } while (n);
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  Stream& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
  Stream& library(std::int32_t id, std::string_view name = Serializer::kLibraryName) {
    return u8(12).i32(id).text(name);
  }
  /// The list record up to and including its member values.
  Stream& list(std::int32_t id, std::int32_t arrayId, std::int32_t size, std::int32_t version,
               std::int32_t libraryId) {
    u8(4).i32(id).text(Serializer::kListClassName).i32(3).text("_items").text("_size").text("_version");
    return u8(4).u8(0).u8(0).text("Item[]").i32(libraryId).u8(8).u8(8).ref(arrayId).i32(size).i32(version);
  }
  /// The array record up to its first element.
  Stream& array(std::int32_t id, std::int32_t length, std::int32_t libraryId) {
    return u8(7).i32(id).u8(0).i32(1).i32(length).u8(4).text("Item").i32(libraryId);
  }
  Stream& ref(std::int32_t id) { return u8(9).i32(id); }
  Stream& null() { return u8(10); }
  Stream& string(std::int32_t id, std::string_view s) { return u8(6).i32(id).text(s); }
  /// An item record with its metadata; its ten values follow.
  Stream& itemWithTypes(std::int32_t id, std::int32_t libraryId, std::string_view className = "Item") {
    u8(5).i32(id).text(className).i32(kItemFields);
    for (const char* n : {"name", "rarity", "level", "power", "health", "petPower", "firerate", "description",
                          "equipmentType", "count"})
      text(n);
    for (int t : {1, 0, 0, 0, 0, 0, 0, 1, 0, 0})
      u8(t);
    for (int i = 0; i < 8; ++i)
      u8(8);
    return i32(libraryId);
  }
  Stream& itemWithId(std::int32_t id, std::int32_t metadataId) { return u8(1).i32(id).i32(metadataId); }
  /// The six ints between the two texts of an item, then (after the description) the last two.
  Stream& ints(std::initializer_list<std::int32_t> values) {
    for (std::int32_t v : values)
      i32(v);
    return *this;
  }
  Stream& end() { return u8(11); }

  std::vector<unsigned char> bytes;
};

}  // namespace test
