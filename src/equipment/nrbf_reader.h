#pragma once
// The record layer of the binary streams the inventory files are made of ([MS-NRBF]): turns the bytes
// into a table of objects by id, without knowing what the objects mean. Serializer::Read then checks that
// the objects form an item list.
//
// Built for untrusted bytes: every length is checked against the bytes that are left before anything is
// allocated for it, nulls in arrays are kept as counts (a run of a billion nulls costs nothing), inline
// records nest at most kMaxDepth deep, and every loop consumes input, so the work and memory are bounded
// by the size of the stream.

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace nrbf {

enum RecordType : std::uint8_t {
  kHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
};

enum BinaryType : std::uint8_t {
  kPrimitive = 0,
  kString = 1,
  kObject = 2,
  kSystemClass = 3,
  kClass = 4,
  kObjectArray = 5,
  kStringArray = 6,
  kPrimitiveArray = 7,
};

/// The primitive type of Int32, the only primitive an item list holds.
inline constexpr std::uint8_t kInt32 = 8;

/// How a member or an array element is typed.
struct TypeInfo {
  BinaryType type = kPrimitive;
  std::uint8_t primitive = 0;  ///< for kPrimitive and kPrimitiveArray
  std::string className;       ///< for kSystemClass and kClass
  std::int32_t libraryId = 0;  ///< for kClass
};

/// The metadata of a class record.
struct ClassInfo {
  std::string name;
  bool system = false;  ///< a class of the platform's own library (no library id)
  std::int32_t libraryId = 0;
  std::vector<std::string> memberNames;
  std::vector<TypeInfo> memberTypes;
};

/// A member or element value.
struct Value {
  enum Kind : std::uint8_t {
    kNull,
    kInt32,           ///< `number` holds it
    kOtherPrimitive,  ///< a primitive of another type; its value is not kept
    kObject,          ///< `number` is the id of the object (defined inline or referred to)
  };
  Kind kind = kNull;
  std::int32_t number = 0;
};

/// A class object: its class (index into Graph::classes) and its values in member order.
struct ClassObject {
  std::size_t classIndex = 0;
  std::vector<Value> members;
};

/// A single-dimensional array: element type, length and the elements that are not null, by index.
struct ArrayObject {
  TypeInfo elementType;
  std::int32_t length = 0;
  std::vector<std::pair<std::int32_t, Value>> elements;
};

/// Where the object of an id is kept.
struct ObjectRef {
  enum Kind : std::uint8_t { kString, kClass, kArray };
  Kind kind = kString;
  std::uint32_t index = 0;  ///< into Graph::strings, classObjects or arrays
};

/// Everything a stream defines. Objects are kept by kind, so that a stream of many small records costs
/// little more than its own size.
struct Graph {
  std::int32_t rootId = 0;
  std::unordered_map<std::int32_t, std::string> libraries;
  std::vector<ClassInfo> classes;
  /// Class records by object id, for ClassWithId records that reuse their metadata.
  std::unordered_map<std::int32_t, std::size_t> classByObjectId;
  std::unordered_map<std::int32_t, ObjectRef> objects;
  std::vector<std::string> strings;
  std::vector<ClassObject> classObjects;
  std::vector<ArrayObject> arrays;

  /// The object `id` if it is of that kind, else nullptr.
  const std::string* string(std::int32_t id) const { return get(id, ObjectRef::kString, strings); }
  const ClassObject* classObject(std::int32_t id) const { return get(id, ObjectRef::kClass, classObjects); }
  const ArrayObject* array(std::int32_t id) const { return get(id, ObjectRef::kArray, arrays); }

 private:
  template <class T>
  const T* get(std::int32_t id, ObjectRef::Kind kind, const std::vector<T>& table) const {
    const auto it = objects.find(id);
    return it != objects.end() && it->second.kind == kind ? &table[it->second.index] : nullptr;
  }
};

/// Deepest nesting of records written inside other records.
inline constexpr int kMaxDepth = 16;

/// Reads a whole stream, from the header to the end record. False with `error` (naming the byte
/// offset) when the bytes are not a well-formed stream.
bool parse(std::span<const unsigned char> bytes, Graph& graph, std::string& error);

}  // namespace nrbf
