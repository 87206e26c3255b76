// The per-frame timings of --frame-stats: medians, 95th percentiles and the file they go to.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "platform/render/frame_timings.h"

using namespace furrow;

namespace {

// Checks summarize() on hand-worked samples, then feeds a FrameTimings three frames and follows
// them through the summaries, the text table and the file on disk. Times go in as seconds and come
// out in the table as milliseconds.
TEST(FrameTimings, MedianAndNearestRankPercentile) {
  struct Case {
    std::vector<double> seconds;
    double median, p95;
  };
  std::vector<double> hundred;
  for (int i = 100; i >= 1; --i)
    hundred.push_back(i);  // unsorted on purpose
  // No samples give 0 for both values. An even count averages the middle two, so 1 to 100 has the
  // median (50 + 51) / 2 = 50.5; nearest rank takes sample ceil(0.95 * n), the 95th of 100 and the
  // 3rd of 3.
  for (const Case& c : {Case{{}, 0, 0}, Case{{5}, 5, 5}, Case{{1, 3}, 2, 3}, Case{{4, 1, 9}, 4, 9},
                        Case{hundred, 50.5, 95}}) {
    SCOPED_TRACE(c.seconds.size());
    const FrameTimings::Summary s = summarize(c.seconds);
    EXPECT_DOUBLE_EQ(s.median, c.median);
    EXPECT_DOUBLE_EQ(s.p95, c.p95);
  }
}

TEST(FrameTimings, TheFileListsEveryFrameThenTheSummary) {
  FrameTimings t;
  t.add(0.010, 0.012);
  t.add(0.030, 0.0);
  t.add(0.020, 0.002);
  EXPECT_DOUBLE_EQ(t.work().median, 0.020);
  EXPECT_DOUBLE_EQ(t.work().p95, 0.030);
  EXPECT_DOUBLE_EQ(t.wait().median, 0.002);
  EXPECT_EQ(t.text(),
            "frame\twork_ms\twait_ms\n"
            "1\t10.000\t12.000\n"
            "2\t30.000\t0.000\n"
            "3\t20.000\t2.000\n"
            "median\t20.000\t2.000\n"
            "p95\t30.000\t12.000\n");
  const auto dir = std::filesystem::temp_directory_path() / ("furrow-frame-timings-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string error;
  ASSERT_TRUE(t.write(dir / "t.txt", &error)) << error;
  std::ifstream in(dir / "t.txt");
  std::stringstream back;
  back << in.rdbuf();
  EXPECT_EQ(back.str(), t.text());
  // write() does not create a missing parent folder: it returns false and fills in the error.
  EXPECT_FALSE(t.write(dir / "missing" / "t.txt", &error));
  EXPECT_NE(error.find("cannot write the frame timings"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
