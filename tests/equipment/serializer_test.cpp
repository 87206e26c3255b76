// The inventory stream in memory: what the writer lays out, round trips, the layouts the reader must
// accept although our writer never makes them, and damaged or foreign bytes.

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "equipment/item_catalog.h"
#include "equipment/list_layout_reader.h"
#include "equipment/nrbf_reader.h"
#include "equipment/serializer.h"
#include "item_lists.h"

namespace {

using test::Stream;

// Takes the digits two at a time, so "0b" becomes the byte 11. A lone digit at the end is dropped,
// and std::stoi throws on a pair that does not start with a hex digit.
std::vector<unsigned char> fromHex(std::string_view hex) {
  std::vector<unsigned char> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(std::uint8_t(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

/// What the platform's formatter wrote for a list of three entries, the first record twice (Steel
/// Shield rarity 1, Steel Shield rarity 2, the first again): the shared texts, the id it uses up on the
/// repeated record, and the one null that fills the array to the list's capacity of 4.
constexpr std::string_view kFormatterThreeEntries =
    "0001000000ffffffff01000000000000000c020000003f47616d65446174612c2056657273696f6e3d302e302e302e302c20"
    "43756c747572653d6e65757472616c2c205075626c69634b6579546f6b656e3d6e756c6c04010000006a53797374656d2e43"
    "6f6c6c656374696f6e732e47656e657269632e4c69737460315b5b4974656d2c2047616d65446174612c2056657273696f6e"
    "3d302e302e302e302c2043756c747572653d6e65757472616c2c205075626c69634b6579546f6b656e3d6e756c6c5d5d0300"
    "0000065f6974656d73055f73697a65085f76657273696f6e040000064974656d5b5d02000000080809030000000300000003"
    "000000070300000000010000000400000004044974656d020000000904000000090500000009040000000a05040000000449"
    "74656d0a000000046e616d6506726172697479056c6576656c05706f776572066865616c746808706574506f776572086669"
    "7265726174650b6465736372697074696f6e0d65717569706d656e745479706505636f756e74010000000000000100000808"
    "0808080808080200000006070000000c537465656c20536869656c6401000000010000000000000000000000000000000500"
    "00000608000000094120736869656c642e000000000000000001050000000400000009070000000200000001000000000000"
    "00000000000000000005000000090800000000000000000000000b";

// The first and last entries are the same pointer, not equal copies, because the writer must put
// that record down once and refer back to it. The middle entry is a separate record that differs
// only in rarity, so its name and description are equal texts in two records.
ItemList threeEntries() {
  auto x = std::make_shared<Item>("Steel Shield", 1, 1, 0, 0, 0, 5, "A shield.", 0);
  auto y = std::make_shared<Item>("Steel Shield", 2, 1, 0, 0, 0, 5, "A shield.", 0);
  return {x, y, x};
}

// Uses EXPECT, so a failed read is reported with the reader's reason but the test carries on with
// whatever is in the list. Callers that index into the result must first assert its size.
ItemList readOrFail(std::span<const unsigned char> bytes) {
  ItemList out;
  std::string error;
  EXPECT_TRUE(Serializer::Read(bytes, out, error)) << error;
  return out;
}

// The counterpart of readOrFail for bytes that must be refused. Besides returning the reason, it
// holds the reader to leaving the list empty, so a caller cannot pick up entries read before the
// damage was found.
std::string readError(std::span<const unsigned char> bytes) {
  ItemList out;
  std::string error;
  EXPECT_FALSE(Serializer::Read(bytes, out, error));
  EXPECT_TRUE(out.empty());
  return error;
}

TEST(Serializer, WritesByteForByteWhatThePlatformFormatterWrites) {
  const std::vector<unsigned char> bytes = Serializer::Write(threeEntries());
  const std::vector<unsigned char> want = fromHex(kFormatterThreeEntries);
  // Stops here on a length mismatch, since comparing the contents would then only print two long
  // byte dumps.
  ASSERT_EQ(bytes.size(), want.size());
  EXPECT_EQ(bytes, want);
  // Reads the formatter's bytes rather than our own, so the reader is held to the platform's
  // output even if the writer and reader were to share a mistake.
  EXPECT_TRUE(test::sameList(threeEntries(), readOrFail(want)));
}

TEST(Serializer, LaysTheArrayOutAtTheListsCapacity) {
  // A list grows 0, 4, 8, 16...; the unused end is written as nulls.
  const ItemList catalog = MakeItemCatalog();
  // The sizes sit on both sides of the growth steps and vary the run of nulls: 3 leaves one null,
  // 4 leaves none, and 257 in an array of 512 leaves 255, the most a one-byte count can hold. 600
  // in an array of 1024 leaves 424, which needs the wider count.
  for (std::size_t n : {0u, 1u, 3u, 4u, 5u, 36u, 257u, 600u}) {
    ItemList list;
    for (std::size_t i = 0; i < n; ++i)
      list.push_back(catalog[i % catalog.size()]);
    nrbf::Graph g;
    std::string error;
    ASSERT_TRUE(nrbf::parse(Serializer::Write(list), g, error)) << error;
    // Works out the expected capacity independently of the writer: for 5 entries it goes from 4 to
    // 8, for 36 through 8, 16 and 32 to 64. An empty list keeps 0, since growth to 4 comes only
    // with the first addition.
    std::int32_t capacity = n == 0 ? 0 : 4;
    while (capacity < std::int32_t(n))
      capacity *= 2;
    // The writer gives the list id 1 and its array id 3, so both can be looked up directly.
    EXPECT_EQ(g.array(3)->length, capacity) << n;
    EXPECT_EQ(g.classObject(1)->members[2].number, std::int32_t(n))
        << "the change counter of " << n << " additions";
    // The parsed array keeps its full length but holds no elements for the nulls at its end: with
    // 5 entries, length is 8 and elements has 5.
    EXPECT_EQ(g.array(3)->elements.size(), n);
  }
}

TEST(Serializer, RoundTripsEveryFieldOrderAndSharing) {
  const ItemList catalog = MakeItemCatalog();
  // Mixes two-, three- and four-byte UTF-8 characters in the name. The description takes 20002
  // bytes, more than the 16383 that two 7-bit groups can express, so its length prefix needs three
  // bytes. The last argument checks that a negative number survives.
  auto odd = test::item("Épée de l’aube — 火の剣 🐉", 9, std::string(20000, 'x') + "ü", Item::kSecondPet, -7);
  odd->count = 3;
  odd->level = 60;
  auto blank = test::item("", 0, "");
  ItemList many;
  // Stepping by 7 and wrapping round the catalog gives 600 entries out of catalog order, with the
  // same records coming up again far apart.
  for (int i = 0; i < 600; ++i)
    many.push_back(catalog[std::size_t(i * 7) % catalog.size()]);
  const std::vector<std::pair<const char*, ItemList>> cases = {
      {"empty", {}},
      {"one", {catalog[0]}},
      {"shared records", {catalog[3], catalog[4], catalog[3], catalog[3], catalog[5], catalog[4]}},
      {"odd texts and values", {odd, blank, odd}},
      {"the catalog", catalog},
      {"600 entries", many},
  };
  for (const auto& [name, list] : cases) {
    const ItemList back = readOrFail(Serializer::Write(list));
    EXPECT_TRUE(test::sameList(list, back)) << name;
    // The picture paths are not among the fields a record carries in the stream, so the reader has
    // to rebuild them from the name and the rarity it has just read.
    for (const auto& it : back) {
      EXPECT_EQ(it->sprite, "Sprites/Items/" + it->name) << name;
      EXPECT_EQ(it->border, Item::FramePath(it->rarity)) << name;
    }
  }
}

TEST(Serializer, ARepeatedRecordIsWrittenOnce) {
  const ItemList catalog = MakeItemCatalog();
  nrbf::Graph g;
  std::string error;
  ASSERT_TRUE(nrbf::parse(Serializer::Write({catalog[1], catalog[1]}), g, error)) << error;
  int itemRecords = 0;
  // The list itself is also a class object in the graph, so only objects whose class is named Item
  // are counted.
  for (const nrbf::ClassObject& o : g.classObjects)
    itemRecords += g.classes[o.classIndex].name == "Item";
  EXPECT_EQ(itemRecords, 1);
  const ItemList back = readOrFail(Serializer::Write({catalog[1], catalog[1]}));
  ASSERT_EQ(back.size(), 2u);
  // Compares the pointers, not the fields: two equal copies would fail here.
  EXPECT_EQ(back[0], back[1]);
}

/// A stream none of our writes would make: the items before the list, every record at an odd id, the
/// library at id 77, texts referred to before they are defined and shared between fields, a null
/// text, a change counter of 12345, and an array of 300 whose tail is nulls of all three kinds.
std::vector<unsigned char> scrambledStream() {
  Stream s;
  s.header(-40).library(77);
  // The values follow the record's field order: name, rarity, level, power, health, one more
  // number, fire rate, description, equipment type and count. Text 555 is defined only after this
  // record, so the reader cannot resolve references while it is still reading the fields.
  s.itemWithTypes(1000, 77).ref(555).ints({2, 9, 31, 4, 0, 5}).ref(555).ints({1, 0});  // name = description
  s.string(555, "Golden Shield");
  // Carries no layout of its own but borrows the one given with object 1000, which must therefore
  // come earlier in the stream. Its id is the largest a 32-bit number can hold, so ids cannot
  // serve as indexes into a table.
  s.itemWithId(std::numeric_limits<std::int32_t>::max(), 1000).null().ints({0, 1, 15, 0, 0, 5});
  s.ref(-3).ints({0, 0});
  s.list(-40, 8, 3, 12345, 77);
  s.array(8, 300, 77).ref(std::numeric_limits<std::int32_t>::max()).ref(1000).ref(1000);
  // The tail must fill the array exactly: 3 references, 1 null, a run of 40, a run of 255 and 1
  // last null make 300. Change one count and another has to change with it.
  s.null().u8(13).u8(40).u8(14).i32(255).u8(10);
  s.string(-3, "Forward and later.");
  return s.end().bytes;
}

TEST(Serializer, ReadsAnyValidLayout) {
  const ItemList list = readOrFail(scrambledStream());
  ASSERT_EQ(list.size(), 3u);
  // The null text comes back as an empty string. This entry is the record written second, because
  // the order of the list comes from the array and not from the order of the records.
  EXPECT_EQ(list[0]->name, "");
  EXPECT_EQ(list[0]->description, "Forward and later.");
  EXPECT_EQ(list[0]->power, 15);
  EXPECT_EQ(list[1]->name, "Golden Shield");
  EXPECT_EQ(list[1]->description, "Golden Shield");
  EXPECT_EQ(list[1]->rarity, 2);
  EXPECT_EQ(list[1]->level, 9);
  EXPECT_EQ(list[1]->power, 31);
  EXPECT_EQ(list[1]->health, 4);
  EXPECT_EQ(list[1]->firerate, 5);
  EXPECT_EQ(list[1]->equipmentType, 1);
  EXPECT_EQ(list[1], list[2]) << "one record, two entries";
  EXPECT_EQ(list[1]->border, "Sprites/Items/SR");
}

TEST(Serializer, ReadsItemRecordsWrittenInsideTheArray) {
  Stream s;
  s.header().list(1, 3, 2, 0, 2).array(3, 2, 2);
  // The library stands between the array's header and its first element without using up one of
  // the two slots. It also comes after the list that already names it as library 2.
  s.library(2)
      .itemWithTypes(4, 2)
      .string(5, "Sickle")
      .ints({0, 1, 15, 0, 0, 5})
      .string(6, "Sharp.")
      .ints({0, 0});
  // Fills the second slot using the layout of object 4 and the texts 5 and 6, which were defined
  // inside the first item.
  s.itemWithId(7, 4).ref(5).ints({1, 1, 20, 0, 0, 5}).ref(6).ints({0, 0});
  const ItemList list = readOrFail(s.end().bytes);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]->name, "Sickle");
  EXPECT_EQ(list[1]->power, 20);
}

TEST(Serializer, AHugeRunOfNullsCostsNothing) {
  Stream s;
  const std::int32_t length = std::numeric_limits<std::int32_t>::max();
  // One reference and a run of length - 1 nulls fill the array exactly. Handling the nulls one by
  // one would mean some two billion steps, which the time limit below is there to catch.
  s.header().library(2).list(1, 3, 1, 0, 2).array(3, length, 2).ref(4).u8(14).i32(length - 1);
  s.itemWithTypes(4, 2).string(5, "Scythe").ints({0, 1, 15, 0, 0, 5}).null().ints({0, 0});
  const auto start = std::chrono::steady_clock::now();
  const ItemList list = readOrFail(s.end().bytes);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->name, "Scythe");
}

TEST(Serializer, TurnsMalformedUtf8IntoReplacementCharacters) {
  Stream s;
  s.header().library(2).list(1, 3, 1, 0, 2).array(3, 1, 2).ref(4);
  // Three cases in one name. C3 needs a continuation byte and "(" is not one, so C3 alone is
  // replaced and the bracket stays. ED A0 80 encodes a surrogate, which UTF-8 forbids, and gives
  // one replacement for each of its three bytes. The last four bytes are a valid character and
  // must come through unchanged.
  s.itemWithTypes(4, 2).string(5, "Bad\xC3(\xED\xA0\x80ok\xF0\x9F\x90\x89").ints({0, 1, 0, 0, 0, 5});
  s.string(6, "\xFF").ints({0, 0});
  const ItemList list = readOrFail(s.end().bytes);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->name, "Bad\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDok\xF0\x9F\x90\x89");
  EXPECT_EQ(list[0]->description, "\xEF\xBF\xBD");
}

/// A list of one item whose parts can be swapped for broken ones.
struct OneItem {
  std::string_view libraryName = Serializer::kLibraryName;
  std::string_view itemClass = "Item";
  std::int32_t size = 1;
  std::int32_t arrayLength = 1;
  // The object whose layout the item uses. 4 is the item's own id and means it brings its layout
  // along; any other value makes it point to that object's layout instead.
  std::int32_t metadataId = 4;
  bool nullEntry = false;
  std::vector<unsigned char> bytes() const {
    Stream s;
    s.header().library(2, libraryName).list(1, 3, size, 0, 2).array(3, arrayLength, 2);
    if (nullEntry)
      s.null();
    else
      s.ref(4);
    if (metadataId == 4)
      s.itemWithTypes(4, 2, itemClass);
    else
      s.itemWithId(4, metadataId);
    // The field values are the same whichever way the layout was given, so both branches above
    // share this line.
    s.string(5, "Pitchfork").ints({0, 1, 15, 0, 0, 5}).string(6, "Pointy.").ints({0, 0});
    return s.end().bytes;
  }
};

TEST(Serializer, RejectsDamagedAndForeignStreams) {
  Stream hugeText, hugeMembers, deep, duplicate, stringRoot, badNulls, shortArray, wrongType, missingMember,
      dangling, unknownRecord, badHeader, wrongVersion, noEnd;
  // The length prefix holds seven bits per byte, lowest first: four times ff and then 07 make
  // 2147483647, far more than the bytes that follow.
  hugeText.header().u8(12).i32(2).u8(0xff).u8(0xff).u8(0xff).u8(0xff).u8(0x07).end();
  hugeMembers.header().u8(4).i32(1).text("X").i32(std::numeric_limits<std::int32_t>::max()).end();
  deep.header();
  for (int i = 0; i < 100; ++i)  // arrays of objects, each holding the next inline
    deep.u8(7).i32(10 + i).u8(0).i32(1).i32(1).u8(2);
  deep.end();
  duplicate.header().string(1, "a").string(1, "b").end();
  stringRoot.header().string(1, "just a text").end();
  badNulls.header().library(2).list(1, 3, 0, 0, 2).array(3, 4, 2).u8(13).u8(5).end();
  // Object 4 is not defined in this stream either. The expected message is about the 5 entries, so
  // the reader has to compare the size with the array before it follows the references.
  shortArray.header().library(2).list(1, 3, 5, 0, 2).array(3, 2, 2).ref(4).ref(4).end();
  wrongType.header().library(2).list(1, 3, 1, 0, 2).array(3, 1, 2).ref(4);
  // Declares the name as a number and gives it the value 7, so the record is well formed and only
  // the check of the member's type can refuse it.
  wrongType.u8(5).i32(4).text("Item").i32(1).text("name").u8(0).u8(8).i32(2).i32(7).end();
  missingMember.header().library(2).list(1, 3, 1, 0, 2).array(3, 1, 2).ref(4);
  missingMember.u8(5).i32(4).text("Item").i32(1).text("name").u8(1).i32(2).string(5, "x").end();
  dangling.header().library(2).list(1, 3, 1, 0, 2).array(3, 1, 2).ref(99).end();
  unknownRecord.header().u8(21).end();
  badHeader.u8('{').text("\"items\": []");
  wrongVersion.u8(0).i32(1).i32(-1).i32(2).i32(0).end();
  noEnd.bytes = OneItem{}.bytes();
  // The end record is a single byte, so dropping the last byte leaves a stream that is complete in
  // everything else.
  noEnd.bytes.pop_back();

  OneItem foreignLibrary, foreignClass, nullEntry, unknownMetadata;
  foreignLibrary.libraryName = "OtherGame, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
  foreignClass.itemClass = "Weapon";
  nullEntry.nullEntry = true;
  // The null takes slot 0 and the item record that follows fills slot 1. The list's size is still
  // 1, so its only entry is the null one.
  nullEntry.arrayLength = 2;
  unknownMetadata.metadataId = 40;

  const std::vector<std::pair<std::vector<unsigned char>, std::string>> cases = {
      {hugeText.bytes, "a text runs past the end"},
      {hugeMembers.bytes, "more members than the stream can hold"},
      {deep.bytes, "nest too deeply"},
      {duplicate.bytes, "object 1 is defined twice"},
      {stringRoot.bytes, "the root object is not a class"},
      {badNulls.bytes, "a run of nulls does not fit its array"},
      {shortArray.bytes, "the list has 5 entries but its array only 2"},
      {wrongType.bytes, "'name' of Item is not a String"},
      {missingMember.bytes, "no member 'rarity'"},
      {dangling.bytes, "refers to object 99"},
      {unknownRecord.bytes, "record type 21 cannot stand here"},
      {badHeader.bytes, "not a binary stream"},
      {wrongVersion.bytes, "unsupported stream version 2.0"},
      {noEnd.bytes, "ends before its end record"},
      {foreignLibrary.bytes(), "does not hold the game's Item records"},
      {foreignClass.bytes(), "is a 'Weapon', not an Item"},
      {nullEntry.bytes(), "entry 0 of the list is null"},
      {unknownMetadata.bytes(), "metadata 40 that was not defined"},
  };
  for (const auto& [bytes, message] : cases) {
    const std::string error = readError(bytes);
    // Looks for a part of the message, so the wording around it may change, but each stream must
    // fail for its own reason and not through some earlier check.
    EXPECT_NE(error.find(message), std::string::npos) << "wanted '" << message << "', got '" << error << "'";
  }
  EXPECT_FALSE(readError({}).empty());
}

TEST(Serializer, EveryTruncationIsRejected) {
  const std::vector<unsigned char> whole = Serializer::Write(MakeItemCatalog());
  // Stops one byte short of the whole stream, which is valid. The assertions end the test at the
  // first bad length, as one fault could otherwise repeat for thousands of them.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    ItemList out;
    std::string error;
    ASSERT_FALSE(Serializer::Read(std::span(whole.data(), n), out, error)) << n;
    ASSERT_FALSE(error.empty()) << n;
  }
}

TEST(Serializer, CorruptBytesAreReadOrRejectedNeverMisread) {
  // Each byte in turn set to values that break lengths, ids and record types; the reader must answer
  // every time, and what it accepts must still be a list of at most the entries there were.
  const std::vector<unsigned char> whole = Serializer::Write(threeEntries());
  int rejected = 0;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // Some of these values can equal the byte already there, which leaves the stream intact and
    // accepted. The last one flips a bit and so differs every time.
    for (unsigned char value : {0x00, 0x01, 0x0e, 0x7f, 0x80, 0xff, whole[i] ^ 0x40}) {
      std::vector<unsigned char> bad = whole;
      bad[i] = value;
      ItemList out;
      std::string error;
      if (Serializer::Read(bad, out, error))
        EXPECT_LE(out.size(), 3u);
      else
        ++rejected;
    }
  }
  // Seven values are tried for each byte, and more than one of them on average must be refused.
  // Without this, a reader that accepted nearly everything would pass. Not all can be refused,
  // since a changed letter in a text is still a valid stream.
  EXPECT_GT(rejected, int(whole.size()));
}

}  // namespace

namespace {

/// Read (with its short way for the written layout) and the general reader alone give one answer:
/// both refuse with the same reason, or both read the same entries, fields, pictures and sharing.
::testing::AssertionResult sameAnswer(std::span<const unsigned char> bytes) {
  ItemList quick, general;
  std::string quickError, generalError;
  const bool quickRead = Serializer::Read(bytes, quick, quickError);
  const bool generalRead = Serializer::ReadAnyLayout(bytes, general, generalError);
  if (quickRead != generalRead)
    return ::testing::AssertionFailure() << (quickRead ? "only Read accepts: " + generalError
                                                       : "only the general reader accepts: " + quickError);
  // When both refuse, the reasons must match word for word, so a caller cannot tell from the
  // message which way was taken.
  if (!quickRead)
    return quickError == generalError ? ::testing::AssertionSuccess()
                                      : ::testing::AssertionFailure() << quickError << " / " << generalError;
  // Has to come before the loop below, which uses the length of one list to index both.
  if (const auto same = test::sameList(general, quick); !same) return same;
  for (std::size_t i = 0; i < quick.size(); ++i)
    if (quick[i]->sprite != general[i]->sprite || quick[i]->border != general[i]->border)
      return ::testing::AssertionFailure() << "the pictures of entry " << i << " differ";
  return ::testing::AssertionSuccess();
}

TEST(Serializer, TheShortWayForTheWrittenLayoutReadsWhatTheGeneralReaderReads) {
  const ItemList catalog = MakeItemCatalog();
  // The broken C3 in the name makes the short way show that it replaces malformed text just as the
  // general reader does. The 300-byte description needs a two-byte length prefix.
  auto odd = test::item("Épée \xC3( 火", 3, std::string(300, 'y'), Item::kSecondPet, -7);
  const std::vector<ItemList> lists = {
      {}, threeEntries(), catalog, {odd, catalog[5], odd, catalog[5], catalog[6]}};
  for (const ItemList& list : lists) {
    const std::vector<unsigned char> whole = Serializer::Write(list);
    ItemList direct;
    // Calls the short way directly because Read gives no sign of which way it took. If the short
    // way refused everything, sameAnswer would still succeed and compare the general reader with
    // itself.
    EXPECT_TRUE(list_layout::readWrittenLayout(whole, direct)) << "the written layout takes the short way";
    ASSERT_TRUE(sameAnswer(whole)) << list.size();
    // Every byte broken in turn, and every truncation: damage the short way must leave to the
    // general reader, or read exactly as it does.
    for (std::size_t i = 0; i < whole.size(); ++i) {
      ASSERT_TRUE(sameAnswer(std::span(whole.data(), i))) << "cut at " << i;
      // Includes 9 and 10, the record types of a reference and of a null, so an entry or text can
      // turn into another valid record instead of plain rubbish. The last value flips the lowest
      // bit, which shifts ids and counts by one.
      for (unsigned char value : {0x00, 0x01, 0x04, 0x09, 0x0a, 0x7f, 0x80, 0xff, whole[i] ^ 0x01}) {
        std::vector<unsigned char> bad = whole;
        bad[i] = value;
        ASSERT_TRUE(sameAnswer(bad)) << "byte " << i << " set to " << int(value);
      }
    }
  }
  ItemList direct;
  // The platform's own bytes must take the short way too, not only those our writer makes.
  EXPECT_TRUE(list_layout::readWrittenLayout(fromHex(kFormatterThreeEntries), direct));
  EXPECT_TRUE(sameAnswer(fromHex(kFormatterThreeEntries)));
  // Only the equal answer is asked for here: this layout is unlike the written one, so nothing is
  // said about the short way accepting it.
  EXPECT_TRUE(sameAnswer(scrambledStream()));
}

}  // namespace
