// The game's window options and what a headless run of the render sandbox does without any GL.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "support/run_furrow.h"

namespace {

TEST(WindowOptions, ParseAndRejectBadSizes) {
  std::string error;
  auto cl = parseCommandLine({"--width", "360", "--height", "640", "--screenshot", "s.png"}, error);
  // Has to stop the test here: the checks below dereference `cl`, which holds nothing after a
  // failed parse.
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(*cl->width, 360);
  EXPECT_EQ(*cl->height, 640);
  EXPECT_EQ(*cl->screenshot, "s.png");
  // Zero, a word, a huge number and a missing value must each be refused. The option at fault
  // comes first in each list, so `bad[0]` is also the name the error has to mention.
  for (const auto& bad : std::vector<std::vector<std::string>>{
           {"--width", "0"}, {"--height", "wide"}, {"--width", "99999"}, {"--screenshot"}}) {
    EXPECT_FALSE(parseCommandLine(bad, error)) << bad[0];
    EXPECT_THAT(error, ::testing::HasSubstr(bad[0]));
  }
  for (const char* option : {"--width", "--height", "--screenshot"})
    EXPECT_THAT(usageText(), ::testing::HasSubstr(option));
}

TEST(HeadlessSandbox, SimulatesEffectsWithoutAWindowAndRefusesScreenshots) {
  const auto dir = test::freshFolder("headless");
  const std::string data = (dir / "data").string();
  ASSERT_EQ(test::runFurrow({"--headless", "--scene", "render-sandbox", "--frames", "20", "--data-dir", data,
                             "--dump-state", (dir / "s.json").string()},
                            dir),
            0)
      << test::slurp(dir / "stderr.txt");
  const auto dump = nlohmann::json::parse(test::slurp(dir / "s.json"));
  // Stays -1 when the dump holds no ParticleSystem, so a missing effect fails the check below just
  // as a count of 0 does. With several systems the last one's count stands.
  int particles = -1;
  for (const auto& e : dump["entities"])
    for (const auto& c : e["components"])
      if (c["type"] == "ParticleSystem") particles = c["fields"]["particleCount"];
  EXPECT_GT(particles, 0) << "the coin's sparkles run headless too";

  // One frame would be enough to finish normally, so exit code 1 comes from asking for a
  // screenshot without a window.
  EXPECT_EQ(
      test::runFurrow(
          {"--headless", "--frames", "1", "--data-dir", data, "--screenshot", (dir / "x.png").string()}, dir),
      1);
  EXPECT_THAT(test::slurp(dir / "stderr.txt"), ::testing::HasSubstr("--screenshot needs a window"));
  EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
}

}  // namespace
