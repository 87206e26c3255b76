/*
 * Turns a binary formatter stream into a graph of classes, class objects, strings and arrays,
 * indexed by object id. After the header, records are read one by one up to the end record; a
 * class member or array element may hold a whole record inline, so the record methods call one
 * another recursively, with a depth limit. References are kept as plain ids, since they may point
 * forward, and only the root id is checked for existence. Each read checks the bytes left before
 * it moves the shared position, and a failure stores its message and travels up as false.
 */
#include "equipment/nrbf_reader.h"

#include <utility>

namespace nrbf {

namespace {

/// Bytes of a primitive of fixed size, 0 for the ones of variable size (Char, Decimal) and for types
/// that are not primitives a member may have.
std::size_t fixedSize(std::uint8_t primitive) {
  switch (primitive) {
    case 1:   // Boolean
    case 2:   // Byte
    case 10:  // SByte
      return 1;
    case 7:   // Int16
    case 14:  // UInt16
      return 2;
    case 8:   // Int32
    case 11:  // Single
    case 15:  // UInt32
      return 4;
    case 6:   // Double
    case 9:   // Int64
    case 12:  // TimeSpan
    case 13:  // DateTime
    case 16:  // UInt64
      return 8;
    default:
      return 0;
  }
}

constexpr std::uint8_t kChar = 3;
constexpr std::uint8_t kDecimal = 5;

// A code that fixedSize does not list, such as 4, gives 0 and is refused here unless it is one of
// the two variable-size types.
bool knownPrimitive(std::uint8_t p) {
  return fixedSize(p) > 0 || p == kChar || p == kDecimal;
}

class Parser {
 public:
  Parser(std::span<const unsigned char> bytes, Graph& graph) : bytes_(bytes), g_(graph) {}

  bool stream();
  std::string takeError() { return std::move(error_); }

 private:
  // --- bytes ---
  bool fail(const std::string& what, std::size_t at) {
    // The first message stays, so the reported reason is the one nearest the damage.
    if (error_.empty()) error_ = what + " at byte " + std::to_string(at);
    return false;
  }
  bool fail(const std::string& what) { return fail(what, pos_); }
  // The position never passes the end, because each step forward is checked first; the unsigned
  // subtraction therefore cannot wrap.
  std::size_t left() const { return bytes_.size() - pos_; }
  bool skip(std::size_t n) {
    // Comparing with the bytes left, not with a sum of position and n, keeps a huge n from
    // overflowing.
    if (n > left()) return fail("the stream ends early");
    pos_ += n;
    return true;
  }
  bool byte(std::uint8_t& v) {
    if (left() < 1) return fail("the stream ends early");
    v = bytes_[pos_++];
    return true;
  }
  bool int32(std::int32_t& v) {
    if (left() < 4) return fail("the stream ends early");
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
      u |= std::uint32_t(bytes_[pos_ + std::size_t(i)]) << (8 * i);
    pos_ += 4;
    v = std::int32_t(u);
    return true;
  }
  /// A count or length: an int32 that must not be negative.
  bool length(std::int32_t& v, const char* what) {
    // Remembered before the read, so that the error points at the number itself and not past it.
    const std::size_t at = pos_;
    if (!int32(v)) return false;
    if (v < 0) return fail(std::string("negative ") + what, at);
    return true;
  }
  bool text(std::string& s);

  // --- records ---
  bool record(std::uint8_t type, std::size_t at, Value* value, int depth);
  bool valueRecord(Value& v, int depth);
  bool library();
  bool classRecord(std::uint8_t type, Value* value, int depth);
  bool classInfo(ClassInfo& info, bool withTypes);
  bool typeInfo(TypeInfo& info);
  bool members(std::size_t classIndex, std::vector<Value>& values, int depth);
  bool primitive(std::uint8_t type, Value& v);
  bool stringRecord(Value* value);
  bool arrayRecord(Value* value, int depth);
  bool addObject(std::int32_t id, ObjectRef::Kind kind, std::size_t index, std::size_t at);

  std::span<const unsigned char> bytes_;
  std::size_t pos_ = 0;
  Graph& g_;
  std::string error_;
};

bool Parser::text(std::string& s) {
  // The byte length as 7 bits per byte, lowest first, at most five bytes and below 2^31.
  const std::size_t at = pos_;
  std::uint32_t n = 0;
  for (int i = 0;; ++i) {
    std::uint8_t b = 0;
    if (!byte(b)) return false;
    // The fifth byte holds bits 28 and up, so 7 is the most that keeps the length below 2^31. The
    // test also refuses a continuation bit there, which ends the loop after five bytes at the
    // latest.
    if (i == 4 && b > 0x07) return fail("bad text length", at);
    // The bytes ac 02 give 0x2c + (2 << 7) = 44 + 256 = 300.
    n |= std::uint32_t(b & 0x7f) << (7 * i);
    if (!(b & 0x80)) break;
  }
  if (n > left()) return fail("a text runs past the end of the stream", at);
  s.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
  pos_ += n;
  return true;
}

bool Parser::stream() {
  std::uint8_t type = 0;
  if (!byte(type)) return false;
  if (type != kHeader) return fail("not a binary stream (no stream header)", 0);
  std::int32_t headerId = 0, major = 0, minor = 0;
  if (!int32(g_.rootId) || !int32(headerId) || !int32(major) || !int32(minor)) return false;
  // Byte 9 is where the major version starts: one type byte, then the four-byte root id and the
  // four-byte header id.
  if (major != 1 || minor != 0)
    return fail("unsupported stream version " + std::to_string(major) + "." + std::to_string(minor), 9);
  for (;;) {
    const std::size_t at = pos_;
    if (left() == 0) return fail("the stream ends before its end record");
    if (!byte(type)) return false;
    // Whatever follows the end record is not looked at.
    if (type == kMessageEnd) break;
    // A record at the top level fills no member or element, so there is no value to set, and
    // nesting starts at 0.
    if (!record(type, at, nullptr, 0)) return false;
  }
  // This can be checked only after the last record, since the root may be defined anywhere in the
  // stream. Its kind is not checked here.
  if (!g_.objects.count(g_.rootId))
    return fail("the root object " + std::to_string(g_.rootId) + " is not in the stream");
  return true;
}

bool Parser::record(std::uint8_t type, std::size_t at, Value* value, int depth) {
  switch (type) {
    case kLibrary:
      return library();
    case kClassWithId:
    case kSystemClassWithMembersAndTypes:
    case kClassWithMembersAndTypes:
      return classRecord(type, value, depth);
    case kObjectString:
      return stringRecord(value);
    case kBinaryArray:
      return arrayRecord(value, depth);
    case kSystemClassWithMembers:
    case kClassWithMembers:
    case kArraySinglePrimitive:
    case kArraySingleObject:
    case kArraySingleString:
      return fail("record type " + std::to_string(type) + " is not used by item lists", at);
    default:
      return fail("record type " + std::to_string(type) + " cannot stand here", at);
  }
}

// Reads what stands in a member or element slot: a null, a reference, a typed primitive or an
// inline record. An inline record leaves its own id in the value, so it looks the same as a
// reference to that object.
bool Parser::valueRecord(Value& v, int depth) {
  // Nested records use the call stack, going from here through record and classRecord or
  // arrayRecord and back here. The limit stops a stream of endlessly nested records before it can
  // exhaust the stack.
  if (depth > kMaxDepth) return fail("records nest too deeply");
  for (;;) {
    const std::size_t at = pos_;
    std::uint8_t type = 0;
    if (!byte(type)) return false;
    switch (type) {
      case kLibrary:  // a library may come right before the class that names it
        if (!library()) return false;
        continue;
      case kObjectNull:
        v = Value{Value::kNull, 0};
        return true;
      case kMemberReference:
        // The id is stored unresolved; the object it names may come later in the stream, or not at
        // all.
        v.kind = Value::kObject;
        return int32(v.number);
      case kMemberPrimitiveTyped: {
        std::uint8_t p = 0;
        return byte(p) && primitive(p, v);
      }
      case kObjectString:
      case kClassWithId:
      case kSystemClassWithMembersAndTypes:
      case kClassWithMembersAndTypes:
      case kBinaryArray:
        return record(type, at, &v, depth + 1);
      default:
        return fail("record type " + std::to_string(type) + " cannot stand for a value", at);
    }
  }
}

bool Parser::library() {
  const std::size_t at = pos_;
  std::int32_t id = 0;
  std::string name;
  if (!int32(id) || !text(name)) return false;
  if (!g_.libraries.emplace(id, std::move(name)).second)
    return fail("library " + std::to_string(id) + " is defined twice", at);
  return true;
}

// The parts come in columns: all the names, then all the type bytes, then the details of the types
// that have some. That is why there are three loops instead of one per member.
bool Parser::classInfo(ClassInfo& info, bool withTypes) {
  std::int32_t count = 0;
  if (!text(info.name) || !length(count, "member count")) return false;
  // Every member takes at least one byte for its name: a count beyond the bytes left is damage, and
  // nothing is reserved for it.
  if (std::size_t(count) > left()) return fail("more members than the stream can hold");
  info.memberNames.resize(std::size_t(count));
  for (std::string& name : info.memberNames)
    if (!text(name)) return false;
  if (!withTypes) return true;
  info.memberTypes.resize(std::size_t(count));
  for (TypeInfo& t : info.memberTypes) {
    std::uint8_t b = 0;
    if (!byte(b)) return false;
    // Checked before the cast, so that a damaged byte does not become an enum value; the error
    // points back at the byte just read.
    if (b > kPrimitiveArray) return fail("unknown member type " + std::to_string(b), pos_ - 1);
    t.type = BinaryType(b);
  }
  for (TypeInfo& t : info.memberTypes)
    if (!typeInfo(t)) return false;
  return true;
}

// Reads the detail that belongs to a type byte; types that fall to the default have none, so no
// bytes are consumed for them.
bool Parser::typeInfo(TypeInfo& t) {
  switch (t.type) {
    case kPrimitive:
    case kPrimitiveArray:
      if (!byte(t.primitive)) return false;
      if (!knownPrimitive(t.primitive))
        return fail("unsupported primitive type " + std::to_string(t.primitive), pos_ - 1);
      return true;
    case kSystemClass:
      return text(t.className);
    case kClass:
      return text(t.className) && int32(t.libraryId);
    default:
      return true;
  }
}

bool Parser::classRecord(std::uint8_t type, Value* value, int depth) {
  // The caller has already consumed the type byte, so the record begins one byte back.
  const std::size_t at = pos_ - 1;
  std::int32_t id = 0;
  if (!int32(id)) return false;
  std::size_t classIndex = 0;
  if (type == kClassWithId) {
    std::int32_t metadataId = 0;
    if (!int32(metadataId)) return false;
    // The metadata id is the object id of an earlier record that carried the class description,
    // and objects of one class share that single entry.
    const auto it = g_.classByObjectId.find(metadataId);
    if (it == g_.classByObjectId.end())
      return fail("class record " + std::to_string(id) + " refers to metadata " + std::to_string(metadataId) +
                      " that was not defined before it",
                  at);
    classIndex = it->second;
  } else {
    ClassInfo info;
    info.system = type == kSystemClassWithMembersAndTypes;
    if (!classInfo(info, true)) return false;
    if (!info.system && !int32(info.libraryId)) return false;
    classIndex = g_.classes.size();
    // The class is registered before its members are read, so an inline member of the same class
    // can already name it by this id. If the id was used before, emplace keeps the older mapping,
    // and addObject then refuses the stream.
    g_.classes.push_back(std::move(info));
    g_.classByObjectId.emplace(id, classIndex);
  }
  // Filled as a local and appended only when complete: nested records append to classObjects too,
  // and could move an element that is still being filled.
  ClassObject o;
  o.classIndex = classIndex;
  if (!members(classIndex, o.members, depth)) return false;
  if (value) *value = Value{Value::kObject, id};
  g_.classObjects.push_back(std::move(o));
  // Nested objects were appended during members(), so the index is taken after this object's own
  // push, when it is the last one.
  return addObject(id, ObjectRef::kClass, g_.classObjects.size() - 1, at);
}

bool Parser::members(std::size_t classIndex, std::vector<Value>& values, int depth) {
  const std::size_t count = g_.classes[classIndex].memberTypes.size();
  values.resize(count);
  for (std::size_t m = 0; m < count; ++m) {
    // Read the type afresh each time: an inline record below may add classes and move the table.
    const TypeInfo& t = g_.classes[classIndex].memberTypes[m];
    // A member declared primitive is a bare value with no record type before it; any other type
    // starts with a record. The depth is passed on unchanged because valueRecord adds one for each
    // inline record.
    const bool ok = t.type == kPrimitive ? primitive(t.primitive, values[m]) : valueRecord(values[m], depth);
    if (!ok) return false;
  }
  return true;
}

bool Parser::primitive(std::uint8_t type, Value& v) {
  const std::size_t at = pos_;
  if (type == nrbf::kInt32) {
    v.kind = Value::kInt32;
    return int32(v.number);
  }
  // Of other primitives only the kind is kept; their bytes are passed over and the number stays 0.
  v = Value{Value::kOtherPrimitive, 0};
  if (const std::size_t n = fixedSize(type)) return skip(n);
  // A decimal is stored as length-prefixed text.
  if (type == kDecimal) {
    std::string ignored;
    return text(ignored);
  }
  if (type == kChar) {  // one character in UTF-8: the lead byte tells its length
    std::uint8_t lead = 0;
    if (!byte(lead)) return false;
    // A lead byte of e2 means two more bytes. From 80 to bf a byte can only continue a character,
    // so it yields 4 and is refused. The bytes skipped after the lead are not checked.
    const std::size_t more = lead < 0x80 ? 0 : lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : 4;
    if (more > 3) return fail("bad character", at);
    return skip(more);
  }
  // A typed primitive value brings its code straight from the stream, without the check in
  // typeInfo, so unknown codes can arrive here.
  return fail("unsupported primitive type " + std::to_string(type), at);
}

// The text is kept byte for byte; whether it is valid UTF-8 is not checked here.
bool Parser::stringRecord(Value* value) {
  const std::size_t at = pos_ - 1;
  std::int32_t id = 0;
  std::string s;
  if (!int32(id) || !text(s)) return false;
  if (value) *value = Value{Value::kObject, id};
  g_.strings.push_back(std::move(s));
  return addObject(id, ObjectRef::kString, g_.strings.size() - 1, at);
}

bool Parser::arrayRecord(Value* value, int depth) {
  const std::size_t at = pos_ - 1;
  std::int32_t id = 0, rank = 0;
  std::uint8_t shape = 0, elementType = 0;
  ArrayObject o;
  if (!int32(id) || !byte(shape) || !int32(rank)) return false;
  if (shape != 0 || rank != 1) return fail("only single-dimensional arrays are used by item lists", at);
  if (!length(o.length, "array length") || !byte(elementType)) return false;
  if (elementType > kPrimitiveArray)
    return fail("unknown element type " + std::to_string(elementType), pos_ - 1);
  o.elementType.type = BinaryType(elementType);
  if (!typeInfo(o.elementType)) return false;

  if (o.elementType.type == kPrimitive) {
    const std::size_t size = fixedSize(o.elementType.primitive);
    // Dividing avoids an overflowing product: with 400 bytes left and four-byte elements, a length
    // of 101 is refused before the loop. Types of variable size have no such bound, but each
    // element takes at least one byte, so the loop stops when the stream does.
    if (size > 0 && std::size_t(o.length) > left() / size)
      return fail("an array runs past the end of the stream");
    Value ignored;
    for (std::int32_t i = 0; i < o.length; ++i)
      if (!primitive(o.elementType.primitive, ignored)) return false;
  } else {
    // Nulls come as runs; only the other elements are kept.
    std::int32_t i = 0;
    // The index counts nulls as well. With length 4, two references and a run of two nulls take it
    // through 0, 1, 2 and 4, and the elements kept are those at 0 and 1.
    while (i < o.length) {
      const std::size_t elementAt = pos_;
      std::uint8_t type = 0;
      if (!byte(type)) return false;
      std::int32_t nulls = 0;
      if (type == kObjectNull) {
        nulls = 1;
      } else if (type == kObjectNullMultiple256) {
        std::uint8_t n = 0;
        if (!byte(n)) return false;
        nulls = n;
      } else if (type == kObjectNullMultiple) {
        if (!int32(nulls)) return false;
      } else {
        // Step back onto the type byte, because valueRecord reads it itself.
        pos_ = elementAt;
        Value v;
        if (!valueRecord(v, depth)) return false;
        o.elements.emplace_back(i, v);
        ++i;
        continue;
      }
      // A run of zero would not advance the index, and one longer than the rest would pass the
      // end. Comparing with the remaining length also avoids an overflowing sum.
      if (nulls <= 0 || nulls > o.length - i) return fail("a run of nulls does not fit its array", elementAt);
      i += nulls;
    }
  }
  if (value) *value = Value{Value::kObject, id};
  g_.arrays.push_back(std::move(o));
  return addObject(id, ObjectRef::kArray, g_.arrays.size() - 1, at);
}

// Class objects, strings and arrays share one id space, so an id used by one kind cannot be used
// again by another. The index points into the list of that kind.
bool Parser::addObject(std::int32_t id, ObjectRef::Kind kind, std::size_t index, std::size_t at) {
  if (!g_.objects.emplace(id, ObjectRef{kind, std::uint32_t(index)}).second)
    return fail("object " + std::to_string(id) + " is defined twice", at);
  return true;
}

}  // namespace

bool parse(std::span<const unsigned char> bytes, Graph& graph, std::string& error) {
  // Earlier contents are dropped even when parsing then fails; after a failure the graph may hold
  // the records read up to that point. The error is written only on failure.
  graph = Graph{};
  Parser p(bytes, graph);
  if (p.stream()) return true;
  error = p.takeError();
  return false;
}

}  // namespace nrbf
