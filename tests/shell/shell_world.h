#pragma once
// A test world with what the shell and the menu need beside the engine: sound through the loopback
// device (so "is the theme playing" has an answer), and animation with the UI's animatable values.

#include <memory>

#include "platform/anim/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/ui/ui_animation.h"
#include "support/test_world.h"

namespace test {

class ShellWorld : public World {
 public:
  ShellWorld() {
    furrow::AudioSettings settings;
    settings.output = furrow::AudioOutput::Loopback;
    settings.clips = sharedClips();
    audio = furrow::AudioSystem::install(engine, settings);
    anim = furrow::setupAnimation(engine);
    furrow::ui::registerUiAnimatedProperties(anim->properties());
  }
  ~ShellWorld() {
    anim.reset();
    audio.reset();
  }

  /// Clips are synthesised once for the whole test program.
  static std::shared_ptr<furrow::ClipLibrary> sharedClips() {
    static auto library = std::make_shared<furrow::ClipLibrary>(FURROW_TEST_ASSETS);
    return library;
  }


  std::unique_ptr<furrow::AudioSystem> audio;
  std::unique_ptr<furrow::AnimationSystem> anim;
};

}  // namespace test
