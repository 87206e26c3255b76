/*
 * Connects audio sources to one output backend and ties that backend to the engine's frames.
 * install() opens the requested output, falls back to the silent backend when that fails, and
 * registers the system as service and subsystem. Sources take a voice through attach() and return
 * it through detach(); sources_ holds raw pointers to those with a voice, so a source has to
 * detach before it dies. run() moves the backend on by the frame's time, and a mixer volume change
 * reaches the voices through the same list.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

namespace furrow {

void AudioMixerGroup::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.f, 1.f);
  owner_.groupVolumeChanged();
}

std::unique_ptr<AudioSystem> AudioSystem::install(Engine& engine, AudioSettings settings) {
  FURROW_ASSERT(!engine.service<AudioSystem>(), "the engine already has an audio system");
  std::unique_ptr<AudioBackend> backend;
  std::string error;
  switch (settings.output) {
    case AudioOutput::Device:
      backend = openDeviceBackend(settings.deviceName, error);
      break;
    case AudioOutput::Loopback:
      backend = openLoopbackBackend(settings.sampleRate, settings.recordOutput, error);
      break;
    case AudioOutput::Silent:
      break;
  }
  // There is no backend here either because silence was asked for or because opening failed; only
  // a failure is logged.
  if (!backend) {
    if (settings.output != AudioOutput::Silent)
      engine.log().warning("audio: " + error + "; the game runs silent");
    backend = makeSilentBackend();
    // clip() chooses by this value, so after a fallback it asks the library for outlines instead
    // of samples.
    settings.output = AudioOutput::Silent;
  }
  if (!settings.clips) settings.clips = std::make_shared<ClipLibrary>(engine.templates().assetDir());
  // The constructor is private and so out of reach of std::make_unique.
  std::unique_ptr<AudioSystem> system(
      new AudioSystem(engine, std::move(backend), settings.output, std::move(settings.clips)));
  engine.setService<AudioSystem>(system.get());
  engine.addSubsystem(system.get());
  return system;
}

std::unique_ptr<AudioSystem> AudioSystem::install(Engine& engine, AudioOutput output) {
  AudioSettings settings;
  settings.output = output;
  return install(engine, std::move(settings));
}

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend, AudioOutput output,
                         std::shared_ptr<ClipLibrary> clips)
    : engine_(engine),
      backend_(std::move(backend)),
      output_(output),
      clips_(std::move(clips)),
      master_(*this, std::string(kMasterGroup)) {}

AudioSystem::~AudioSystem() {
  for (AudioSource* s : sources_) {
    // The voice is destroyed first because detached() resets voice_ to -1.
    backend_->destroyVoice(s->voice_);
    s->detached();
  }
  if (engine_.service<AudioSystem>() == this) engine_.setService<AudioSystem>(nullptr);
  engine_.removeSubsystem(this);
}

std::string AudioSystem::outputName() const {
  return backend_->name();
}

AudioMixerGroup* AudioSystem::mixerGroup(std::string_view name) {
  return name == master_.name() ? &master_ : nullptr;
}

ClipPtr AudioSystem::clip(std::string_view path) {
  std::vector<std::string> errors;
  // Silence only keeps time: it needs the clip's length, never its samples.
  ClipPtr c = output_ == AudioOutput::Silent ? clips_->outline(path, &errors) : clips_->get(path, &errors);
  // The library remembers failures; log them only the first time this system asks.
  if (!c && std::find(failedPaths_.begin(), failedPaths_.end(), path) == failedPaths_.end()) {
    failedPaths_.emplace_back(path);
    for (const std::string& e : errors)
      engine_.log().error(e);
  }
  return c;
}

std::span<const float> AudioSystem::recordedOutput() const {
  return backend_->recorded();
}

void AudioSystem::clearRecordedOutput() {
  backend_->clearRecorded();
}

int AudioSystem::outputSampleRate() const {
  return backend_->outputSampleRate();
}

void AudioSystem::run(Engine& engine) {
  backend_->advance(engine.time().unscaledDeltaTime());
}

int AudioSystem::attach(AudioSource& source) {
  const int voice = backend_->createVoice();
  // The source is not listed and keeps voice_ at -1, so its next play() asks again; the warning is
  // given once per system.
  if (voice < 0) {
    if (!noVoiceLogged_) engine_.log().warning("audio: no voice left; some sounds are not played");
    noVoiceLogged_ = true;
    return -1;
  }
  sources_.push_back(&source);
  return voice;
}

void AudioSystem::detach(AudioSource& source) {
  if (source.voice_ >= 0) backend_->destroyVoice(source.voice_);
  std::erase(sources_, &source);
}

void AudioSystem::groupVolumeChanged() {
  for (AudioSource* s : sources_)
    s->pushGain();
}

}  // namespace furrow
