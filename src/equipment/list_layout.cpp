/*
 * Assembles the constant byte runs of an item list's stream from record codes, ids and
 * length-prefixed names. A small append-only builder puts each run together in stream order, and
 * each accessor keeps its run in a function-local static, built on the first call, so the spans
 * handed out stay valid while the program runs.
 */
#include "equipment/list_layout.h"

#include <string_view>
#include <vector>

#include "equipment/nrbf_reader.h"
#include "equipment/serializer.h"

namespace list_layout {

namespace {

struct Bytes {
  Bytes& byte(std::uint8_t v) {
    out.push_back(v);
    return *this;
  }
  Bytes& int32(std::int32_t v) {
    // Lowest byte first; the unsigned cast gives a negative value its two's complement bytes, so
    // -1 becomes ff ff ff ff.
    for (int i = 0; i < 4; ++i)
      out.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
    return *this;
  }
  /// The fixed texts are all shorter than 128 bytes: one length byte.
  Bytes& text(std::string_view s) {
    out.push_back(std::uint8_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
    return *this;
  }
  std::vector<unsigned char> out;
};

std::vector<unsigned char> makeListStart() {
  Bytes b;
  b.byte(nrbf::kHeader).int32(kListId).int32(-1).int32(1).int32(0);  // root, header id, version 1.0
  b.byte(nrbf::kLibrary).int32(kLibraryId).text(Serializer::kLibraryName);
  b.byte(nrbf::kSystemClassWithMembersAndTypes).int32(kListId).text(Serializer::kListClassName).int32(3);
  b.text("_items").text("_size").text("_version");
  // All the member type bytes come first, then their details in the same order: class name and
  // library for _items, a primitive code for each of the two numbers.
  b.byte(nrbf::kClass).byte(nrbf::kPrimitive).byte(nrbf::kPrimitive);
  b.text("Item[]").int32(kLibraryId).byte(nrbf::kInt32).byte(nrbf::kInt32);
  b.byte(nrbf::kMemberReference).int32(kArrayId);
  // A member of a local is not moved on return by itself; without std::move the vector would be
  // copied.
  return std::move(b.out);
}

std::vector<unsigned char> makeArrayStart() {
  Bytes b;
  b.byte(nrbf::kBinaryArray).int32(kArrayId).byte(0).int32(1);  // single-dimensional, rank 1
  return std::move(b.out);
}

std::vector<unsigned char> makeArrayElement() {
  Bytes b;
  b.byte(nrbf::kClass).text("Item").int32(kLibraryId);
  return std::move(b.out);
}

std::vector<unsigned char> makeItemMetadata() {
  static constexpr std::string_view kNames[] = {"name",          "rarity",   "level",    "power",
                                                "health",        "petPower", "firerate", "description",
                                                "equipmentType", "count"};
  Bytes b;
  b.text("Item").int32(std::int32_t(std::size(kNames)));
  for (std::string_view n : kNames)
    b.text(n);
  // Ten type bytes, then eight primitive codes: the two strings carry no further detail.
  for (std::string_view n : kNames)
    b.byte(n == "name" || n == "description" ? nrbf::kString : nrbf::kPrimitive);
  for (std::string_view n : kNames)
    if (n != "name" && n != "description") b.byte(nrbf::kInt32);
  b.int32(kLibraryId);
  return std::move(b.out);
}

// From 128 on, a length would need a second byte, which text() does not write.
static_assert(Serializer::kLibraryName.size() < 128 && Serializer::kListClassName.size() < 128);

}  // namespace

std::span<const unsigned char> listStart() {
  static const std::vector<unsigned char> bytes = makeListStart();
  return bytes;
}

std::span<const unsigned char> arrayStart() {
  static const std::vector<unsigned char> bytes = makeArrayStart();
  return bytes;
}

std::span<const unsigned char> arrayElement() {
  static const std::vector<unsigned char> bytes = makeArrayElement();
  return bytes;
}

std::span<const unsigned char> itemMetadata() {
  static const std::vector<unsigned char> bytes = makeItemMetadata();
  return bytes;
}

}  // namespace list_layout
