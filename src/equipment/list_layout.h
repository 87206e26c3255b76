#pragma once
// The fixed parts of an item list's stream, as the platform's binary formatter writes them for a list
// filled by adding entries: the writer copies them and the reader of that layout compares against them,
// so both follow from one description.
//
//   listStart       header (root 1), the game's library (id 2), the list class (id 1) with its member
//                   metadata, up to its _items reference to the array (id 3); _size and _version follow
//   arrayStart      the array record (id 3, one dimension) up to its length
//   arrayElement    the array's element type: class "Item" of library 2; the elements follow
//   itemMetadata    the Item class metadata after the object id of its first record: name, member names,
//                   member types, library 2; the member values follow

#include <cstdint>
#include <span>

namespace list_layout {

inline constexpr std::int32_t kListId = 1;
inline constexpr std::int32_t kLibraryId = 2;
inline constexpr std::int32_t kArrayId = 3;
/// The first id the formatter hands to the objects after the list, its library and its array.
inline constexpr std::int32_t kFirstFreeId = 4;

std::span<const unsigned char> listStart();
std::span<const unsigned char> arrayStart();
std::span<const unsigned char> arrayElement();
std::span<const unsigned char> itemMetadata();

}  // namespace list_layout
