// furrow-inventory as a tool would use it: dump and write inventory files, with its exit codes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "equipment/item_catalog.h"
#include "equipment/item_json.h"
#include "equipment/serializer.h"
#include "platform/core/log.h"
#include "support/run_furrow.h"

namespace fs = std::filesystem;

namespace {

// Runs the inventory program on files in a fresh folder and checks its exit code, its output and
// what it leaves on disk. The round trip goes from JSON through the written file and back to JSON,
// with the game's own loader reading the file in between. The other test hands it damaged files,
// bad JSON and wrong arguments, for which it must return 2.
int inventory(std::vector<std::string> args, const fs::path& dir, const fs::path& input = {}) {
  return test::runProgram(FURROW_INVENTORY_BINARY, std::move(args), dir, input);
}

void writeText(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

TEST(InventoryTool, WritesWhatItDumpsAndTheGameReadsIt) {
  const fs::path dir = test::freshFolder("inventory-roundtrip");
  const fs::path file = dir / "InventoryOwnedFile.txt";
  ASSERT_EQ(inventory({"dump", file.string()}, dir), 0) << "a missing file is an empty list";
  EXPECT_EQ(test::slurp(dir / "stdout.txt"), "[]\n");

  const ItemList catalog = MakeItemCatalog();
  // The whole catalog is used, so the round trip covers each item the game can make from it.
  writeText(dir / "in.json", ItemsToJsonText(catalog));
  ASSERT_EQ(inventory({"write", file.string()}, dir, dir / "in.json"), 0) << test::slurp(dir / "stderr.txt");
  furrow::Log log;
  // Only the number of items is compared here; the dump below compares their contents as text.
  EXPECT_EQ(Serializer::Load(file, log).size(), catalog.size()) << "the game's loader reads it";
  ASSERT_EQ(inventory({"dump", file.string()}, dir), 0);
  EXPECT_EQ(test::slurp(dir / "stdout.txt"), ItemsToJsonText(catalog));
}

TEST(InventoryTool, RejectsDamagedFilesAndBadInput) {
  const fs::path dir = test::freshFolder("inventory-bad");
  writeText(dir / "foreign.txt", "not an inventory at all");
  EXPECT_EQ(inventory({"dump", (dir / "foreign.txt").string()}, dir), 2);
  EXPECT_FALSE(test::slurp(dir / "stderr.txt").empty());
  writeText(dir / "bad.json", R"([{"name": "Sword"}])");
  EXPECT_EQ(inventory({"write", (dir / "out.txt").string()}, dir, dir / "bad.json"), 2);
  EXPECT_FALSE(fs::exists(dir / "out.txt"));
  std::string twice = ItemsToJsonText({MakeItemCatalog().front()});
  // The extra key goes in front of the item's own, so the object holds two levels. A JSON parser
  // may silently keep just one of them, so the program has to look for repeats itself.
  twice.insert(twice.find("\"level\""), "\"level\": 40, ");
  writeText(dir / "twice.json", twice);
  EXPECT_EQ(inventory({"write", (dir / "out.txt").string()}, dir, dir / "twice.json"), 2);
  EXPECT_THAT(test::slurp(dir / "stderr.txt"), ::testing::HasSubstr("item 0 has the key \"level\" twice"));
  // The same output name serves both refusals, so a file left by either would show.
  EXPECT_FALSE(fs::exists(dir / "out.txt"));
  writeText(dir / "broken.json", "[{");
  EXPECT_EQ(inventory({"write", (dir / "out.txt").string()}, dir, dir / "broken.json"), 2);
  // An unknown command and a missing one end with the same code as bad data.
  EXPECT_EQ(inventory({"list", "x"}, dir), 2);
  EXPECT_EQ(inventory({}, dir), 2);
}

}  // namespace
