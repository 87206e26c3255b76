#pragma once
/// Game time. The engine advances it once per frame; components read it.
///
/// Scaled time is real time multiplied by the time scale: gameplay timers use it and stand still at
/// scale 0. Real (unscaled) time always advances: the pause menu, the fader and the end-of-run screen
/// use it. Physics runs in fixed steps of 0.02 s of scaled time; during a physics step deltaTime() is
/// the fixed step.

#include <cstdint>

namespace furrow {

class Time {
 public:
  /// Length of one physics step in seconds of scaled time.
  static constexpr float kFixedDeltaTime = 0.02f;
  /// Longest scaled time one frame may hand to physics (seconds); a longer hitch is dropped, not replayed.
  static constexpr float kMaxPhysicsTimePerFrame = 0.25f;

  /// Seconds of scaled time since the previous frame (the fixed step inside a physics step).
  float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
  /// Seconds of real time since the previous frame.
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  /// Scaled seconds since the start of the run.
  double time() const { return time_; }
  /// Real seconds since the start of the run.
  double unscaledTime() const { return unscaledTime_; }
  /// Frames begun since the start (the first frame is 1).
  std::int64_t frameCount() const { return frameCount_; }
  /// Physics steps taken since the start.
  std::int64_t fixedStepCount() const { return fixedStepCount_; }

  float timeScale() const { return timeScale_; }
  /// Sets the time scale; negative values are taken as 0.
  void setTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }

  /// Frames per second the window paces itself to; headless runs ignore it (fixed 1/45 s).
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  /// True while the engine runs physics-step hooks.
  bool inFixedStep() const { return inFixedStep_; }

  // --- for the engine's frame loop ---

  /// Starts a frame of `realSeconds` (negative taken as 0); returns the number of physics steps due.
  int beginFrame(float realSeconds);
  void beginFixedStep() { inFixedStep_ = true; }
  void endFixedStep() {
    inFixedStep_ = false;
    ++fixedStepCount_;
  }

 private:
  float deltaTime_ = 0.f;
  float unscaledDeltaTime_ = 0.f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double fixedAccumulator_ = 0.0;
  std::int64_t frameCount_ = 0;
  std::int64_t fixedStepCount_ = 0;
  float timeScale_ = 1.f;
  int targetFrameRate_ = -1;
  bool inFixedStep_ = false;
};

}  // namespace furrow
