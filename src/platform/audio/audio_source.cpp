/*
 * Keeps the sound settings of one component and mirrors them to a backend voice, which is taken
 * when play() first needs it. Setters store their value and forward it only when a voice is held;
 * ensureVoice() sends the stored settings once it gets one. system_ and voice_ are set and cleared
 * together, so code that has seen voice_ at 0 or above uses system_ without a null test. The voice
 * goes back through release(), or detached() forgets it when the audio system dies first.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/field_visitor.h"

namespace furrow {

// system_ and voice_ are left at null and -1: a copy sharing the voice would have it destroyed
// twice.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clipPath_(other.clipPath_),
      clip_(other.clip_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      loop_(other.loop_),
      output_(other.output_) {}

AudioSource::~AudioSource() {
  release();
}

AudioSystem* AudioSource::findSystem() const {
  return system_ ? system_ : engine().service<AudioSystem>();
}

void AudioSource::onCreate() {
  // Copies of templates arrive with a path only; the clip is loaded when the source comes alive.
  if (!clip_ && !clipPath_.empty()) setClip(clipPath_);
}

void AudioSource::onDisable() {
  stop();
}

void AudioSource::onDestroy() {
  release();
}

void AudioSource::setClip(std::string_view path) {
  clipPath_ = std::string(path);
  AudioSystem* system = findSystem();
  // Without a system clip_ becomes null but the path is kept, so onCreate() can try the load
  // again.
  clip_ = system && !clipPath_.empty() ? system->clip(clipPath_) : nullptr;
  if (voice_ >= 0) system_->backend().setClip(voice_, clip_);
}

void AudioSource::setClip(ClipPtr clip) {
  clipPath_.clear();
  clip_ = std::move(clip);
  if (voice_ >= 0) system_->backend().setClip(voice_, clip_);
}

void AudioSource::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.f, 1.f);
  pushGain();
}

void AudioSource::setPitch(float pitch) {
  pitch_ = std::max(pitch, 0.f);
  if (voice_ >= 0) system_->backend().setPitch(voice_, pitch_);
}

void AudioSource::setLoop(bool loop) {
  loop_ = loop;
  if (voice_ >= 0) system_->backend().setLoop(voice_, loop_);
}

void AudioSource::setOutput(std::string group) {
  output_ = std::move(group);
  pushGain();
}

void AudioSource::play() {
  if (!isActiveAndEnabled() || !ensureVoice()) return;
  system_->backend().play(voice_);
}

void AudioSource::stop() {
  if (voice_ >= 0) system_->backend().stop(voice_);
}

bool AudioSource::isPlaying() const {
  return voice_ >= 0 && system_->backend().isPlaying(voice_);
}

float AudioSource::time() const {
  return voice_ >= 0 ? system_->backend().position(voice_) : 0.f;
}

bool AudioSource::ensureVoice() {
  if (voice_ >= 0) return true;
  AudioSystem* system = findSystem();
  if (!system) return false;
  const int voice = system->attach(*this);
  if (voice < 0) return false;
  system_ = system;
  voice_ = voice;
  pushAll();
  return true;
}

void AudioSource::pushAll() {
  AudioBackend& b = system_->backend();
  b.setClip(voice_, clip_);
  b.setPitch(voice_, pitch_);
  b.setLoop(voice_, loop_);
  pushGain();
}

void AudioSource::pushGain() {
  if (voice_ < 0) return;
  const AudioMixerGroup* group = system_->mixerGroup(output_);
  if (!group) group = &system_->master();
  system_->backend().setGain(voice_, volume_ * group->volume());
}

void AudioSource::release() {
  // detach() reads voice_, so it runs before the reset. After onDestroy() the destructor's call
  // finds system_ null and does nothing.
  if (system_) system_->detach(*this);
  system_ = nullptr;
  voice_ = -1;
}

// The dying system is looping over its source list, so calling detach() here would erase from that
// list mid-loop.
void AudioSource::detached() {
  system_ = nullptr;
  voice_ = -1;
}

void AudioSource::visitFields(FieldVisitor& v) {
  v.field("clip", clipPath_);
  v.field("volume", volume_);
  v.field("pitch", pitch_);
  v.field("loop", loop_);
  v.field("output", output_);
  bool playing = isPlaying();
  v.state("playing", playing);
}

}  // namespace furrow
