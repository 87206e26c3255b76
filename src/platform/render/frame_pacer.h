#pragma once
/// Keeps a windowed game at its target frame rate: after a frame is shown, waits until the next frame
/// is due and says how much real time the frame took. A frame that runs late starts the schedule over
/// instead of rushing the next ones to catch up.

#include <chrono>

namespace furrow {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  /// The rate used when the game sets none (Time::targetFrameRate() <= 0).
  static constexpr int kDefaultFrameRate = 60;
  /// Longest frame time handed to the game (seconds): a stall (a dragged window, a debugger) counts
  /// as this much.
  static constexpr float kMaxFrameSeconds = 0.25f;

  /// Starts the schedule now.
  FramePacer();
  /// Waits until the next frame is due at `targetFps` frames per second (the default rate for <= 0)
  /// and returns the real seconds since the previous call (at most kMaxFrameSeconds).
  float waitForNextFrame(int targetFps);

 private:
  Clock::time_point last_;
  Clock::time_point next_;
};

}  // namespace furrow
