// The prototypes scene (`furrow --scene prototypes`): headless, a tour of every room by key and by tap
// runs without a warning or an error, each room is built with its behaviours, and the grid is drawn.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/run_furrow.h"

namespace {

using nlohmann::json;

/// How many active entities named `name` a dump holds under `prefix`.
int CountUnder(const json& dump, const std::string& prefix, const std::string& name) {
  int n = 0;
  for (const auto& e : dump["entities"]) {
    const std::string path = e["path"];
    if (path.rfind(prefix, 0) == 0 && e["name"] == name && e["active"] == true) ++n;
  }
  return n;
}

TEST(PrototypesScene, ATourOfEveryRoomRunsCleanAndBuildsEachRoom) {
  const auto dir = test::freshFolder("prototypes");
  // Twelve rooms, 1.5 s each, by key and by tap; then back one room, and on past the last to the first.
  const char* rooms[] = {"SightBossRoom", "SightBossEnragedRoom", "PumpkinRoom", "ShooterRoom",
                         "PatrollerRoom", "GolemRoom",            "SlowPatchRoom", "WandererRoom",
                         "BroomRoom",     "TreeBossRoom",         "GridRoom",      "LevelManagerRoom"};
  json steps = json::array();
  for (int i = 0; i < 12; ++i) {
    steps.push_back({{"wait", 1.5}});
    steps.push_back({{"dump", (dir / ("room" + std::to_string(i) + ".json")).string()}});
    if (i % 2 == 0)
      steps.push_back({{"key", "N"}});
    else
      steps.push_back({{"tap", "Canvas/NextRoom"}});
  }
  steps.push_back({{"key", "B"}});
  steps.push_back({{"wait", 0.5}});
  steps.push_back({{"dump", (dir / "back.json").string()}});
  std::ofstream(dir / "tour.json") << steps.dump();

  ASSERT_EQ(test::runFurrow({"--headless", "--scene", "prototypes", "--seed", "3", "--data-dir",
                             (dir / "data").string(), "--input-script", (dir / "tour.json").string()},
                            dir),
            0)
      << test::slurp(dir / "stderr.txt");
  const std::string log = test::slurp(dir / "stdout.txt") + test::slurp(dir / "stderr.txt");
  EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr("[warning]")));
  EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr("[error]")));

  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(rooms[i]);
    const json dump = json::parse(test::slurp(dir / ("room" + std::to_string(i) + ".json")));
    EXPECT_EQ(CountUnder(dump, "", rooms[i]), 1) << "the room stands, alone";
    for (int j = 0; j < 12; ++j) {
      if (j != i) {
        EXPECT_EQ(CountUnder(dump, "", rooms[j]), 0);
      }
    }
  }
  const json sightBoss = json::parse(test::slurp(dir / "room0.json"));
  EXPECT_EQ(CountUnder(sightBoss, "SightBossRoom", "boss"), 1);
  EXPECT_GE(CountUnder(sightBoss, "", "StraightProjectile"), 7) << "its first volley is out";
  const json grid = json::parse(test::slurp(dir / "room10.json"));
  EXPECT_EQ(CountUnder(grid, "GridRoom/Grid/GridOverlay", "Cell"), 16 * 24) << "one marker a cell";
  const json pumpkinAfter = json::parse(test::slurp(dir / "room3.json"));
  EXPECT_EQ(CountUnder(pumpkinAfter, "", "ReflectingProjectile"), 0) << "the pumpkin's seeds went with its room";
  const json back = json::parse(test::slurp(dir / "back.json"));
  EXPECT_EQ(CountUnder(back, "", "LevelManagerRoom"), 1) << "past the last room to the first, and back one";
}

TEST(PrototypesScene, AFarmhandFelledByTheTreeBossGetsUpAgainInItsRoom) {
  const auto dir = test::freshFolder("prototypes-fall");
  // To the tree boss's room, then against its trunk with the stick held (so no throw ever hurts it)
  // until its strikes of 5 have taken the farmhand's 150.
  json steps = json::array();
  for (int i = 0; i < 9; ++i) steps.push_back({{"key", "N"}});
  steps.push_back({{"wait", 0.5}});
  steps.push_back({{"drag", {{"from", {720, 700}}, {"to", {720, 1000}}, {"seconds", 50}}}});
  steps.push_back({{"wait", 3}});
  steps.push_back({{"dump", (dir / "after.json").string()}});
  std::ofstream(dir / "steps.json") << steps.dump();
  ASSERT_EQ(test::runFurrow({"--headless", "--scene", "prototypes", "--seed", "4", "--data-dir",
                             (dir / "data").string(), "--input-script", (dir / "steps.json").string()},
                            dir),
            0)
      << test::slurp(dir / "stderr.txt");
  const std::string log = test::slurp(dir / "stdout.txt") + test::slurp(dir / "stderr.txt");
  EXPECT_THAT(log, ::testing::HasSubstr("prototypes: the farmhand fell and gets up again"));
  const json dump = json::parse(test::slurp(dir / "after.json"));
  EXPECT_EQ(CountUnder(dump, "", "TreeBossRoom"), 1) << "still in the tree boss's room";
  int health = -1;
  for (const auto& e : dump["entities"]) {
    if (e["path"] != "Player") continue;
    for (const auto& c : e["components"])
      if (c["type"] == "PlayerVitals") health = c["fields"]["healthPoints"].get<int>();
  }
  EXPECT_GT(health, 0) << "up again";
}

}  // namespace
