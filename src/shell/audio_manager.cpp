/*
 * Turns a table of named sounds into audio sources on one entity and plays them by name. Creation
 * reads the two mute flags from the store and makes one source per table row; after that, Play and
 * Stop look a row up by name and drive its source. A pointer press that lands on a UI button goes
 * through the same Play path.
 */
#include "shell/audio_manager.h"

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "shell/store_keys.h"

void Sound::visitFields(furrow::FieldVisitor& v) {
  v.field("name", name);
  v.field("clip", clip);
  v.field("volume", volume);
  v.field("volumeVariance", volumeVariance);
  v.field("pitch", pitch);
  v.field("pitchVariance", pitchVariance);
  v.field("loop", loop);
  v.state("source", source);
}

void AudioManager::onUpdate() {
  furrow::ui::EventSystem* events = engine().service<furrow::ui::EventSystem>();
  if (!events || !events->pressedThisFrame()) return;
  // The walk ends at the first hit that carries a Button, so overlapping buttons give one click
  // per press.
  for (furrow::ui::Graphic* hit : events->raycastAll(events->pointerPosition()))
    if (hit->entity().getComponent<furrow::ui::Button>()) {
      PlayButtonClick();
      return;
    }
}

void AudioManager::onCreate() {
  // A second shell brought in by a scene is already on its way out; the first manager stays.
  if (entity().isDestroyPending()) return;
  instance = this;
  furrow::KeyValueStore& store = engine().store();
  musicMuted = store.getInt(keys::MusicMuted, 0) != 0;
  SFXMuted = store.getInt(keys::SFXMuted, 0) != 0;
  // With a source per row, different sounds can overlap. Clip, loop and mixer group are set here,
  // volume and pitch at each Play.
  for (Sound& s : sounds) {
    auto* source = entity().addComponent<furrow::AudioSource>();
    source->setClip(s.clip);
    source->setLoop(s.loop);
    source->setOutput(mixerGroup);
    s.source = source;
  }
}

// Only the registered manager clears the pointer, so a duplicate going away leaves the first one
// reachable.
void AudioManager::onDestroy() {
  if (instance == this) instance = nullptr;
}

Sound* AudioManager::find(std::string_view name) {
  for (Sound& s : sounds)
    if (s.name == name) return &s;
  engine().log().warning("Sound: " + std::string(name) + " not found!");
  return nullptr;
}

// A factor of 0.75 with a variance of 0.1 comes out between 0.7125 and 0.7875.
float AudioManager::spread(float factor, float variance) {
  return factor * (1.f + engine().random().range(-variance / 2.f, variance / 2.f));
}

void AudioManager::Play(std::string_view sound, std::string_view typeOfSound) {
  Sound* s = find(sound);
  if (!s) return;
  const float volume = spread(s->volume, s->volumeVariance);
  const float pitch = spread(s->pitch, s->pitchVariance);
  furrow::AudioSource* source = s->source.get();
  if (!source) return;
  source->setVolume(volume);
  source->setPitch(pitch);
  // The kind must match exactly: a string other than these two plays nothing. The flags are read
  // only at this moment, so setting one does not by itself silence a sound already playing.
  const bool allowed = (typeOfSound == "Music" && !musicMuted) || (typeOfSound == "SFX" && !SFXMuted);
  if (allowed) source->play();
}

void AudioManager::Stop(std::string_view sound) {
  Sound* s = find(sound);
  if (!s) return;
  if (furrow::AudioSource* source = s->source.get()) source->stop();
}

std::string AudioManager::validate() const {
  const furrow::ClipLibrary library(engine().templates().assetDir());
  std::string problems;
  // Problems are joined into one string, so a single pass reports them all; an empty result means
  // none was found.
  auto add = [&](const std::string& p) { problems += (problems.empty() ? "" : "; ") + p; };
  if (mixerGroup != furrow::AudioSystem::kMasterGroup)
    add("mixerGroup: '" + mixerGroup + "' is not a mixer group (there is one: \"Master\")");
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    const Sound& s = sounds[i];
    const std::string where = "sounds[" + std::to_string(i) + "] ('" + s.name + "')";
    if (s.name.empty()) add(where + ".name: is empty");
    if (s.clip.empty()) {
      add(where + ".clip: is empty");
      continue;
    }
    for (const std::string& e : library.check(s.clip))
      add(where + ".clip: " + e);
  }
  return problems;
}

void AudioManager::visitFields(furrow::FieldVisitor& v) {
  v.field("mixerGroup", mixerGroup);
  v.field("sounds", sounds);
  v.state("musicMuted", musicMuted);
  v.state("SFXMuted", SFXMuted);
}
