// The game in a window under the virtual display: the render sandbox scene drawn and saved as a
// screenshot, and every frame timed. Run through xvfb-run (see CMakeLists.txt).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/image.h"
#include "support/run_furrow.h"

using furrow::Image;

namespace {

// Plays the render sandbox for a fixed number of frames in a 360 by 640 window and judges it by
// what the run leaves in a fresh folder: its output text, the frame timing file and the
// screenshot. A nonzero exit code ends a test at once, since the files read afterwards would mean
// nothing. The timing test runs the game twice in the same folder, so the second run's files take
// the place of the first's.
TEST(GameWindow, TimesEveryFrameAndDecidesItsMultisampling) {
  const auto dir = test::freshFolder("frame-stats");
  for (const char* samples : {"", "2"}) {
    SCOPED_TRACE(samples);
    std::vector<std::string> args{"--scene", "render-sandbox", "--frames", "12", "--width", "360", "--height", "640",
                                  "--data-dir", (dir / "data").string(), "--frame-stats", (dir / "f.txt").string()};
    // One pass leaves the choice to the game, the other asks for 2 samples; the expected text
    // below branches on the same condition, so the two must change together.
    if (*samples) args.insert(args.end(), {"--msaa", samples});
    ASSERT_EQ(test::runFurrow(args, dir), 0) << test::slurp(dir / "stderr.txt");
    // Under the virtual display the software rasteriser draws: no multisampling unless asked.
    EXPECT_THAT(test::slurp(dir / "stdout.txt") + test::slurp(dir / "stderr.txt"),
                ::testing::HasSubstr(std::string(", ") + (*samples ? samples : "0") + " samples per pixel"));
    std::istringstream lines(test::slurp(dir / "f.txt"));
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);)
      rows.push_back(line);
    ASSERT_EQ(rows.size(), 1u + 12u + 2u) << "a header, a line a frame, the median and the 95th percentile";
    EXPECT_EQ(rows.front(), "frame\twork_ms\twait_ms");
    EXPECT_THAT(rows[rows.size() - 2], ::testing::StartsWith("median\t"));
    EXPECT_THAT(rows.back(), ::testing::StartsWith("p95\t"));
    double work = 0, wait = 0, total = 0;
    std::string name;
    // With 12 frames there are 15 rows: the header at 0, the frames at 1 to 12, the two summaries
    // at 13 and 14. Adding 2 on the left keeps the unsigned size from wrapping below zero.
    for (std::size_t i = 1; i + 2 < rows.size(); ++i) {
      std::istringstream row(rows[i]);
      row >> name >> work >> wait;
      EXPECT_EQ(name, std::to_string(i));
      EXPECT_GT(work, 0.0);
      total += work + wait;
    }
    // Eleven frames at 60 a second take 183.3 ms, and a tenth off leaves 165 ms.
    EXPECT_GT(total, 11 * 1000.0 / 60 * 0.9) << "paced at the sandbox's rate: waits fill the frames up";
  }
}

TEST(GameWindow, TheSandboxShowsLitPrimitivesAndTextInItsScreenshot) {
  const auto dir = test::freshFolder("sandbox");
  ASSERT_EQ(
      test::runFurrow({"--scene", "render-sandbox", "--frames", "3", "--width", "360", "--height", "640",
                       "--data-dir", (dir / "data").string(), "--screenshot", (dir / "shot.png").string()},
                      dir),
      0)
      << test::slurp(dir / "stderr.txt");
  EXPECT_THAT(test::slurp(dir / "stdout.txt"), ::testing::Not(::testing::HasSubstr("headless")));
  Image png;
  ASSERT_TRUE(furrow::loadPng(dir / "shot.png", png));
  ASSERT_EQ(png.width, 360);
  ASSERT_EQ(png.height, 640);
  int grass = 0, text = 0, shades = 0;
  std::set<int> greens;
  for (int y = 0; y < png.height; ++y)
    for (int x = 0; x < png.width; ++x) {
      const std::uint8_t* p = png.at(x, y);
      // The bytes are promoted to int before the sum, so 250 + 40 is 290 and does not wrap.
      if (p[1] > p[0] + 40 && p[1] > p[2] + 60) {
        ++grass;
        // Eight neighbouring levels count as one shade: 100 and 103 both give 12, 104 gives 13.
        greens.insert(p[1] / 8);
      }
      if (y < 80 && p[0] > 220 && p[1] > 220 && p[2] > 200) ++text;
    }
  shades = int(greens.size());
  // A quarter of the picture is 57600 pixels.
  EXPECT_GT(grass, png.width * png.height / 4) << "the field fills the view";
  EXPECT_GT(shades, 4) << "lit faces show several shades of green";
  EXPECT_GT(text, 100) << "the title is written at the top";
}

}  // namespace
