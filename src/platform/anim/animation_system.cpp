#include "platform/anim/animation_system.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"

namespace furrow {

AnimationSystem::AnimationSystem(Engine& engine)
    : engine_(engine), library_(engine.log(), engine.templates().assetDir(), properties_) {
  engine_.addSubsystem(this);
  engine_.setService<AnimationSystem>(this);
}

AnimationSystem::~AnimationSystem() {
  engine_.removeSubsystem(this);
  if (engine_.service<AnimationSystem>() == this) engine_.setService<AnimationSystem>(nullptr);
}

void AnimationSystem::run(Engine& engine) {
  const float scaled = engine.time().deltaTime();
  const float real = engine.time().unscaledDeltaTime();
  // Events may enable and disable animators: walk by index over those enabled before this step.
  const std::size_t count = animators_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Animator* a = animators_[i].get();
    if (a && a->isActiveAndEnabled())
      a->step(a->effectiveUpdateMode() == AnimUpdateMode::Real ? real : scaled);
  }
  if (removed_) compact();
}

void AnimationSystem::compact() {
  // Keeps the order: animators run in the order they were enabled, and their events (a chaser's death,
  // a number's end) make and destroy things in that order.
  std::size_t kept = 0;
  for (Ref<Animator>& r : animators_)
    if (Animator* a = r.get()) {
      a->listSlot_ = kept;
      animators_[kept++] = std::move(r);
    }
  animators_.resize(kept);
  removed_ = false;
}

void AnimationSystem::add(Animator& animator) {
  animator.listSlot_ = animators_.size();
  animators_.emplace_back(&animator);
}

void AnimationSystem::remove(Animator& animator) {
  // Only cleared here: the list may be being walked; run() compacts it.
  const std::size_t slot = animator.listSlot_;
  animator.listSlot_ = Animator::kNotListed;
  if (slot < animators_.size() && animators_[slot].get() == &animator) {
    animators_[slot] = nullptr;
    removed_ = true;
    return;
  }
  for (Ref<Animator>& r : animators_)
    if (r.get() == &animator) {
      r = nullptr;
      removed_ = true;
      return;
    }
}

std::size_t AnimationSystem::animatorCount() const {
  return std::size_t(std::count_if(animators_.begin(), animators_.end(),
                                   [](const Ref<Animator>& r) { return r && r->isActiveAndEnabled(); }));
}

void registerAnimComponents(ComponentRegistry& registry) {
  registry.add<Animator>();
}

std::unique_ptr<AnimationSystem> setupAnimation(Engine& engine) {
  registerAnimComponents(engine.components());
  return std::make_unique<AnimationSystem>(engine);
}

}  // namespace furrow
