// The game in a window under the virtual display: the render sandbox scene drawn and saved as a
// screenshot. Run through xvfb-run (see CMakeLists.txt).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/render/image.h"
#include "support/run_furrow.h"

using furrow::Image;

namespace {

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
      if (p[1] > p[0] + 40 && p[1] > p[2] + 60) {
        ++grass;
        greens.insert(p[1] / 8);
      }
      if (y < 80 && p[0] > 220 && p[1] > 220 && p[2] > 200) ++text;
    }
  shades = int(greens.size());
  EXPECT_GT(grass, png.width * png.height / 4) << "the field fills the view";
  EXPECT_GT(shades, 4) << "lit faces show several shades of green";
  EXPECT_GT(text, 100) << "the title is written at the top";
}

}  // namespace
