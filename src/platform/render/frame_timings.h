#pragma once
/// Per-frame timings of a windowed run (`--frame-stats FILE`): how long each frame worked (the game's
/// frame, drawing, and the GPU until the frame is shown) and how long the frame pacer then waited for
/// the next frame to be due. The file lists every frame and ends with the median and 95th percentile,
/// so a run can be judged against its frame budget (22 ms at 45 frames a second).

#include <filesystem>
#include <string>
#include <vector>

namespace furrow {

class FrameTimings {
 public:
  struct Frame {
    double workSeconds = 0.0;
    double waitSeconds = 0.0;
  };
  /// Median and 95th percentile of a list of seconds (0 for an empty list).
  struct Summary {
    double median = 0.0;
    double p95 = 0.0;
  };

  void add(double workSeconds, double waitSeconds) { frames_.push_back({workSeconds, waitSeconds}); }
  const std::vector<Frame>& frames() const { return frames_; }

  Summary work() const;
  Summary wait() const;

  /// One line per frame ("frame work_ms wait_ms", tab separated, under a header line), then a
  /// "median" and a "p95" line in the same columns.
  std::string text() const;
  /// text() written to `path`; false with `error` set when it cannot be written.
  bool write(const std::filesystem::path& path, std::string* error = nullptr) const;

 private:
  std::vector<Frame> frames_;
};

/// The median and 95th percentile (nearest rank) of `seconds`.
FrameTimings::Summary summarize(std::vector<double> seconds);

}  // namespace furrow
