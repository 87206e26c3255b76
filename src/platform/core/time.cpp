#include "platform/core/time.h"

#include <algorithm>

namespace furrow {

int Time::beginFrame(float realSeconds) {
  realSeconds = std::max(realSeconds, 0.f);
  ++frameCount_;
  unscaledDeltaTime_ = realSeconds;
  deltaTime_ = realSeconds * timeScale_;
  unscaledTime_ += realSeconds;
  time_ += deltaTime_;
  fixedAccumulator_ += std::min(double(deltaTime_), double(kMaxPhysicsTimePerFrame));
  // A small epsilon keeps 45 fps frames (0.0222 s) from drifting a step late through rounding.
  int steps = 0;
  while (fixedAccumulator_ + 1e-9 >= kFixedDeltaTime) {
    fixedAccumulator_ -= kFixedDeltaTime;
    ++steps;
  }
  return steps;
}

}  // namespace furrow
