/*
 * Turns the system clock into local-time ticks, and moves a manual clock by rounded seconds
 * without wrapping below zero.
 */
#include "platform/services/wall_clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace furrow {

WallClock& WallClock::system() {
  static SystemWallClock clock;
  return clock;
}

std::uint64_t SystemWallClock::nowTicks() const {
  using namespace std::chrono;
  const auto sinceEpoch = system_clock::now().time_since_epoch();
  const std::time_t seconds = system_clock::to_time_t(system_clock::now());
  std::tm local{};
  localtime_r(&seconds, &local);
  // The local time is the universal time plus the zone's offset (summer time included).
  const long long offsetTicks = static_cast<long long>(local.tm_gmtoff) * static_cast<long long>(kTicksPerSecond);
  // A tick is 100 nanoseconds; a zone two hours ahead adds 7200 * 10,000,000 = 72,000,000,000
  // ticks.
  const long long utcTicks = duration_cast<nanoseconds>(sinceEpoch).count() / 100;
  return kUnixEpochTicks + static_cast<std::uint64_t>(utcTicks + offsetTicks);
}

void ManualWallClock::advanceSeconds(double seconds) {
  const double ticks = std::round(seconds * double(kTicksPerSecond));
  // The count is unsigned and would wrap: from 30,000,000 ticks, -5 seconds asks for 50,000,000
  // back and stops at 0.
  if (ticks < 0.0 && -ticks >= double(now_)) {
    now_ = 0;
    return;
  }
  now_ = ticks < 0.0 ? now_ - std::uint64_t(-ticks) : now_ + std::uint64_t(ticks);
}

}  // namespace furrow
