#pragma once
/// The running state of one controller: parameter values, the current state, its play position and the
/// crossfade in progress. Advancing it passes over events and takes transitions in the order they
/// happen within the time advanced, telling a Listener (the Animator) about each. It knows nothing of
/// entities. The timing rules are written down in README.md in this folder.

#include <vector>

#include "platform/anim/animation_controller.h"

namespace furrow {

/// The value of one parameter (the member its type uses).
struct AnimParameterValue {
  bool b = false;
  float f = 0.f;
  int i = 0;
};

/// The playback of one controller for one animator.
class ControllerPlayback {
 public:
  /// Most transitions one update takes; more means a cycle of states that leave at once.
  static constexpr int kMaxTransitionsPerUpdate = 8;

  /// Told about what happens during advance(). Every call returns false when the animator went away
  /// (destroyed, deactivated or restarted), which ends the update at once.
  class Listener {
   public:
    virtual ~Listener() = default;
    /// The play position passed `event`.
    virtual bool onEvent(const AnimationEvent& event) = 0;
    /// A transition fires: called while the playback still shows the state being left, at the
    /// position it is left at.
    virtual bool onLeavingState() = 0;
    /// The new state has begun (position 0, crossfade starting).
    virtual bool onEnteredState() = 0;
    /// An update hit kMaxTransitionsPerUpdate.
    virtual void onTooManyTransitions() {}
  };

  /// Starts `controller` (may be null) from its default state with default parameter values. The
  /// controller must outlive its use here.
  void reset(const AnimationController* controller);

  /// The controller given to reset(), or nullptr.
  const AnimationController* controller() const { return controller_; }
  /// Values by parameter index.
  std::vector<AnimParameterValue>& values() { return values_; }
  const std::vector<AnimParameterValue>& values() const { return values_; }

  /// Index of the current state, or -1 without a controller.
  int state() const { return controller_ ? state_ : -1; }
  /// Seconds of clip time since the current state began (grows past the length: loops count on).
  double position() const { return position_; }
  /// Position in clip lengths (1 at the end of a first pass); 1 for a state of length 0.
  float normalizedTime() const;
  /// Weight of the current state's curves against the values they are blending from (1 when no
  /// crossfade is in progress).
  float fadeWeight() const;

  /// Advances by `seconds` of controller time at the animator's `playbackSpeed` (a negative speed
  /// counts as 0). Transitions whose conditions hold are taken even when no time passes.
  void advance(float seconds, float playbackSpeed, Listener& listener);

 private:
  const AnimState& current() const { return controller_->states[std::size_t(state_)]; }
  float clipLength() const;
  /// Clip seconds per controller second of the current state, before the playback speed.
  double stateRate() const;
  bool conditionsHold(const AnimTransition& t) const;
  /// The first transition that may fire at the current position without waiting, or nullptr.
  const AnimTransition* transitionNow() const;
  /// The earliest exit-time transition whose conditions hold and whose exit point lies after the
  /// position and at most at `limit`; sets `at` to that point.
  const AnimTransition* nextExit(double limit, double& at) const;
  bool take(const AnimTransition& t, Listener& listener);
  bool takeTransitionsNow(Listener& listener);

  const AnimationController* controller_ = nullptr;
  std::vector<AnimParameterValue> values_;
  int state_ = 0;
  double position_ = 0.0;
  /// True until time has passed in the current state: events at its start are still ahead.
  bool fresh_ = true;
  float fadeDuration_ = 0.f;
  double fadeElapsed_ = 0.0;
  int transitionsThisUpdate_ = 0;
};

}  // namespace furrow
