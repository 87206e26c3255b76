#pragma once
/// The animation layer of an engine: the asset library, the registry of animatable properties, and the
/// subsystem that advances every enabled Animator in the frame's animation step, after the routines and
/// before the late hooks (docs/frame_order.md). Scaled animators advance by the frame's scaled time
/// (nothing at time scale 0), real-time ones by its real time. Animators run in the order they were
/// enabled; one enabled during the animation step (by an event) first runs in the next frame.
///
/// Setting up, once per engine, before any template with an Animator is loaded:
///
///   std::unique_ptr<furrow::AnimationSystem> anim = furrow::setupAnimation(engine);
///   // other layers add their animatable properties: anim->properties().addFloat<Image>(...)
///
/// The system is the engine's AnimationSystem service while it exists; destroy it before the engine
/// (declare it after the engine).

#include <memory>
#include <vector>

#include "platform/anim/animatable_property.h"
#include "platform/anim/animation_library.h"
#include "platform/core/handle.h"
#include "platform/core/subsystem.h"

namespace furrow {

class Animator;
class ComponentRegistry;
class Engine;

/// The animation layer of one engine (see the top of this file).
class AnimationSystem : public Subsystem {
 public:
  /// Adds itself to `engine` as a subsystem and as its AnimationSystem service; assets come from the
  /// engine's template folder.
  explicit AnimationSystem(Engine& engine);
  /// Removes itself from the engine.
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  /// The controller and clip assets.
  AnimationLibrary& library() { return library_; }
  /// Where other layers register the properties of their components that clips may animate.
  AnimatablePropertyRegistry& properties() { return properties_; }

  /// After the frame hooks and routines: advances every enabled animator by its clock's frame time.
  FrameSlot frameSlot() const override { return frame_slots::kAnimation; }
  void run(Engine& engine) override;

  /// Called by Animator when it becomes active and enabled, and when it stops being so.
  void add(Animator& animator);
  void remove(Animator& animator);
  /// Animators that are enabled now.
  std::size_t animatorCount() const;

 private:
  /// Drops the places of animators that left, keeping the order of the others.
  void compact();

  Engine& engine_;
  AnimatablePropertyRegistry properties_;
  AnimationLibrary library_;
  std::vector<Ref<Animator>> animators_;
  bool removed_ = false;
};

/// Registers the component types of the animation layer (Animator).
void registerAnimComponents(ComponentRegistry& registry);

/// The one call that sets animation up on `engine`: registers the component types and creates the
/// system (a subsystem and service of the engine). Keep the result alive for as long as the engine runs
/// frames, and destroy it before the engine.
std::unique_ptr<AnimationSystem> setupAnimation(Engine& engine);

}  // namespace furrow
