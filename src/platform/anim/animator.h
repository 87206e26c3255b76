#pragma once
/// The animator: the component that plays an animation controller on its entity. Its parameters are set
/// and read by name; its clips' events call operations of the components on this entity (a relay
/// component beside it forwards them elsewhere, for example to the parent of a "Model" child) and its
/// curves drive properties of this entity and its children. The AnimationSystem advances every enabled
/// animator in the frame's animation step (docs/frame_order.md), in scaled or real time.
///
/// Template:  {"type": "Animator", "controller": "Animation/Fader", "speed": 1, "updateMode": "real"}
///
/// Every time the animator becomes active and enabled it starts over: the controller's default state
/// from time 0, every parameter at its default. So parameters set while it is inactive have no effect.
/// A parameter name the controller does not have, or of another type, is logged (once per name) and
/// ignored; reading it gives false or 0.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_controller.h"
#include "platform/anim/controller_playback.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace furrow {

/// Plays a controller on its entity (see the top of this file).
class Animator : public Component {
  FURROW_COMPONENT(Animator)
 public:
  /// Resource path of the controller asset ("Animation/Fader"); empty for none. Set it in templates;
  /// code that changes it later calls setController.
  std::string controller;
  /// Playback speed: multiplies the speed of every state and the progress of crossfades. 0 freezes the
  /// pose (transitions whose conditions hold still happen); negative values count as 0.
  float speed = 1.f;
  /// "" uses the controller's own update mode; "scaled" or "real" overrides it for this animator.
  std::string updateMode;

  /// An animator without a controller.
  Animator() = default;
  /// Copies the settings only; the copy starts over when it is enabled.
  Animator(const Animator& other);

  /// Settings: controller, speed, updateMode; run-time state: state, stateTime, parameters.
  void visitFields(FieldVisitor& v) override;
  /// Loads the controller (a template with a broken controller fails to load) and checks the settings.
  std::string validate() const override;
  /// Starts over (see the top of this file) and joins the animation step.
  void onEnable() override;
  /// Leaves the animation step.
  void onDisable() override;

  /// Changes the controller and starts it over (a log line and no controller when it cannot be loaded).
  void setController(std::string path);
  /// The controller playing, or nullptr.
  const AnimationController* controllerAsset() const { return asset_.get(); }
  /// The clock this animator runs on.
  AnimUpdateMode effectiveUpdateMode() const;

  // --- parameters ---
  /// The controller's parameters in the order of its asset (empty without a controller).
  const std::vector<AnimParameter>& parameters() const;
  /// True when the controller has a parameter `name` (of any type).
  bool hasParameter(std::string_view name) const;
  /// Sets a trigger: it stays set until a transition that tests it fires, or until resetTrigger.
  void setTrigger(std::string_view name);
  /// Clears a trigger that no transition has consumed yet.
  void resetTrigger(std::string_view name);
  /// True while the trigger is set.
  bool getTrigger(std::string_view name) const;
  /// Sets and reads parameters of the other types; transitions see new values in the next animation step.
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name) const;
  void setInt(std::string_view name, int value);
  int getInt(std::string_view name) const;

  // --- state ---
  /// Name of the current state; empty without a controller.
  const std::string& currentState() const;
  /// True when the current state is `name`.
  bool isInState(std::string_view name) const { return currentState() == name; }
  /// Seconds of clip time since the current state began.
  float stateTime() const { return float(playback_.position()); }
  /// Play position of the current state in clip lengths (past 1 after a first pass).
  float normalizedTime() const { return playback_.normalizedTime(); }
  /// True while the curves of the current state are still blending in after a transition.
  bool isInTransition() const { return playback_.fadeWeight() < 1.f; }

  /// Advances by `seconds` of this animator's clock, firing events and taking transitions, then poses
  /// the curves. The AnimationSystem calls it once per frame; nothing happens while the animator is not
  /// active and enabled.
  void update(float seconds);

 private:
  friend class AnimatorListener;
  friend class AnimationSystem;
  struct Binding {
    const AnimationCurve* curve = nullptr;
    EntityRef target;
    Ref<Component> component;
    AnimValue from;  ///< the value the property had when a crossfade began
    std::size_t nextKey = 0;  ///< where the curve's keys were found last (AnimationCurve::sampleRaw)
  };

  /// update() for an animator known to be active and enabled (the animation step asks first).
  void step(float seconds);
  /// Loads `controller` if it changed since the last load; false when there is none.
  bool ensureController();
  /// Loads `controller` and starts it over (setController without the new path).
  void loadController();
  void restart();
  void bindCurrentState(bool snapshot);
  /// Writes the current state's curves; false when that switched this animator off.
  bool applyPose();
  /// Index of parameter `name` of `type`, or -1 (logged).
  int parameterIndex(std::string_view name, AnimParameterType type) const;
  void warnOnce(const std::string& key, const std::string& message) const;

  std::shared_ptr<const AnimationController> asset_;
  /// Controllers replaced during an update (nested updates counted), kept until it ends.
  int updating_ = 0;
  std::vector<std::shared_ptr<const AnimationController>> retired_;
  std::string loadedPath_;
  ControllerPlayback playback_;
  std::vector<Binding> bindings_;
  /// Counts restarts, so an update notices when an event restarted the animator.
  unsigned restarts_ = 0;
  /// Where the animation system keeps this animator in its list while it is enabled (kNotListed when
  /// it is not there), so that leaving the list needs no search.
  static constexpr std::size_t kNotListed = std::size_t(-1);
  std::size_t listSlot_ = kNotListed;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace furrow
