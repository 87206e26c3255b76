// Numbers no double can hold (1e400, -1e400, 400 digits) in every JSON the game reads: each reader
// reports an error it can show, as for any other bad JSON, instead of ending the process.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "equipment/item_json.h"
#include "platform/anim/animatable_property.h"
#include "platform/anim/animation_library.h"
#include "platform/audio/sound_definition.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/layer_matrix.h"
#include "support/run_furrow.h"

namespace {

// Feeds numbers beyond the range of a double to five JSON readers inside the test program, then to
// the inventory program as a whole. Each reader is wrapped in a function of one shape, so a single
// loop can try the 15 pairs of reader and number and ask the same two things: was it refused, and
// is there an error text. A thrown exception that a reader let out would fail the test too. The
// numbers are kept as text because a double could not carry them here either.
const std::vector<std::string> kHostileNumbers = {"1e400", "-1e400", std::string(400, '7')};

// Each reader is handed a document with the number where a number belongs; true when it refused it
// with an error, false when it accepted it.
struct Reader {
  const char* name;
  // The functions capture the test's locals by reference, so they must not outlive the test body
  // that holds them.
  std::function<bool(const std::string& number, std::string& error)> refuses;
};

TEST(HostileJson, EveryReaderRefusesNumbersBeyondADouble) {
  furrow::Log log;
  log.setConsoleLevel(furrow::LogLevel::Error);
  // An empty list joins to an empty string, which is how the loop below notices a reader that
  // refused without saying why.
  const auto joined = [](const std::vector<std::string>& errors) {
    std::string all;
    for (const auto& e : errors)
      all += e + "\n";
    return all;
  };
  const Reader readers[] = {
      {"a sound definition",
       [&](const std::string& n, std::string& error) {
         // The number is spliced in without quotes; quoted, it would be a string and be refused
         // for its type instead of its size.
         std::vector<std::string> errors;
         const bool refused = !furrow::parseSoundDefinition(
             "Sounds/Hit.json", "{\"kind\": \"SFX\", \"peak\": " + n + "}", errors);
         error = joined(errors);
         return refused;
       }},
      {"a template",
       [&](const std::string& n, std::string& error) {
         // A new engine for each call, so the errors looked up under the template's name can only
         // come from this document.
         furrow::Engine engine;
         engine.log().setConsoleLevel(furrow::LogLevel::Error);
         const std::string text = "{\"name\": \"Crate\", \"transform\": {\"position\": [" + n + ", 0, 0]}}";
         const bool refused = engine.templates().loadFromText("Props/Crate", text) == nullptr;
         error = joined(engine.templates().errors("Props/Crate"));
         return refused;
       }},
      {"an item list",
       [&](const std::string& n, std::string& error) {
         ItemList items;
         return !ItemsFromJsonText("[{\"name\": \"Sickle\", \"rarity\": " + n + "}]", items, error);
       }},
      {"the layer matrix",
       [&](const std::string& n, std::string& error) {
         std::vector<std::string> errors;
         const bool refused =
             !furrow::LayerMatrix::parse("{\"layers\": {\"Player\": " + n + "}}", "layers.json", errors);
         error = joined(errors);
         return refused;
       }},
      {"an animation clip",
       [&](const std::string& n, std::string& error) {
         furrow::AnimatablePropertyRegistry properties;
         // The library is new for each call as well, while the log is shared and outlives it.
         furrow::AnimationLibrary library(log, {}, properties);
         const bool refused = library.loadClipFromText("Clips/Spin", "{\"length\": " + n + "}") == nullptr;
         error = joined(library.errors("Clips/Spin"));
         return refused;
       }},
  };
  for (const Reader& r : readers) {
    for (const std::string& n : kHostileNumbers) {
      // The 400 digits are cut to 12 in the trace; the two short numbers fit whole.
      SCOPED_TRACE(std::string(r.name) + " with " + n.substr(0, 12));
      std::string error;
      EXPECT_TRUE(r.refuses(n, error));
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(HostileJson, TheInventoryToolSaysSoAndExitsWithTwo) {
  const std::filesystem::path dir = test::freshFolder("hostile-json");
  for (const std::string& n : kHostileNumbers) {
    SCOPED_TRACE(n.substr(0, 12));
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // program reads it. Here the bare number is the whole document.
    std::ofstream(dir / "in.json") << n << "\n";
    EXPECT_EQ(
        test::runProgram(FURROW_INVENTORY_BINARY, {"write", (dir / "out").string()}, dir, dir / "in.json"),
        2);
    EXPECT_NE(test::slurp(dir / "stderr.txt").find("invalid JSON"), std::string::npos)
        << test::slurp(dir / "stderr.txt");
    // Refused input must leave no output file, so a bad edit cannot replace an inventory.
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
  }
}

}  // namespace
