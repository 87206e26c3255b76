/*
 * Plays a controller's states on an entity and its descendants by sampling clip curves and writing
 * the results to properties. A step first loads the controller if its path changed, then advances
 * the playback, which calls back through the listener to fire events, pose the state being left
 * and bind the one entered; a last pose ends the step. Those callbacks and property writes can run
 * outside code that disables the animator, restarts it or swaps its controller mid-step. The
 * restart counter detects this, and replaced controllers stay alive until the outermost step ends.
 */
#include "platform/anim/animator.h"

#include "platform/anim/animation_system.h"
#include "platform/core/engine.h"
#include "platform/core/field_visitor.h"

namespace furrow {

/// Connects a controller's playback to the animator's entity: events become operation calls, state
/// changes rebind and pose the curves. Every answer tells the playback whether to go on.
class AnimatorListener final : public ControllerPlayback::Listener {
 public:
  explicit AnimatorListener(Animator& a) : a_(a), restarts_(a.restarts_) {}

  /// Still enabled and not restarted since the update began.
  bool alive() const { return a_.isActiveAndEnabled() && a_.restarts_ == restarts_; }

  // The check comes after the call because the operation itself may disable or restart the
  // animator; the returned false then tells the playback to stop.
  bool onEvent(const AnimationEvent& e) override {
    if (a_.entity().invoke(e.operation, e.argument) == 0)
      a_.warnOnce("event:" + e.operation, "no component on it has the operation '" + e.operation +
                                              "' that the clip '" + clipPath() + "' calls");
    return alive();
  }
  // The state being left shows its pose at the moment it is left, so a clip that ends in a transition
  // always reaches its last keys, however long the frame.
  bool onLeavingState() override { return a_.applyPose() && alive(); }
  bool onEnteredState() override {
    // A weight below 1 means the new state fades in, so the binding must also record the values to
    // fade from. At full weight those values would go unread.
    a_.bindCurrentState(a_.playback_.fadeWeight() < 1.f);
    return alive();
  }
  void onTooManyTransitions() override {
    a_.warnOnce("cycle", "more than " + std::to_string(ControllerPlayback::kMaxTransitionsPerUpdate) +
                             " transitions in one update of '" + a_.loadedPath_ +
                             "': do its states leave at once in a cycle?");
  }

 private:
  std::string clipPath() const {
    const auto& clip = a_.asset_->states[std::size_t(a_.playback_.state())].clip;
    return clip ? clip->path : std::string();
  }
  Animator& a_;
  // The animator's restart count when the update began. If it was 4 and an event restarts the
  // animator, the count becomes 5, alive() turns false and the old update ends instead of running
  // on over the new playback.
  unsigned restarts_;
};

namespace {

/// The parameter values of an animator as one dumped record: {"running": false, "speed": 1.5}.
struct ParameterDump {
  const AnimationController* controller;
  const std::vector<AnimParameterValue>& values;

  void visitFields(FieldVisitor& v) {
    // An animator without a controller dumps an empty record.
    if (!controller) return;
    // Bounded by both lengths, so a value without a declared parameter, or the reverse, is left
    // out.
    for (std::size_t i = 0; i < values.size() && i < controller->parameters.size(); ++i) {
      const AnimParameter& p = controller->parameters[i];
      AnimParameterValue value = values[i];
      if (p.type == AnimParameterType::Float)
        v.state(p.name, value.f);
      else if (p.type == AnimParameterType::Int)
        v.state(p.name, value.i);
      else
        v.state(p.name, value.b);
    }
  }
};

// Empty results that outlive any call, since parameters() and currentState() return references
// even when there is nothing to refer to.
const std::vector<AnimParameter> kNoParameters;
const std::string kNoState;

}  // namespace

// Copies just the authored settings. Playback, bindings and the loaded asset stay behind: the
// bindings point at the original's entities, and the copy must make its own when it is enabled.
Animator::Animator(const Animator& other)
    : Component(other), controller(other.controller), speed(other.speed), updateMode(other.updateMode) {}

void Animator::visitFields(FieldVisitor& v) {
  v.field("controller", controller);
  v.field("speed", speed);
  v.field("updateMode", updateMode);
  // The runtime values are dumped from local copies, so a visitor cannot change the playback
  // through them.
  std::string state = currentState();
  float time = stateTime();
  ParameterDump parameters{asset_.get(), playback_.values()};
  v.state("state", state);
  v.state("stateTime", time);
  v.state("parameters", parameters);
}

// Returns the first problem found, or an empty string when there is none. An empty controller path
// is valid, and so is speed 0. Checking a path loads the controller through the library, so a
// later enable finds it already read.
std::string Animator::validate() const {
  if (speed < 0.f) return "speed: must not be negative";
  if (!updateMode.empty() && updateMode != "scaled" && updateMode != "real")
    return "updateMode: expected \"scaled\", \"real\" or \"\" (the controller's own)";
  if (controller.empty()) return {};
  AnimationSystem* system = engine().service<AnimationSystem>();
  if (!system) return "controller: the animation system is not set up (setupAnimation)";
  if (system->library().controller(controller)) return {};
  const auto& why = system->library().errors(controller);
  return "controller: '" + controller + "' could not be loaded" + (why.empty() ? "" : ": " + why.front());
}

void Animator::onEnable() {
  if (AnimationSystem* system = engine().service<AnimationSystem>()) system->add(*this);
  // Enabling again with the same controller starts it from the beginning; it does not resume where
  // it was disabled.
  if (controller != loadedPath_)
    loadController();
  else
    restart();
}

void Animator::onDisable() {
  if (AnimationSystem* system = engine().service<AnimationSystem>()) system->remove(*this);
}

void Animator::setController(std::string path) {
  controller = std::move(path);
  loadController();
}

void Animator::loadController() {
  // Recorded before loading and kept even if that fails, so ensureController() does not try a
  // broken path again on every step.
  loadedPath_ = controller;
  // An event or a pose may change the controller during an update, which still reads the old one.
  if (updating_ > 0 && asset_) retired_.push_back(std::move(asset_));
  asset_ = nullptr;
  if (!controller.empty()) {
    if (AnimationSystem* system = engine().service<AnimationSystem>())
      asset_ = system->library().controller(controller);
    else
      warnOnce("system", "the animation system is not set up (setupAnimation); nothing plays");
    if (!asset_) warnOnce("load:" + controller, "the controller '" + controller + "' could not be loaded");
  }
  // Needed after a failed load too: the playback and the bindings still point into the previous
  // controller, and restart() clears both.
  restart();
}

bool Animator::ensureController() {
  if (controller != loadedPath_) loadController();
  return asset_ != nullptr;
}

// An explicit "real" or "scaled" wins over the controller. Any other text falls back to the
// controller's mode, or to scaled time when none is loaded.
AnimUpdateMode Animator::effectiveUpdateMode() const {
  // Asked of every animator every frame; most take their controller's.
  if (updateMode.empty()) return asset_ ? asset_->updateMode : AnimUpdateMode::Scaled;
  if (updateMode == "real") return AnimUpdateMode::Real;
  if (updateMode == "scaled" || !asset_) return AnimUpdateMode::Scaled;
  return asset_->updateMode;
}

void Animator::restart() {
  // Counted first, so an update in progress sees that its state is gone. The reset must precede
  // the binding, which reads the current state from the playback.
  ++restarts_;
  playback_.reset(asset_.get());
  bindCurrentState(false);
}

void Animator::update(float seconds) {
  if (isActiveAndEnabled()) step(seconds);
}

// Does not check that the animator is enabled; update() and the system do so before calling.
void Animator::step(float seconds) {
  // Runs before the listener is made, so a restart caused by loading here is not mistaken for one
  // that interrupts this step.
  if (!ensureController()) return;
  ++updating_;
  AnimatorListener listener(*this);
  playback_.advance(seconds, speed, listener);
  // Skipped after a restart or disable during the update; a restarted animator shows its first
  // pose in its next step.
  if (listener.alive()) applyPose();
  // An event may call update() and nest a step. The outer one may still be reading a replaced
  // controller, so the inner one must not release it.
  if (--updating_ == 0) retired_.clear();
}

// Resolves the current clip's curves to entities and components once, so that posing needs no
// lookups by name. A curve whose target is missing is warned about and skipped while the others
// play. With `snapshot`, each binding also stores the property's present value as the start of the
// fade.
void Animator::bindCurrentState(bool snapshot) {
  bindings_.clear();
  if (playback_.state() < 0) return;
  const AnimationClip* clip = asset_->states[std::size_t(playback_.state())].clip.get();
  if (!clip) return;
  // A damage number binds its three curves once, when it is made: one allocation, not three.
  bindings_.reserve(clip->curves.size());
  for (const AnimationCurve& curve : clip->curves) {
    Entity* target = curve.path.empty() ? &entity() : transform().find(curve.path);
    if (!target) {
      warnOnce("path:" + curve.path,
               "the clip '" + clip->path + "' animates '" + curve.path + "', which is not below it");
      continue;
    }
    // Stays null for a curve that names no component, which animates the entity itself.
    Component* component = nullptr;
    if (!curve.component.empty()) {
      // The first component of that type wins. One awaiting destruction is passed over, so its
      // replacement can be bound.
      for (const auto& c : target->components())
        if (c->type().name == curve.component && !c->isDestroyPending()) {
          component = c.get();
          break;
        }
      if (!component) {
        warnOnce("component:" + curve.path + ":" + curve.component,
                 "the clip '" + clip->path + "' animates a " + curve.component + " on '" + curve.path +
                     "', which has none");
        continue;
      }
    }
    Binding b;
    // A plain pointer into the clip, valid only while the controller is held; this is why step()
    // keeps replaced ones until it ends.
    b.curve = &curve;
    b.target = target;
    b.component = Ref<Component>(component);
    if (snapshot) b.from = curve.accessor->get(*target, component);
    bindings_.push_back(std::move(b));
  }
}

// Writes the current state's values to its bound properties. Returns false if a write disabled or
// restarted the animator, which stops the caller; having no state or clip to pose counts as
// success.
bool Animator::applyPose() {
  if (playback_.state() < 0) return true;
  const AnimationClip* clip = asset_->states[std::size_t(playback_.state())].clip.get();
  if (!clip) return true;
  const float time = clip->clipTime(playback_.position());
  const float weight = playback_.fadeWeight();
  const unsigned restarts = restarts_;
  // Setting a property may run hooks (an active flag), which may even restart this animator.
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    Binding& b = bindings_[i];
    Entity* target = b.target.get();
    Component* component = b.component.get();
    // The target may have been destroyed since binding. A null component is a reason to skip only
    // if the curve names one.
    if (!target || (!b.curve->component.empty() && !component)) continue;
    const AnimatableProperty& property = *b.curve->accessor;
    const Vec4 raw = b.curve->sampleRaw(time, b.nextKey);
    // The raw setter takes the sample directly, so it serves only at full weight. At weight 0.25,
    // say, the sample must first become a typed value to be blended with `from`.
    if (weight >= 1.f && property.setRaw) {
      property.setRaw(property.setter, *target, component, raw);
    } else {
      AnimValue value = b.curve->valueOf(raw);
      if (weight < 1.f) value = blendAnimValues(property.kind, b.from, value, weight);
      property.set(*target, component, value);
    }
    // Checked after every write, before `b` or the bindings are touched again: a restart rebuilds
    // the list and leaves `b` dangling.
    if (!isActiveAndEnabled() || restarts_ != restarts) return false;
  }
  return true;
}

// --- parameters ---

void Animator::warnOnce(const std::string& key, const std::string& message) const {
  // The key decides what counts as a repeat, and its prefix keeps problems apart: "param:speed"
  // and "type:speed" are each logged once. Loading another controller does not clear the keys.
  if (warned_.insert(key).second) engine().log().warning("Animator on '" + entity().path() + "': " + message);
}

// Returns the parameter's index, which is also its place in the playback's values, or -1 after a
// warning. The type must match exactly: setFloat() on an int parameter is ignored, not converted.
int Animator::parameterIndex(std::string_view name, AnimParameterType type) const {
  if (!asset_) {
    warnOnce("none", "it has no controller, so the parameter '" + std::string(name) + "' is ignored");
    return -1;
  }
  const int i = asset_->findParameter(name);
  if (i < 0) {
    warnOnce("param:" + std::string(name),
             "the controller '" + asset_->path + "' has no parameter '" + std::string(name) + "'");
    return -1;
  }
  const AnimParameterType actual = asset_->parameters[std::size_t(i)].type;
  if (actual != type) {
    warnOnce("type:" + std::string(name), "the parameter '" + std::string(name) + "' of '" + asset_->path +
                                              "' is a " + std::string(animParameterTypeName(actual)) +
                                              ", not a " + std::string(animParameterTypeName(type)));
    return -1;
  }
  return i;
}

const std::vector<AnimParameter>& Animator::parameters() const {
  return asset_ ? asset_->parameters : kNoParameters;
}

// Never warns, so it suits asking about optional parameters.
bool Animator::hasParameter(std::string_view name) const {
  return asset_ && asset_->findParameter(name) >= 0;
}

const std::string& Animator::currentState() const {
  return playback_.state() >= 0 ? asset_->states[std::size_t(playback_.state())].name : kNoState;
}

void Animator::setTrigger(std::string_view name) {
  // Setters load a changed controller first. Otherwise the value would go to the old playback and
  // be lost in the reset at the next step.
  ensureController();
  if (int i = parameterIndex(name, AnimParameterType::Trigger); i >= 0)
    playback_.values()[std::size_t(i)].b = true;
}

void Animator::resetTrigger(std::string_view name) {
  ensureController();
  if (int i = parameterIndex(name, AnimParameterType::Trigger); i >= 0)
    playback_.values()[std::size_t(i)].b = false;
}

bool Animator::getTrigger(std::string_view name) const {
  const int i = parameterIndex(name, AnimParameterType::Trigger);
  return i >= 0 && playback_.values()[std::size_t(i)].b;
}

void Animator::setBool(std::string_view name, bool value) {
  ensureController();
  if (int i = parameterIndex(name, AnimParameterType::Bool); i >= 0)
    playback_.values()[std::size_t(i)].b = value;
}

// Getters are const and do not load: after `controller` is assigned directly, they answer from the
// old one until a step or a setter loads the new.
bool Animator::getBool(std::string_view name) const {
  const int i = parameterIndex(name, AnimParameterType::Bool);
  return i >= 0 && playback_.values()[std::size_t(i)].b;
}

void Animator::setFloat(std::string_view name, float value) {
  ensureController();
  if (int i = parameterIndex(name, AnimParameterType::Float); i >= 0)
    playback_.values()[std::size_t(i)].f = value;
}

// Returns 0 for an unknown or mistyped parameter, the same as for a real 0; hasParameter() tells
// whether the name exists.
float Animator::getFloat(std::string_view name) const {
  const int i = parameterIndex(name, AnimParameterType::Float);
  return i >= 0 ? playback_.values()[std::size_t(i)].f : 0.f;
}

void Animator::setInt(std::string_view name, int value) {
  ensureController();
  if (int i = parameterIndex(name, AnimParameterType::Int); i >= 0)
    playback_.values()[std::size_t(i)].i = value;
}

int Animator::getInt(std::string_view name) const {
  const int i = parameterIndex(name, AnimParameterType::Int);
  return i >= 0 ? playback_.values()[std::size_t(i)].i : 0;
}

}  // namespace furrow
