// Advancing a controller. One update of t seconds first takes every transition that may fire at once,
// then walks the current state's play position forward in segments: each segment ends at the end of
// the update or at the earliest exit point of an exit-time transition whose conditions hold, whichever
// comes first. The events passed within a segment fire in order; at an exit point the transition is
// taken (if its conditions still hold after those events) and the rest of the update's time plays in
// the new state. So a long frame skips no events, and no event of the state being left fires after the
// moment it is left.

#include "platform/anim/controller_playback.h"

#include <algorithm>
#include <cmath>

namespace furrow {

void ControllerPlayback::reset(const AnimationController* controller) {
  controller_ = controller;
  values_.clear();
  state_ = 0;
  position_ = 0.0;
  fresh_ = true;
  fadeDuration_ = 0.f;
  fadeElapsed_ = 0.0;
  if (!controller_) return;
  values_.resize(controller_->parameters.size());
  for (std::size_t i = 0; i < values_.size(); ++i) {
    const AnimParameter& p = controller_->parameters[i];
    values_[i] = {p.type == AnimParameterType::Bool && p.defaultBool, p.defaultFloat, p.defaultInt};
  }
  state_ = controller_->defaultState;
}

float ControllerPlayback::clipLength() const {
  const auto& clip = current().clip;
  return clip ? clip->length : 0.f;
}

float ControllerPlayback::normalizedTime() const {
  if (!controller_) return 0.f;
  const float length = clipLength();
  return length > 0.f ? float(position_ / length) : 1.f;
}

float ControllerPlayback::fadeWeight() const {
  if (fadeDuration_ <= 0.f) return 1.f;
  return float(std::min(1.0, fadeElapsed_ / fadeDuration_));
}

double ControllerPlayback::stateRate() const {
  const AnimState& s = current();
  const float multiplier = s.speedParameter >= 0 ? values_[std::size_t(s.speedParameter)].f : 1.f;
  return std::max(0.0, double(s.speed) * double(multiplier));
}

bool ControllerPlayback::conditionsHold(const AnimTransition& t) const {
  for (const AnimCondition& c : t.conditions) {
    const AnimParameterValue& v = values_[std::size_t(c.parameter)];
    const bool isInt = controller_->parameters[std::size_t(c.parameter)].type == AnimParameterType::Int;
    bool ok = false;
    switch (c.test) {
      case AnimCondition::Test::IsSet:
      case AnimCondition::Test::IsTrue:
        ok = v.b;
        break;
      case AnimCondition::Test::IsFalse:
        ok = !v.b;
        break;
      case AnimCondition::Test::Greater:
        ok = isInt ? v.i > c.intValue : v.f > c.value;
        break;
      case AnimCondition::Test::Less:
        ok = isInt ? v.i < c.intValue : v.f < c.value;
        break;
      case AnimCondition::Test::Equal:
        ok = v.i == c.intValue;
        break;
      case AnimCondition::Test::NotEqual:
        ok = v.i != c.intValue;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

const AnimTransition* ControllerPlayback::transitionNow() const {
  for (int index : controller_->anyStateTransitions) {
    const AnimTransition& t = controller_->transitions[std::size_t(index)];
    if (t.to == state_ && !t.canTransitionToSelf) continue;
    if (conditionsHold(t)) return &t;
  }
  const float length = clipLength();
  const bool loops = current().clip && current().clip->loop;
  for (int index : current().transitions) {
    const AnimTransition& t = controller_->transitions[std::size_t(index)];
    if (t.hasExitTime) {
      // An exit point that recurs in every pass is met only by passing it (nextExit).
      const bool reached = length <= 0.f
                               ? t.exitTime <= 1.f
                               : !(loops && t.exitTime < 1.f) && position_ >= double(t.exitTime) * length;
      if (!reached) continue;
    }
    if (conditionsHold(t)) return &t;
  }
  return nullptr;
}

const AnimTransition* ControllerPlayback::nextExit(double limit, double& at) const {
  if (current().transitions.empty()) return nullptr;
  const double length = clipLength();
  if (length <= 0.0) return nullptr;
  const bool loops = current().clip->loop;
  const AnimTransition* best = nullptr;
  for (int index : current().transitions) {
    const AnimTransition& t = controller_->transitions[std::size_t(index)];
    if (!t.hasExitTime) continue;
    const double offset = double(t.exitTime) * length;
    double point = offset;
    if (loops && t.exitTime < 1.f) {
      point = std::floor(position_ / length) * length + offset;
      if (point < position_ || (point == position_ && !fresh_)) point += length;
    } else if (point <= position_) {
      continue;
    }
    if (point > limit || (best && point >= at) || !conditionsHold(t)) continue;
    best = &t;
    at = point;
  }
  return best;
}

bool ControllerPlayback::take(const AnimTransition& t, Listener& listener) {
  if (!listener.onLeavingState()) return false;
  for (const AnimCondition& c : t.conditions)
    if (controller_->parameters[std::size_t(c.parameter)].type == AnimParameterType::Trigger)
      values_[std::size_t(c.parameter)].b = false;
  state_ = t.to;
  position_ = 0.0;
  fresh_ = true;
  fadeDuration_ = t.duration;
  fadeElapsed_ = 0.0;
  ++transitionsThisUpdate_;
  return listener.onEnteredState();
}

bool ControllerPlayback::takeTransitionsNow(Listener& listener) {
  // Most states of most animators (every damage number's) have no way out.
  if (controller_->anyStateTransitions.empty() && current().transitions.empty()) return true;
  while (transitionsThisUpdate_ < kMaxTransitionsPerUpdate) {
    const AnimTransition* t = transitionNow();
    if (!t) return true;
    if (!take(*t, listener)) return false;
  }
  if (transitionNow()) listener.onTooManyTransitions();
  return true;
}

void ControllerPlayback::advance(float seconds, float playbackSpeed, Listener& listener) {
  if (!controller_ || controller_->states.empty()) return;
  transitionsThisUpdate_ = 0;
  const double speed = std::max(0.0, double(playbackSpeed));
  if (!takeTransitionsNow(listener)) return;
  double budget = std::max(0.0, double(seconds));
  while (budget > 0.0) {
    const double rate = stateRate() * speed;
    if (rate <= 0.0) {
      fadeElapsed_ += budget * speed;
      return;
    }
    const double limit = position_ + budget * rate;
    double stop = limit;
    const AnimTransition* exit =
        transitionsThisUpdate_ < kMaxTransitionsPerUpdate ? nextExit(limit, stop) : nullptr;
    if (stop > position_) {
      const AnimationClip* clip = current().clip.get();
      const auto fire = [&](const AnimationEvent& e) { return listener.onEvent(e); };
      if (clip && !clip->forEachEvent(position_, stop, fresh_, fire)) return;
      fresh_ = false;
    }
    const double used = exit ? (stop - position_) / rate : budget;
    fadeElapsed_ += used * speed;
    budget -= used;
    position_ = stop;
    if (!exit) return;
    // The events just passed may have changed the parameters the exit depends on.
    if (conditionsHold(*exit) && !(take(*exit, listener) && takeTransitionsNow(listener))) return;
  }
}

}  // namespace furrow
