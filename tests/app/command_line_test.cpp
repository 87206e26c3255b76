// The furrow executable as tools use it: options, exit codes, and the state dump of a headless run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "support/run_furrow.h"

namespace fs = std::filesystem;

namespace {

using test::freshFolder;
using test::runFurrow;
using test::slurp;

// Searches entities and their components in dump order and returns the fields of the first
// component whose type matches. The pointer leads into the dump itself, so the dump has to outlive
// it; callers keep it in a named local. The const subscripts do not insert missing keys, so
// entities, components, type and fields must be present.
const nlohmann::json* componentOf(const nlohmann::json& dump, const std::string& type) {
  for (const auto& e : dump["entities"])
    for (const auto& c : e["components"])
      if (c["type"] == type) return &c["fields"];
  // Null tells a missing component apart from one with wrong values, so the tests assert on it
  // before they dereference the result.
  return nullptr;
}

// Drives parseCommandLine directly, without starting the executable: accepted lines first, with
// the values and defaults they leave, then a table of rejected lines with a fragment of the
// message expected for each.
TEST(CommandLine, ParsesOptionsAndRejectsBadOnes) {
  std::string error;
  auto cl = parseCommandLine({"--headless", "--frames", "5", "--seed", "7", "--data-dir", "D", "--scene",
                              "menu", "--dump-state", "s.json", "--log-file", "l.txt"},
                             error);
  // The assertion stops the test here on a failed parse, because the lines below dereference the
  // result; the parser's message is printed as the reason.
  ASSERT_TRUE(cl) << error;
  EXPECT_TRUE(cl->headless);
  EXPECT_EQ(*cl->frames, 5);
  EXPECT_EQ(*cl->seed, 7u);
  EXPECT_EQ(*cl->dataDir, "D");
  EXPECT_EQ(cl->scene, "menu");
  EXPECT_EQ(*cl->dumpState, "s.json");
  EXPECT_EQ(*cl->logFile, "l.txt");
  // Options that were not given stay false or empty, which lets later code tell "not asked" from a
  // real value.
  EXPECT_FALSE(cl->autoplay);
  EXPECT_FALSE(cl->chapter);
  EXPECT_FALSE(cl->report);

  // 5 is the highest chapter accepted; the table below rejects 0 and 6. The battle scene has to be
  // named too, since --chapter is refused without it.
  cl = parseCommandLine({"--autoplay", "--chapter", "5", "--scene", "battle", "--report", "r.json"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_TRUE(cl->autoplay);
  EXPECT_EQ(*cl->chapter, 5);
  EXPECT_EQ(*cl->report, "r.json");
  EXPECT_EQ(cl->runs, 1) << "one run unless asked";
  EXPECT_EQ(cl->revive, CommandLine::Revive::None) << "revives are declined unless asked";
  EXPECT_TRUE(cl->pets.empty()) << "the profile's own pets unless asked";
  cl = parseCommandLine({"--scene", "battle", "--pets", "crow,dog"}, error);
  ASSERT_TRUE(cl) << error;
  // The comma list keeps the order in which it was typed: crow stays ahead of dog.
  EXPECT_EQ(cl->pets, (std::vector<std::string>{"crow", "dog"}));
  EXPECT_EQ(parseCommandLine({"--scene", "battle", "--pets", "cat"}, error)->pets, std::vector<std::string>{"cat"});
  // Only the comma separates names, so the space inside "Three Way" stays part of the second
  // ability.
  cl = parseCommandLine({"--scene", "battle", "--abilities", "Clone,Three Way"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->abilities, (std::vector<std::string>{"Clone", "Three Way"}));
  EXPECT_FALSE(cl->loadout) << "the profile's loadout unless asked";
  cl = parseCommandLine({"--scene", "battle", "--loadout", "400,2000"}, error);
  // Both the parse and the optional loadout are checked before its two numbers are read:
  // "400,2000" gives power 400 and health 2000.
  ASSERT_TRUE(cl && cl->loadout) << error;
  EXPECT_EQ(cl->loadout->power, 400);
  EXPECT_EQ(cl->loadout->health, 2000);
  cl = parseCommandLine({"--scene", "battle", "--chapter", "3", "--stage", "40"}, error);
  ASSERT_TRUE(cl && cl->stage) << error;
  EXPECT_EQ(*cl->stage, 40);

  // The result at this point comes from the --stage line above, which named neither option, so
  // both must still be unset.
  EXPECT_FALSE(cl->msaa) << "the renderer decides unless asked";
  EXPECT_FALSE(cl->frameStats);
  // 0 is a real answer here and must not be confused with an absent option: msaa then holds 0
  // instead of being empty. The table below refuses 3 and 8.
  for (int samples : {0, 2, 4}) {
    cl = parseCommandLine({"--msaa", std::to_string(samples), "--frame-stats", "f.txt"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(*cl->msaa, samples);
    EXPECT_EQ(*cl->frameStats, "f.txt");
  }

  // --runs and --revive are accepted only together with --autoplay, so it has to be on this line.
  cl = parseCommandLine({"--autoplay", "--runs", "3", "--revive", "video"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->runs, 3);
  EXPECT_EQ(cl->revive, CommandLine::Revive::Video);
  // Round trip: parsing a name and turning the value back into text must give the same spelling.
  // EXPECT_STREQ compares the characters, where EXPECT_EQ would compare pointers.
  for (const char* name : {"none", "any", "video", "crystals", "harvest"}) {
    const auto r = parseRevive(name);
    ASSERT_TRUE(r) << name;
    EXPECT_STREQ(reviveName(*r), name);
  }

  cl = parseCommandLine({"--debug-crash-at-frame", "30", "--debug-crash-kind", "exception"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->debugCrashAtFrame, 30);
  EXPECT_EQ(cl->debugCrashKind, DebugCrash::Exception);
  // With a frame but no kind, the crash kind falls back to Segv. The reverse, a kind without a
  // frame, is an error in the table below.
  EXPECT_EQ(parseCommandLine({"--debug-crash-at-frame", "1"}, error)->debugCrashKind, DebugCrash::Segv);
  EXPECT_FALSE(parseCommandLine({}, error)->debugCrashAtFrame) << "no crash unless asked";

  // The message is a fragment, not the whole text, so a row can pin down just the part that
  // matters, such as the quoted bad value.
  struct Bad {
    std::vector<std::string> args;
    const char* message;
  };
  // Rows probe three things: values just outside a range (runs 0 and 1001 for 1 to 1000, stage 0
  // and 51 for 1 to 50), options lacking their value, and valid values given without the option
  // they depend on. For example "--chapter 2" fails only because no battle scene is named. A
  // trailing comma, as in "dog,", counts as a bad name.
  for (const Bad& b :
       {Bad{{"--frames"}, "--frames needs a value"}, Bad{{"--frames", "0"}, "at least 1"},
        Bad{{"--frames", "5x"}, "not '5x'"}, Bad{{"--seed", "-3"}, "--seed needs"},
        Bad{{"--wat"}, "unknown option '--wat'"}, Bad{{"--scene", ""}, "--scene needs a value"},
        Bad{{"--scene", "battle", "--chapter", "0"}, "chapter number from 1 to 5, not '0'"},
        Bad{{"--scene", "battle", "--chapter", "6"}, "not '6'"},
        Bad{{"--scene", "battle", "--chapter", "two"}, "not 'two'"},
        Bad{{"--scene", "battle", "--chapter"}, "--chapter needs a value"},
        Bad{{"--chapter", "2"}, "--chapter goes with --scene battle"},
        Bad{{"--scene", "battle", "--loadout", "400"}, "two whole numbers from 1 to 1000000 joined by a comma"},
        Bad{{"--scene", "battle", "--loadout", "0,2000"}, "not '0,2000'"},
        Bad{{"--scene", "battle", "--loadout", "400,x"}, "not '400,x'"},
        Bad{{"--scene", "battle", "--loadout", "400,2000000"}, "not '400,2000000'"},
        Bad{{"--loadout", "400,2000"}, "--loadout goes with --scene battle"},
        Bad{{"--scene", "battle", "--stage", "0"}, "a room number from 1 to 50, not '0'"},
        Bad{{"--scene", "battle", "--stage", "51"}, "not '51'"},
        Bad{{"--stage", "30"}, "--stage goes with --scene battle"},
        Bad{{"--scene", "menu", "--chapter", "2"}, "--chapter goes with --scene battle"},
        Bad{{"--scene", "battle", "--pets", "dog,horse"}, "one or two of dog, cat, crow"},
        Bad{{"--scene", "battle", "--pets", "dog,"}, "not 'dog,'"},
        Bad{{"--scene", "battle", "--pets", "dog,cat,crow"}, "at most two pets"},
        Bad{{"--pets", "dog"}, "--pets goes with --scene battle"},
        Bad{{"--scene", "battle", "--abilities", "Clone,Flying"}, "names of abilities separated by commas"},
        Bad{{"--scene", "battle", "--abilities", "Heal"}, "not 'Heal'"},
        Bad{{"--abilities", "Clone"}, "--abilities goes with --scene battle"},
        Bad{{"--report"}, "--report needs a value"},
        Bad{{"--autoplay", "--runs", "0"}, "--runs needs a number of runs from 1 to 1000, not '0'"},
        Bad{{"--autoplay", "--runs", "-2"}, "not '-2'"}, Bad{{"--autoplay", "--runs", "two"}, "not 'two'"},
        Bad{{"--autoplay", "--runs", "1001"}, "not '1001'"}, Bad{{"--autoplay", "--runs"}, "--runs needs a value"},
        Bad{{"--runs", "2"}, "--runs goes with --autoplay"},
        Bad{{"--autoplay", "--revive", "maybe"}, "--revive needs one of none, any, video, crystals, harvest"},
        Bad{{"--autoplay", "--revive"}, "--revive needs a value"},
        Bad{{"--revive", "any"}, "--revive goes with --autoplay"},
        Bad{{"--autoplay", "--meta", "some"}, "--meta needs one of none, all, not 'some'"},
        Bad{{"--meta", "all"}, "--meta goes with --autoplay"},
        Bad{{"--store-sandbox", "maybe"}, "--store-sandbox needs one of complete, cancel, fail"},
        Bad{{"--input-script"}, "--input-script needs a value"}, Bad{{"--record"}, "--record needs a value"},
        Bad{{"--replay", "r.json", "--autoplay"}, "it does not go with --autoplay"},
        Bad{{"--replay", "r.json", "--input-script", "s.json"}, "it does not go with --input-script"},
        Bad{{"--debug-crash-at-frame", "0"}, "--debug-crash-at-frame needs a frame number of at least 1, not '0'"},
        Bad{{"--debug-crash-at-frame", "3", "--debug-crash-kind", "hang"},
            "--debug-crash-kind needs one of segv, abort, exception, not 'hang'"},
        Bad{{"--debug-crash-kind", "abort"}, "--debug-crash-kind goes with --debug-crash-at-frame N"},
        Bad{{"--msaa", "3"}, "--msaa needs 0, 2 or 4 samples per pixel, not '3'"},
        Bad{{"--msaa", "8"}, "not '8'"}, Bad{{"--msaa", "four"}, "not 'four'"},
        Bad{{"--msaa"}, "--msaa needs a value"}, Bad{{"--frame-stats"}, "--frame-stats needs a value"}}) {
    // The error string is carried over from row to row, so each rejected parse has to write its
    // own message to satisfy the next check.
    EXPECT_FALSE(parseCommandLine(b.args, error));
    EXPECT_THAT(error, ::testing::HasSubstr(b.message));
  }
}

// Fixes the exit codes that calling tools depend on: 2 for arguments that do not parse, 0 for
// help, and 1 when the arguments are well formed but the run cannot go ahead.
TEST(Furrow, BadArgumentsExitWithTwoAndHelpListsEveryOption) {
  const fs::path dir = freshFolder("args");
  // These runs share one folder, so stderr.txt is read before the next run starts.
  EXPECT_EQ(runFurrow({"--frames", "many"}, dir), 2);
  EXPECT_THAT(slurp(dir / "stderr.txt"), ::testing::HasSubstr("--frames needs a whole number"));
  EXPECT_EQ(runFurrow({"--scene", "battle", "--chapter", "9"}, dir), 2);
  EXPECT_THAT(slurp(dir / "stderr.txt"), ::testing::HasSubstr("--chapter needs a chapter number"));
  EXPECT_EQ(runFurrow({"--headless", "--autoplay", "--runs", "0"}, dir), 2);
  EXPECT_THAT(slurp(dir / "stderr.txt"), ::testing::HasSubstr("--runs needs a number of runs"));
  EXPECT_EQ(runFurrow({"--help"}, dir), 0);
  const std::string help = slurp(dir / "stdout.txt");
  // The list is kept by hand: a new option is checked against the help text only once its name is
  // added here.
  for (const char* option :
       {"--headless", "--frames", "--seed", "--data-dir", "--scene", "--dump-state", "--log-file",
        "--chapter", "--pets", "--abilities", "--autoplay", "--runs", "--revive", "--report", "--input-script", "--record", "--replay",
        "--msaa", "--frame-stats"})
    EXPECT_THAT(help, ::testing::HasSubstr(option));
  EXPECT_THAT(help, ::testing::Not(::testing::HasSubstr("--debug-crash"))) << "a developer's switch, not a player's";
  // The parser takes any non-empty scene name; an unknown one fails later, when the run looks for
  // it, hence exit code 1 and not 2.
  EXPECT_EQ(runFurrow({"--headless", "--frames", "1", "--scene", "no-such-scene", "--data-dir",
                       (dir / "d").string()},
                      dir),
            1);
}

// Output paths are checked before play starts, so a long run cannot end with its results lost. The
// cases show the early stop, and the last run shows that good paths still get written.
TEST(Furrow, AReportOrDumpThatCannotBeWrittenStopsTheGameBeforeItPlays) {
  const fs::path dir = freshFolder("outputs");
  fs::create_directories(dir / "folder");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // first run.
  std::ofstream(dir / "kept.json") << "an earlier report\n";
  // The parent folder is never created, which is what makes this path unwritable.
  const std::string missing = (dir / "no-such-folder" / "out.json").string();
  const std::string kept = (dir / "kept.json").string();
  struct Case {
    std::vector<std::string> outputs;
    std::string named;
  };
  // The third case names an existing folder, which cannot be opened as a file. The fourth pairs a
  // writable report with an unwritable dump, so the report path is checked without the game ever
  // writing a report to it.
  const Case cases[] = {
      {{"--report", missing}, "cannot write the report to " + missing},
      {{"--dump-state", missing}, "cannot write the state dump to " + missing},
      {{"--dump-state", (dir / "folder").string()}, "cannot write the state dump to " + (dir / "folder").string()},
      {{"--report", kept, "--dump-state", missing}, "cannot write the state dump to " + missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    // Clears the data folder before each case, so that finding none afterwards is proof about this
    // run alone.
    fs::remove_all(dir / "D");
    std::vector<std::string> args = {"--headless", "--frames", "2000", "--data-dir", (dir / "D").string()};
    args.insert(args.end(), c.outputs.begin(), c.outputs.end());
    EXPECT_EQ(runFurrow(args, dir), 1);
    EXPECT_THAT(slurp(dir / "stderr.txt"), ::testing::HasSubstr(c.named));
    EXPECT_FALSE(fs::exists(dir / "D")) << "nothing was played: not even the data folder was made";
  }
  // An opening mode that truncates would pass the writability check but empty this file, and this
  // comparison would catch it.
  EXPECT_EQ(slurp(dir / "kept.json"), "an earlier report\n") << "the check leaves a file there as it was";

  // Paths that can be written pass the check, and the run writes them at its end.
  ASSERT_EQ(runFurrow({"--headless", "--frames", "2", "--data-dir", (dir / "D").string(), "--report", kept,
                       "--dump-state", (dir / "s.json").string()},
                      dir),
            0)
      << slurp(dir / "stderr.txt");
  EXPECT_TRUE(fs::exists(dir / "s.json"));
  EXPECT_NE(slurp(dir / "kept.json"), "an earlier report\n") << "the report itself replaces it at the end";
}

// Starts from a data folder that does not exist yet, so what the dump shows comes from the
// built-in defaults and not from stored keys.
TEST(Furrow, HeadlessDumpShowsTheProfileDefaultsOnAnEmptyDataFolder) {
  const fs::path dir = freshFolder("defaults");
  ASSERT_EQ(runFurrow({"--headless", "--frames", "5", "--seed", "1", "--data-dir", (dir / "D").string(),
                       "--dump-state", (dir / "s.json").string(), "--log-file", (dir / "log.txt").string()},
                      dir),
            0)
      << slurp(dir / "stderr.txt");
  const auto dump = nlohmann::json::parse(slurp(dir / "s.json"));
  // The frame number equals the --frames value, so the dump reflects the state after the last
  // requested frame.
  EXPECT_EQ(dump["frame"], 5);
  EXPECT_EQ(dump["timeScale"], 1.0);
  EXPECT_EQ(dump["scene"]["index"], 2)
      << "a first launch goes from the bootstrap scene into the tutorial run";
  EXPECT_EQ(dump["scene"]["name"], "battle");
  const auto* pa = componentOf(dump, "PlayerAttributes");
  ASSERT_NE(pa, nullptr);
  EXPECT_EQ((*pa)["playerLevel"], 1);
  EXPECT_EQ((*pa)["nextLevelExp"], 100.0);
  EXPECT_EQ((*pa)["upgradeCost"], 500);
  // 0.2 has no exact binary form, so the value is narrowed back to float and compared with a
  // tolerance of a few units in the last place.
  EXPECT_FLOAT_EQ((*pa)["criticalRateMultiplier"].get<float>(), 0.2f);
  EXPECT_EQ((*pa)["chapterCleared"].size(), 5u);
  EXPECT_TRUE(fs::exists(dir / "D" / "prefs.sqlite3"));
  EXPECT_THAT(slurp(dir / "log.txt"), ::testing::HasSubstr("data folder"));
}

// Writes the preferences database by hand before the first launch, then checks how stored keys of
// each type reach PlayerAttributes.
TEST(Furrow, KeysWrittenIntoTheStoreBeforehandShowInTheDump) {
  const fs::path dir = freshFolder("seeded");
  // SQLite creates a missing database file but not a missing folder, so the folder must be made
  // first.
  fs::create_directories(dir / "D");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "D" / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
  // The value column has no declared type, so integers, floats and text are kept as inserted, and
  // the type column names the kind. HarvestPoints is deliberately stored as a string to test a
  // mismatch.
  sqlite3_exec(db,
               "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN "
               "('int','float','string')), value);"
               "INSERT INTO prefs VALUES('Crystals','int',1234),('PlayerLevel','int',9),"
               "('CoinUp','int',7),('Chapter2Unlock','int',1),('CriticalDmg','float',2.25),"
               "('HarvestPoints','string','lots'),('FirstTime','int',1);",
               nullptr, nullptr, nullptr);
  // Closing the connection first leaves the file free for the game, which opens it from its own
  // process.
  sqlite3_close(db);
  ASSERT_EQ(runFurrow({"--headless", "--frames", "5", "--data-dir", (dir / "D").string(), "--dump-state",
                       (dir / "s.json").string()},
                      dir),
            0);
  const auto dump = nlohmann::json::parse(slurp(dir / "s.json"));
  const auto* pa = componentOf(dump, "PlayerAttributes");
  ASSERT_NE(pa, nullptr);
  EXPECT_EQ((*pa)["crystals"], 1234);
  EXPECT_EQ((*pa)["playerLevel"], 9);
  // The store holds 7, not 1: a non-zero integer reads as true.
  EXPECT_EQ((*pa)["coinUp"], true);
  // The list counts from zero, so Chapter2Unlock sets the entry at index 1.
  EXPECT_EQ((*pa)["chapterCleared"][1], true);
  // 2.25 is exact in binary, so plain equality works here, unlike for 0.2.
  EXPECT_EQ((*pa)["criticalDamageMultiplier"], 2.25);
  EXPECT_EQ((*pa)["harvestPoints"], 0) << "a value of another type reads as the default";
  EXPECT_EQ(dump["scene"]["name"], "menu") << "the tutorial was played before";
}

// Naming a scene skips the usual route to it but not the shell: the components that it provides
// must already be in the dump. A second run on the same data folder then shows that the chapter
// choice was not kept.
TEST(Furrow, TheBattleSceneStartsAfterTheShellWithTheChapterAsked) {
  const fs::path dir = freshFolder("battle-start");
  fs::create_directories(dir / "D");
  ASSERT_EQ(runFurrow({"--headless", "--frames", "5", "--scene", "battle", "--chapter", "3", "--data-dir",
                       (dir / "D").string(), "--dump-state", (dir / "s.json").string()},
                      dir),
            0)
      << slurp(dir / "stderr.txt");
  const auto dump = nlohmann::json::parse(slurp(dir / "s.json"));
  EXPECT_EQ(dump["scene"]["name"], "battle");
  const auto* pa = componentOf(dump, "PlayerAttributes");
  ASSERT_NE(pa, nullptr) << "the shell came first";
  // PlayerAttributes counts chapters from zero, so --chapter 3 appears as 2, while LevelScript
  // below reports it as 3.
  EXPECT_EQ((*pa)["chapterEntered"], 2);
  for (const char* shell : {"AudioManager", "ItemDatabase", "FadeControlScript"})
    EXPECT_NE(componentOf(dump, shell), nullptr) << shell;
  const auto* ls = componentOf(dump, "LevelScript");
  ASSERT_NE(ls, nullptr);
  EXPECT_EQ((*ls)["chapter"], 3);
  EXPECT_EQ((*ls)["maxStage"], 40);

  // Without --chapter the profile's own choice counts; the menu, too, comes after the shell.
  ASSERT_EQ(runFurrow({"--headless", "--frames", "3", "--scene", "menu", "--data-dir", (dir / "D").string(),
                       "--dump-state", (dir / "m.json").string()},
                      dir),
            0);
  // This run used the same data folder as the battle run, so a stored chapter would show up here
  // as 2.
  const auto menu = nlohmann::json::parse(slurp(dir / "m.json"));
  EXPECT_EQ(menu["scene"]["name"], "menu");
  ASSERT_NE(componentOf(menu, "PlayerAttributes"), nullptr);
  EXPECT_EQ((*componentOf(menu, "PlayerAttributes"))["chapterEntered"], 0) << "--chapter is not stored";
}

}  // namespace

namespace {

// Covers the two sound options, which work without a scene or data folder being named, and keeps
// to the same exit codes: 1 for an unknown sound, 2 for a missing --out.
TEST(Furrow, SoundToolsListTheTableAndRenderAClip) {
  const fs::path dir = freshFolder("sounds");
  ASSERT_EQ(runFurrow({"--list-sounds"}, dir), 0) << slurp(dir / "stderr.txt");
  const std::string table = slurp(dir / "stdout.txt");
  for (const char* name : {"Button", "CoinPickUp", "GateOpen", "PlayerWalk", "ThemeMusic"})
    EXPECT_THAT(table, ::testing::HasSubstr(name));
  ASSERT_EQ(runFurrow({"--render-sound", "GateOpen", "--out", (dir / "gate.wav").string()}, dir), 0);
  // A plain WAV header takes 44 bytes, so a size above 1000 means that samples were written too.
  EXPECT_GT(fs::file_size(dir / "gate.wav"), 1000u);
  // Every WAV file opens with the four characters RIFF, so this confirms the container format
  // without decoding the sound.
  EXPECT_EQ(slurp(dir / "gate.wav").substr(0, 4), "RIFF");
  EXPECT_EQ(runFurrow({"--render-sound", "NoSuchSound", "--out", (dir / "x.wav").string()}, dir), 1);
  EXPECT_EQ(runFurrow({"--render-sound", "GateOpen"}, dir), 2) << "--out is needed";
}

}  // namespace
