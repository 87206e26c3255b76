// Input recordings (furrow --record, --replay): the file keeps every event and frame length exactly, a
// recorded battle of the built-in player replays to the same report, and files the game cannot play
// are refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "app/input_recording.h"
#include "support/run_furrow.h"

namespace fs = std::filesystem;

namespace {

using ::testing::HasSubstr;
using test::freshFolder;
using test::runFurrow;
using test::slurp;
using Kind = furrow::InputEvent::Kind;

// Tests input recordings first as data and then through the whole game. A recording built by hand
// goes to JSON and back and is polled frame by frame; a battle played by the built-in player is
// recorded, replayed and compared by report; and damaged copies of a good recording must be
// refused with code 2. The game runs talk to the tests through files in a fresh folder, so each
// recording must be written by one run before the next can read it.
void writeFile(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

/// A report without its wall-clock time.
nlohmann::json runsOf(const fs::path& report) {
  // The wall-clock time differs from run to run even when the battle is the same, so it has to go
  // before two reports are compared.
  auto j = nlohmann::json::parse(slurp(report));
  j.erase("wallSeconds");
  return j;
}

TEST(Recording, TheFileKeepsEveryEventAndFrameLengthExactly) {
  Recording r;
  r.version = "9.9.9";
  // The largest 64-bit value, which neither a signed integer nor a double can hold exactly, so a
  // detour through either would show.
  r.seed = 18446744073709551615ull;
  r.scene = "battle";
  r.chapter = 2;
  r.width = 360;
  r.height = 640;
  // Four frames make three runs: two of 1/45, one of 0.0171234, one of 1/45. The last cannot join
  // the first, because the order of frames would be lost.
  for (float dt : {1.f / 45.f, 1.f / 45.f, 0.0171234f, 1.f / 45.f})
    r.addFrame(dt);
  // Values such as 1/3 and 200.3 have no exact binary form, so writing them with too few digits
  // would change them. Frame 1 has two events, whose order must survive, and frame 2 has none.
  r.events = {{0, {Kind::PointerDown, 0, {100.125f, 200.3f}, furrow::Key::Unknown}},
              {1, {Kind::PointerMove, 1, {1.f / 3.f, 7.77f}, furrow::Key::Unknown}},
              {1, {Kind::PointerUp, 1, {1.f / 3.f, 7.77f}, furrow::Key::Unknown}},
              {3, {Kind::KeyDown, 0, {0.f, 0.f}, furrow::Key::Escape}},
              {3, {Kind::KeyUp, 0, {0.f, 0.f}, furrow::Key::F11}}};
  EXPECT_EQ(r.frameTimes.size(), 3u) << "equal frames in a row are kept as one run";

  std::string error;
  const auto back = parseRecording(r.toJson(), "9.9.9", error);
  ASSERT_TRUE(back) << error << "\n" << r.toJson();
  EXPECT_EQ(back->seed, r.seed);
  EXPECT_EQ(back->scene, "battle");
  EXPECT_EQ(back->chapter, 2);
  EXPECT_EQ(back->width, 360);
  EXPECT_EQ(back->height, 640);
  // Frames are counted here, not runs of equal length.
  EXPECT_EQ(back->frames, 4);
  for (long long f = 0; f < 4; ++f)
    EXPECT_EQ(back->frameTime(f), r.frameTime(f)) << "frame " << f << " to the bit";
  EXPECT_FALSE(back->frameTime(4)) << "past the recording";
  ASSERT_EQ(back->events.size(), r.events.size());
  for (std::size_t i = 0; i < r.events.size(); ++i) {
    const auto& a = r.events[i];
    const auto& b = back->events[i];
    EXPECT_EQ(b.frame, a.frame);
    EXPECT_EQ(b.event.kind, a.event.kind);
    EXPECT_EQ(b.event.pointer, a.event.pointer);
    EXPECT_EQ(b.event.position, a.event.position) << "event " << i << " to the bit";
    EXPECT_EQ(b.event.key, a.event.key);
  }

  // The events poll back at their frames, as the input layer reads them.
  ReplayInput replay(*back);
  std::vector<std::size_t> perFrame;
  // Each poll stands for one frame, so it must be called once a frame even when nothing happens;
  // frame 2 returns no events and still moves the replay on.
  for (int f = 0; f < 4; ++f) {
    std::vector<furrow::InputEvent> out;
    replay.poll(out);
    perFrame.push_back(out.size());
  }
  EXPECT_THAT(perFrame, ::testing::ElementsAre(1u, 2u, 0u, 2u));
}

TEST(Replay, ARecordedBattleOfTheBuiltInPlayerReplaysToTheSameReport) {
  const fs::path dir = freshFolder("replay-battle");
  // Each run gets its own empty data folder, so nothing the first battle saves can change the
  // second.
  fs::create_directories(dir / "first");
  fs::create_directories(dir / "again");
  ASSERT_EQ(runFurrow({"--headless", "--autoplay", "--scene", "battle", "--chapter", "1", "--seed", "7", "--frames",
                       "3000", "--pets", "crow", "--abilities", "Clone", "--data-dir", (dir / "first").string(),
                       "--record", (dir / "rec.json").string(), "--report", (dir / "first.json").string()},
                      dir),
            0)
      << slurp(dir / "stderr.txt");
  // The recording must carry whatever shaped the battle, as the replay below is given none of it
  // on the command line.
  const auto rec = nlohmann::json::parse(slurp(dir / "rec.json"));
  EXPECT_EQ(rec["version"], gameVersion());
  EXPECT_EQ(rec["seed"], 7);
  EXPECT_EQ(rec["frames"], 3000);
  EXPECT_GT(rec["events"].size(), 20u) << "the built-in player's hands are recorded";
  EXPECT_EQ(rec["pets"], nlohmann::json::array({"crow"}));
  EXPECT_EQ(rec["abilities"], nlohmann::json::array({"Clone"}));

  // No --autoplay, no seed, scene, chapter, pets or abilities: the recording's, on a copy of the same
  // (empty) folder.
  ASSERT_EQ(runFurrow({"--headless", "--replay", (dir / "rec.json").string(), "--data-dir", (dir / "again").string(),
                       "--report", (dir / "again.json").string()},
                      dir),
            0)
      << slurp(dir / "stderr.txt");
  const auto first = runsOf(dir / "first.json");
  // Exactly one run, which also makes the index 0 below valid.
  ASSERT_EQ(first["runs"].size(), 1u);
  // Standing still throws by itself: only rooms walked through show that the hands were replayed.
  EXPECT_GE(first["runs"][0]["stageReached"].get<int>(), 2) << "gates walked through: " << first.dump();
  EXPECT_GT(first["runs"][0]["killsBy"]["pet1"].get<int>(), 0) << "the crow came: " << first.dump();
  // The whole reports are compared, so any difference in the battle that reaches the report fails
  // here.
  EXPECT_EQ(runsOf(dir / "again.json"), first);
  EXPECT_THAT(slurp(dir / "stderr.txt"), ::testing::Not(HasSubstr("warning")));
}

TEST(Replay, RefusesFilesItCannotPlayAndWarnsWhenTheSeedDiffers) {
  const fs::path dir = freshFolder("replay-refused");
  ASSERT_EQ(runFurrow({"--headless", "--scene", "battle", "--seed", "4", "--frames", "20", "--data-dir",
                       (dir / "d").string(), "--record", (dir / "rec.json").string()},
                      dir),
            0)
      << slurp(dir / "stderr.txt");
  const auto good = nlohmann::json::parse(slurp(dir / "rec.json"));
  // Each call copies the good recording and replaces one field, so a refusal can only be due to
  // that field.
  auto changed = [&](const char* key, const nlohmann::json& value) {
    auto j = good;
    j[key] = value;
    return j.dump();
  };
  struct Bad {
    std::string text;
    const char* message;
  };
  // The good file has 20 frames. An event at frame 99 lies outside them, and a header that claims
  // 21 disagrees with the frame lengths, which add up to 20.
  for (const Bad& b : {Bad{changed("version", "0.0.0-elsewhere"),
                           "recorded by furrow 0.0.0-elsewhere, this is furrow " FURROW_VERSION},
                       Bad{changed("format", 2), "recording format 2"},
                       Bad{R"({"runs": []})", "not a furrow input recording"}, Bad{"{\"recording\":", "not JSON"},
                       Bad{changed("events", nlohmann::json::parse(R"([[3, "hover", 0, 1, 2]])")), "an event is"},
                       Bad{changed("events", nlohmann::json::parse(R"([[99, "down", 0, 1, 2]])")),
                           "outside the 20 frames"},
                       Bad{changed("events", nlohmann::json::parse(R"([[3, "keydown", "Esc"]])")), "a key event is"},
                       Bad{changed("frames", 21), "cover 20 frames, not the 21"},
                       Bad{changed("seed", "seven"), "the header needs"}}) {
    // The same file is overwritten for each case, and the error must name it.
    writeFile(dir / "bad.json", b.text);
    EXPECT_EQ(runFurrow({"--headless", "--replay", (dir / "bad.json").string(), "--data-dir", (dir / "d").string()},
                        dir),
              2)
        << b.text;
    const std::string err = slurp(dir / "stderr.txt");
    EXPECT_THAT(err, HasSubstr("replay " + (dir / "bad.json").string())) << b.text;
    EXPECT_THAT(err, HasSubstr(b.message)) << b.text;
  }

  // Another seed than the recorded one is a warning and not a refusal: the run still ends with 0.
  // No frame count is given, so the 20 frames in the dump come from the recording.
  EXPECT_EQ(runFurrow({"--headless", "--replay", (dir / "rec.json").string(), "--seed", "5", "--data-dir",
                       (dir / "d").string(), "--dump-state", (dir / "s.json").string()},
                      dir),
            0);
  EXPECT_THAT(slurp(dir / "stderr.txt"), HasSubstr("--replay with --seed 5, recorded with 4"));
  EXPECT_EQ(nlohmann::json::parse(slurp(dir / "s.json"))["frame"], 20) << "as many frames as recorded";
}

}  // namespace
