#pragma once
// A battle-sized test world for the abilities and the projectile: real physics, animation with the
// UI's animated values, sound through the loopback device with an audio manager that knows the
// sounds of these parts, keyboard input, and a bare farmhand.

#include <memory>
#include <string>

#include "platform/anim/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "platform/services/world_services.h"
#include "platform/ui/ui_animation.h"
#include "player/player_abilities.h"
#include "player/player_movement.h"
#include "player/player_script.h"
#include "player/player_vitals.h"
#include "shell/audio_manager.h"
#include "support/test_world.h"

namespace test {

class AbilityWorld : public World {
 public:
  AbilityWorld() {
    engine.random().reseed(7);
    furrow::AudioSettings settings;
    settings.output = furrow::AudioOutput::Loopback;
    settings.clips = sharedClips();
    audio = furrow::AudioSystem::install(engine, settings);
    anim = furrow::setupAnimation(engine);
    furrow::ui::registerUiAnimatedProperties(anim->properties());
    physics = std::make_unique<furrow::WorldServices>(engine);
    input.addSource(&keys);
    engine.addSubsystem(&input);
    engine.setService(&input);
    engine.instantiate(templ("T/Audio", R"({"name": "Audio", "components": [{"type": "AudioManager", "sounds": [
        {"name": "HitWall", "clip": "Sounds/HitWall"},
        {"name": "AbilitySelection", "clip": "Sounds/AbilitySelection"}]}]})"));
  }
  ~AbilityWorld() {
    engine.removeSubsystem(&input);
    engine.setService<furrow::Input>(nullptr);
    physics.reset();
    anim.reset();
    audio.reset();
    AudioManager::instance = nullptr;
    PlayerScript::player = nullptr;
  }

  static std::shared_ptr<furrow::ClipLibrary> sharedClips() {
    static auto library = std::make_shared<furrow::ClipLibrary>(FURROW_TEST_ASSETS);
    return library;
  }

  /// A farmhand without a loadout (power 50, health 150 of 150) whose own frame hooks stay off, so that
  /// it neither moves nor throws; `PlayerScript::player` is it.
  PlayerScript& farmhand() {
    furrow::Entity* e = engine.createEntity("Player");
    e->setTag("Player");
    e->setLayer(10);
    auto* p = e->addComponent<PlayerScript>();
    engine.runPendingStarts();
    p->setEnabled(false);
    p->abilities().cheeseProtectionPrefab = ref("Player/CheeseShield");
    p->abilities().protectShield = ref("Player/ProtectShield");
    p->vitals().abilitySelection = ref("Player/AbilitySelection");
    return *p;
  }

  furrow::TemplateRef ref(const std::string& path) {
    return furrow::TemplateRef{path, engine.templates().get(path)};
  }


  bool playing(const std::string& sound) const {
    for (const Sound& s : AudioManager::instance->sounds)
      if (s.name == sound && s.source && s.source->isPlaying()) return true;
    return false;
  }

  std::unique_ptr<furrow::AudioSystem> audio;
  std::unique_ptr<furrow::AnimationSystem> anim;
  std::unique_ptr<furrow::WorldServices> physics;
  furrow::Input input;
  furrow::ScriptedInput keys;
};

}  // namespace test
