/*
 * Keeps a component's cached active state in step with its flags, and reaches the engine's
 * services through the owning entity, so the forwarding calls need the component to be attached
 * first.
 */
#include "platform/core/component.h"

#include <atomic>

#include "platform/core/activity_version.h"
#include "platform/core/engine.h"

namespace furrow {

std::size_t detail::nextComponentTypeIndex() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

Transform& Component::transform() const {
  return entity_->transform();
}

Engine& Component::engine() const {
  return entity_->engine();
}

// The activity count goes up only on a real change, so answers cached against it survive redundant
// calls.
void Component::refreshActiveAndEnabled() {
  const bool now =
      enabled_ && !destroyPending_ && entity_ && entity_->activeInHierarchy() && !entity_->isDestroyPending();
  if (now == activeAndEnabled_) return;
  activeAndEnabled_ = now;
  ++activityVersion();
}

// The cached state is refreshed before the hooks run, so a hook already sees the new answer. On a
// prototype only the flags change.
void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  refreshActiveAndEnabled();
  if (!entity_ || entity_->isPrototype()) return;
  if (enabled)
    engine().activateComponent(*this);
  else if (enableCalled_) {
    // Cleared before the hook, so a nested call cannot run onDisable twice.
    enableCalled_ = false;
    onDisable();
  }
}

RoutineHandle Component::startRoutine(Routine routine) {
  FURROW_ASSERT(entity_, "a component starts routines only once it is on an entity");
  if (!entity_->activeInHierarchy() || entity_->isDestroyPending()) {
    engine().log().warning("a routine of " + std::string(type_->name) + " on '" + entity_->path() +
                           "' was not started: its entity is inactive");
    return {};
  }
  return engine().routines().start(id_, std::move(routine));
}

void Component::stopRoutine(RoutineHandle h) {
  engine().routines().stop(h);
}

void Component::stopAllRoutines() {
  engine().routines().stopAll(id_);
}

}  // namespace furrow
