// Reading an item list out of a parsed stream: the root must be the list class, its array must hold
// Item records of the game's library, and every one of the first `_size` elements must be an item. Each
// item record becomes one shared Item, however many entries refer to it.

#include <array>
#include <optional>
#include <unordered_map>

#include "equipment/list_layout_reader.h"
#include "equipment/nrbf_reader.h"
#include "equipment/serializer.h"
#include "equipment/utf8_text.h"

namespace {

// Turns one parsed graph into an item list. read() checks the root list and its array, then calls
// item() per entry; item() takes the member positions from itemLayout() and the texts from text().
// The graph and the error text are held by reference, so both must outlive the reader. The first
// failure ends the whole read.
class ListReader {
 public:
  ListReader(const nrbf::Graph& g, std::string& error) : g_(g), error_(error) {}
  bool read(ItemList& out);

 private:
  using Layout = std::array<std::size_t, kItemMembers.size()>;

  // The result is false in every case, so a check can set the reason and leave in one statement.
  bool fail(std::string message) {
    error_ = std::move(message);
    return false;
  }
  // An id without a library record gives an empty text, which differs from kLibraryName, so the
  // callers refuse it as they do a foreign library.
  std::string libraryName(std::int32_t id) const {
    const auto it = g_.libraries.find(id);
    return it == g_.libraries.end() ? std::string() : it->second;
  }
  // Looks a member up by name, so the order in which the stream declares members does not matter.
  // A name that occurs twice is refused, since either value could be the one meant.
  bool member(const nrbf::ClassInfo& c, std::string_view name, std::size_t& index);
  bool intMember(const nrbf::ClassInfo& c, const nrbf::ClassObject& o, std::string_view name,
                 std::int32_t& v);
  bool itemLayout(std::size_t classIndex, const Layout*& layout);
  bool text(const nrbf::Value& v, std::string& out);
  bool item(const nrbf::Value& v, std::shared_ptr<Item>& out);

  const nrbf::Graph& g_;
  std::string& error_;
  // Checked member positions by class index, so records that share a class have its metadata
  // checked once.
  std::unordered_map<std::size_t, Layout> layouts_;
  // Finished items by object id; this is what makes repeated references come back as one shared
  // Item.
  std::unordered_map<std::int32_t, std::shared_ptr<Item>> items_;
};

bool ListReader::member(const nrbf::ClassInfo& c, std::string_view name, std::size_t& index) {
  std::optional<std::size_t> found;
  for (std::size_t m = 0; m < c.memberNames.size(); ++m) {
    if (c.memberNames[m] != name) continue;
    if (found) return fail("the class '" + c.name + "' has two members '" + std::string(name) + "'");
    found = m;
  }
  if (!found) return fail("the class '" + c.name + "' has no member '" + std::string(name) + "'");
  index = *found;
  return true;
}

bool ListReader::intMember(const nrbf::ClassInfo& c, const nrbf::ClassObject& o, std::string_view name,
                           std::int32_t& v) {
  std::size_t m = 0;
  if (!member(c, name, m)) return false;
  // Both the declared type and the stored value must be Int32, because `number` means something
  // else, or nothing, for the other kinds.
  if (c.memberTypes[m].type != nrbf::kPrimitive || c.memberTypes[m].primitive != nrbf::kInt32 ||
      o.members[m].kind != nrbf::Value::kInt32)
    return fail("the member '" + std::string(name) + "' of '" + c.name + "' is not an Int32");
  v = o.members[m].number;
  return true;
}

bool ListReader::read(ItemList& out) {
  const nrbf::ClassObject* root = g_.classObject(g_.rootId);
  if (!root) return fail("not an item list: the root object is not a class");
  const nrbf::ClassInfo& list = g_.classes[root->classIndex];
  if (list.name != Serializer::kListClassName)
    return fail("not an item list: the root object is a '" + list.name + "'");
  std::size_t itemsMember = 0;
  std::int32_t size = 0, version = 0;
  // `_version` must be there as an Int32, but its value is not used.
  if (!member(list, "_items", itemsMember) || !intMember(list, *root, "_size", size) ||
      !intMember(list, *root, "_version", version))
    return false;
  const nrbf::Value& itemsValue = root->members[itemsMember];
  const nrbf::ArrayObject* array =
      itemsValue.kind == nrbf::Value::kObject ? g_.array(itemsValue.number) : nullptr;
  if (!array) return fail("the list has no array of items");
  const nrbf::TypeInfo& element = array->elementType;
  if (element.type != nrbf::kClass || element.className != "Item" ||
      libraryName(element.libraryId) != Serializer::kLibraryName)
    return fail("the list's array does not hold the game's Item records");
  // The array may be longer than the list: a size of 5 with a length of 8 passes, a size of 9 does
  // not.
  if (size < 0 || size > array->length)
    return fail("the list has " + std::to_string(size) + " entries but its array only " +
                std::to_string(array->length));

  // The elements that are not null, in index order: the first `size` of them must be items.
  ItemList result;
  for (const auto& [index, value] : array->elements) {
    if (index >= size) break;
    // Nulls are missing from `elements`, so a jump in the index reveals one. With a size of 3 and
    // elements at 0 and 2, the loop stops at index 2 with one item read, and entry 1 is reported
    // as null.
    if (index != std::int32_t(result.size())) break;
    std::shared_ptr<Item> entry;
    if (!item(value, entry)) return false;
    result.push_back(std::move(entry));
  }
  if (std::int32_t(result.size()) != size)
    return fail("entry " + std::to_string(result.size()) + " of the list is null");
  out = std::move(result);
  return true;
}

// Finds where each of kItemMembers sits in the class: l[k] is the position, in the record's
// values, of the k-th expected member.
bool ListReader::itemLayout(std::size_t classIndex, const Layout*& layout) {
  if (const auto it = layouts_.find(classIndex); it != layouts_.end()) {
    layout = &it->second;
    return true;
  }
  const nrbf::ClassInfo& c = g_.classes[classIndex];
  if (c.name != "Item" || c.system || libraryName(c.libraryId) != Serializer::kLibraryName)
    return fail("an entry of the list is a '" + c.name + "', not an Item of the game");
  Layout l{};
  for (std::size_t k = 0; k < kItemMembers.size(); ++k) {
    if (!member(c, kItemMembers[k].name, l[k])) return false;
    const nrbf::TypeInfo& t = c.memberTypes[l[k]];
    // item() later takes numbers without looking at their kind, so it relies on this check of the
    // declared types.
    const bool typed = kItemMembers[k].text ? t.type == nrbf::kString
                                            : t.type == nrbf::kPrimitive && t.primitive == nrbf::kInt32;
    if (!typed)
      return fail("the member '" + std::string(kItemMembers[k].name) + "' of Item is not " +
                  (kItemMembers[k].text ? "a String" : "an Int32"));
  }
  // The pointer stays good while further classes are added, since an unordered_map does not move
  // its elements when it grows.
  layout = &layouts_.emplace(classIndex, l).first->second;
  return true;
}

bool ListReader::text(const nrbf::Value& v, std::string& out) {
  if (v.kind == nrbf::Value::kNull) {  // a null text reads as an empty one
    out.clear();
    return true;
  }
  const std::string* s = v.kind == nrbf::Value::kObject ? g_.string(v.number) : nullptr;
  if (!s) return fail("a text of an item is not a string");
  assignValidUtf8(out, *s);
  return true;
}

bool ListReader::item(const nrbf::Value& v, std::shared_ptr<Item>& out) {
  if (v.kind != nrbf::Value::kObject) return fail("an entry of the list is not an object");
  if (const auto it = items_.find(v.number); it != items_.end()) {
    out = it->second;
    return true;
  }
  // classObject() gives null both for an unknown id and for an object of another kind; asking here
  // first gives a dangling reference its own message.
  if (!g_.objects.count(v.number))
    return fail("the list refers to object " + std::to_string(v.number) + ", which is not in the stream");
  const nrbf::ClassObject* o = g_.classObject(v.number);
  if (!o) return fail("an entry of the list is not an Item");
  const Layout* layout = nullptr;
  if (!itemLayout(o->classIndex, layout)) return false;
  auto it = std::make_shared<Item>();
  for (std::size_t k = 0; k < kItemMembers.size(); ++k) {
    const nrbf::Value& value = o->members[(*layout)[k]];
    if (kItemMembers[k].text) {
      if (!text(value, (*it).*kItemMembers[k].text)) return false;
    } else {
      (*it).*kItemMembers[k].number = value.number;
    }
  }
  // Must follow the loop, as the pictures depend on the name and rarity just read.
  it->RestorePictures();
  // The table takes its copy of the pointer before the move below empties `it`.
  items_.emplace(v.number, it);
  out = std::move(it);
  return true;
}

}  // namespace

bool Serializer::Read(std::span<const unsigned char> bytes, ItemList& out, std::string& error) {
  // Files the game or the platform's formatter wrote take the short way; anything else, damage
  // included, is left to the general reader and its reasons.
  if (list_layout::readWrittenLayout(bytes, out)) return true;
  return ReadAnyLayout(bytes, out, error);
}

// `out` is replaced only on success. The graph can go at the end because the items hold their own
// texts.
bool Serializer::ReadAnyLayout(std::span<const unsigned char> bytes, ItemList& out, std::string& error) {
  nrbf::Graph graph;
  if (!nrbf::parse(bytes, graph, error)) return false;
  ItemList list;
  if (!ListReader(graph, error).read(list)) return false;
  out = std::move(list);
  return true;
}
