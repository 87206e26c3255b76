#pragma once
/// The wall clock: the local date and time, as the common date-time tick count (100-nanosecond
/// intervals since midnight of 1 January of year 1). Timers that must keep running while the game is
/// closed (energy) read it through this service, so tests and fast headless games can move time:
///
///   furrow::ManualWallClock clock(furrow::SystemWallClock().nowTicks());
///   engine.setService<furrow::WallClock>(&clock);
///   clock.advanceSeconds(600);   // ten minutes later
///
/// Without a service registered, readers use WallClock::system().

#include <cstdint>

namespace furrow {

class WallClock {
 public:
  static constexpr std::uint64_t kTicksPerSecond = 10'000'000;
  static constexpr std::uint64_t kTicksPerMillisecond = 10'000;
  /// The tick count of 1970-01-01 00:00.
  static constexpr std::uint64_t kUnixEpochTicks = 621'355'968'000'000'000ULL;

  virtual ~WallClock() = default;
  /// The local date and time now, in ticks.
  virtual std::uint64_t nowTicks() const = 0;

  /// The machine's own clock, shared by every reader that finds no service.
  static WallClock& system();
};

/// The machine's clock in its local time zone.
class SystemWallClock : public WallClock {
 public:
  std::uint64_t nowTicks() const override;
};

/// A clock that moves only when told: the test double, and the clock of a headless game that plays
/// faster than real time and moves it by the game time it plays.
class ManualWallClock : public WallClock {
 public:
  explicit ManualWallClock(std::uint64_t startTicks) : now_(startTicks) {}
  std::uint64_t nowTicks() const override { return now_; }

  void setTicks(std::uint64_t ticks) { now_ = ticks; }
  /// Moves the clock on (or back, for a negative amount) by `seconds`; never before tick 0.
  void advanceSeconds(double seconds);

 private:
  std::uint64_t now_;
};

}  // namespace furrow
