/*
 * Sleeps until due times that advance by one period per call, and reports the clamped time between
 * calls.
 */
#include "platform/render/frame_pacer.h"

#include <algorithm>
#include <thread>

namespace furrow {

FramePacer::FramePacer() : last_(Clock::now()), next_(last_) {}

float FramePacer::waitForNextFrame(int targetFps) {
  const int fps = targetFps > 0 ? targetFps : kDefaultFrameRate;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
  next_ += period;
  Clock::time_point now = Clock::now();
  // Lateness of up to one period is kept, so the following waits shorten and the average rate
  // holds.
  if (next_ < now - period) next_ = now;  // far behind: start over rather than rush
  if (next_ > now) std::this_thread::sleep_until(next_);
  now = Clock::now();
  const float seconds = std::chrono::duration<float>(now - last_).count();
  last_ = now;
  return std::min(seconds, kMaxFrameSeconds);
}

}  // namespace furrow
