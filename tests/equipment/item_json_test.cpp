// Item lists as JSON for the inventory tool: the exact keys both ways, and clear refusals.

#include <gtest/gtest.h>

#include "equipment/item_catalog.h"
#include "equipment/item_json.h"
#include "item_lists.h"

namespace {

TEST(ItemJson, RoundTripsEveryPersistedField) {
  // Puts the hard values into one record: a name with accents, an emoji, quotes and a line break
  // that need escaping, an empty description, and the smallest int as power. That int is written
  // as a subtraction because 2147483648 does not fit an int literal.
  auto odd = test::item("Épée 🐉 \"quoted\"\n", 3, "", Item::kSecondPet, -2147483647 - 1);
  odd->count = 2147483647;
  ItemList list = MakeItemCatalog();
  list.push_back(odd);
  ItemList back;
  std::string error;
  ASSERT_TRUE(ItemsFromJsonText(ItemsToJsonText(list), back, error)) << error;
  ASSERT_EQ(back.size(), list.size());
  for (std::size_t i = 0; i < list.size(); ++i)
    EXPECT_TRUE(list[i]->SameFields(*back[i])) << i;
  // The border is not among the JSON keys, so it must be worked out again from the rarity when
  // reading.
  EXPECT_EQ(back[0]->border, "Sprites/Items/N");
  EXPECT_EQ(ItemsToJsonText({}), "[]\n");
}

TEST(ItemJson, WritesTheKeysInRecordOrder) {
  const std::string text = ItemsToJsonText({MakeItemCatalog()[22]});
  const std::string want = R"([
  {
    "name": "Enchanted Spear",
    "rarity": 3,
    "level": 1,
    "power": 35,
    "health": 0,
    "petPower": 0,
    "firerate": 5,
    "description": "A thin yet powerful weapon, further enchated by magic.",
    "equipmentType": 0,
    "count": 0
  }
]
)";
  EXPECT_EQ(text, want);
}

TEST(ItemJson, RefusesAnythingButAnArrayOfCompleteItems) {
  // Leaves out the braces and "count", so that each case can add a missing, wrong or repeated
  // count of its own.
  const std::string good =
      R"("name": "Sickle", "rarity": 0, "level": 1, "power": 15, "health": 0, "petPower": 0,
                              "firerate": 5, "description": "", "equipmentType": 0)";
  std::string nullDescription = good;
  // Finds the empty description by its two quotes, comma and space, then replaces just the quotes,
  // giving "description": null.
  nullDescription.replace(nullDescription.find("\"\", "), 2, "null");
  // Each message is a fragment looked for in the error. 2147483648 and -2147483649 lie one past
  // either end of a 32-bit int and must be refused, not wrapped. "Rarity" differs from the real
  // key only in its capital, and the byte \xff is not valid UTF-8.
  const std::pair<std::string, std::string> cases[] = {
      {"[{" + good + ", \"count\": 0", "invalid JSON"},
      {"{\"items\": []}", "not an array"},
      {"[{" + good + ", \"count\": 0}, 7]", "item 1 is not an object"},
      {"[{" + good + "}]", "item 0 has no \"count\""},
      {"[{" + good + ", \"count\": 0, \"Rarity\": 1}]", "unknown key \"Rarity\""},
      {"[{" + good + ", \"count\": \"0\"}]", "\"count\" that is not a whole number"},
      {"[{" + good + ", \"count\": 1.5}]", "\"count\" that is not a whole number"},
      {"[{" + good + ", \"count\": 2147483648}]", "\"count\" that is not a whole number"},
      {"[{" + good + ", \"count\": -2147483649}]", "\"count\" that is not a whole number"},
      {"[{" + nullDescription + ", \"count\": 0}]", "\"description\" that is not a string"},
      {"[\"\xff\"]", "invalid JSON"},
      // A key written twice: the reader would keep the last one without a word.
      {"[{" + good + ", \"count\": 0}, {" + good + ", \"count\": 0, \"power\": 99}]",
       "item 1 has the key \"power\" twice"},
      {"[{" + good + ", \"count\": 0, \"count\": 0}]", "item 0 has the key \"count\" twice"},
  };
  for (const auto& [text, message] : cases) {
    // Starts with one item so that a cleared or partly filled list would show. In the case ending
    // in 7, item 0 is good and item 1 is not, so nothing may be handed over before the whole array
    // has been accepted.
    ItemList out = {test::item("kept")};
    std::string error;
    EXPECT_FALSE(ItemsFromJsonText(text, out, error)) << text;
    EXPECT_NE(error.find(message), std::string::npos) << "wanted '" << message << "', got '" << error << "'";
    EXPECT_EQ(out.size(), 1u) << "left unchanged";
  }
}

}  // namespace
