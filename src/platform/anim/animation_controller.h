#pragma once
/// Animation controllers: named parameters, states that play clips, and the transitions between them.
/// A controller is an immutable asset (loaded by AnimationLibrary from JSON, see README.md in this
/// folder); each Animator keeps its own parameter values and play position.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"

namespace furrow {

/// The kinds of parameter: a trigger is a bool that a transition testing it resets when it fires.
enum class AnimParameterType { Trigger, Bool, Float, Int };

/// Name of a parameter type as written in assets ("trigger", "bool", "float", "int").
std::string_view animParameterTypeName(AnimParameterType type);

/// A parameter and its value when the animator starts.
struct AnimParameter {
  std::string name;
  AnimParameterType type = AnimParameterType::Trigger;
  bool defaultBool = false;
  float defaultFloat = 0.f;
  int defaultInt = 0;
};

/// A test of one parameter.
struct AnimCondition {
  enum class Test {
    IsSet,     ///< a trigger that is set
    IsTrue,    ///< a bool that is true
    IsFalse,   ///< a bool that is false
    Greater,   ///< a float or int above `value`
    Less,      ///< a float or int below `value`
    Equal,     ///< an int equal to `intValue`
    NotEqual,  ///< an int other than `intValue`
  };
  int parameter = 0;  ///< index into AnimationController::parameters
  Test test = Test::IsSet;
  float value = 0.f;
  int intValue = 0;
};

/// A transition to `to` when every condition holds (and, with an exit time, once the state has played
/// that far). Firing it resets the triggers its conditions name.
struct AnimTransition {
  /// Source state index, or -1 for a transition from any state.
  int from = -1;
  int to = 0;
  std::vector<AnimCondition> conditions;
  /// With an exit time the transition waits until the state's normalised time (play position in clip
  /// lengths) reaches `exitTime`; in a looping state an exit time below 1 recurs in every pass.
  bool hasExitTime = false;
  float exitTime = 0.f;
  /// Seconds of controller time over which the curves of the new state blend in from the values the
  /// properties had when the transition fired (0: at once).
  float duration = 0.f;
  /// Only for transitions from any state: may fire while its target is already the current state.
  bool canTransitionToSelf = false;
};

/// A state of a controller: plays one clip (or none) at a speed.
struct AnimState {
  std::string name;
  /// What the state plays; none for an empty state (length 0, no events, no curves).
  std::shared_ptr<const AnimationClip> clip;
  /// Clip seconds per second of controller time.
  float speed = 1.f;
  /// Index of a float parameter that multiplies `speed`, or -1.
  int speedParameter = -1;
  /// Indices into AnimationController::transitions of the transitions leaving this state, in order.
  std::vector<int> transitions;
};

/// Which clock drives an animator: the game's scaled time (stands still at time scale 0) or real time.
enum class AnimUpdateMode { Scaled, Real };

/// A controller asset, shared by every animator that plays it.
class AnimationController {
 public:
  /// Resource path it was loaded from ("Animation/Fader").
  std::string path;
  /// The clock animators use unless they say otherwise.
  AnimUpdateMode updateMode = AnimUpdateMode::Scaled;
  /// In the order the asset lists them.
  std::vector<AnimParameter> parameters;
  std::vector<AnimState> states;
  /// Index of the state an animator starts in.
  int defaultState = 0;
  std::vector<AnimTransition> transitions;
  /// Indices into `transitions` of the transitions from any state, in order; they are tested before the
  /// current state's own.
  std::vector<int> anyStateTransitions;

  /// Index of the parameter `name`, or -1.
  int findParameter(std::string_view name) const;
  /// Index of the state `name`, or -1.
  int findState(std::string_view name) const;
};

}  // namespace furrow
