// OpenAL Soft backends: a sound device that plays in real time, and the loopback device (extension
// ALC_SOFT_loopback) that renders only when advance() asks for samples, so tests hear exactly the frames
// they step. Each backend has its own context and makes it current before its calls, so several
// engines (tests) can each have one. Voices are OpenAL sources placed on the listener, with no distance
// attenuation; clips become one buffer each, shared by every voice that plays them.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace furrow {

namespace {

class OpenAlBackend final : public AudioBackend {
 public:
  OpenAlBackend(ALCdevice* device, ALCcontext* context, std::string name, LPALCRENDERSAMPLESSOFT render,
                int sampleRate, bool record)
      : device_(device),
        context_(context),
        name_(std::move(name)),
        render_(render),
        sampleRate_(sampleRate),
        record_(record) {
    makeCurrent();
    alDistanceModel(AL_NONE);
    float32_ = alIsExtensionPresent("AL_EXT_FLOAT32");
  }

  ~OpenAlBackend() override {
    makeCurrent();
    for (std::size_t i = 0; i < voices_.size(); ++i)
      if (voices_[i].used) destroyVoice(int(i));
    for (auto& [clip, buffer] : buffers_)
      alDeleteBuffers(1, &buffer.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  std::string name() const override { return name_; }

  int createVoice() override {
    makeCurrent();
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return -1;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.f, 0.f, 0.f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.f);
    auto free = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.used; });
    if (free == voices_.end()) free = voices_.insert(voices_.end(), Voice{});
    *free = Voice{true, source, nullptr};
    return int(free - voices_.begin());
  }

  void destroyVoice(int v) override {
    makeCurrent();
    setClip(v, nullptr);
    alDeleteSources(1, &voice(v).source);
    voice(v) = Voice{};
  }

  void setClip(int v, const ClipPtr& clip) override {
    makeCurrent();
    Voice& vc = voice(v);
    alSourceStop(vc.source);
    alSourcei(vc.source, AL_BUFFER, 0);
    if (vc.clip) releaseBuffer(vc.clip.get());
    vc.clip = clip;
    if (clip) alSourcei(vc.source, AL_BUFFER, ALint(acquireBuffer(*clip)));
  }

  void setGain(int v, float gain) override {
    makeCurrent();
    alSourcef(voice(v).source, AL_GAIN, std::clamp(gain, 0.f, 1.f));
  }
  void setPitch(int v, float pitch) override {
    makeCurrent();
    alSourcef(voice(v).source, AL_PITCH, std::max(pitch, 0.f));
  }
  void setLoop(int v, bool loop) override {
    makeCurrent();
    alSourcei(voice(v).source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  }
  void play(int v) override {
    makeCurrent();
    // A playing source restarts from the beginning; a source without a buffer just stops.
    if (voice(v).clip) alSourcePlay(voice(v).source);
  }
  void stop(int v) override {
    makeCurrent();
    alSourceStop(voice(v).source);
  }
  bool isPlaying(int v) const override {
    makeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(voice(v).source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
  }
  float position(int v) const override {
    if (!isPlaying(v)) return 0.f;
    float seconds = 0.f;
    alGetSourcef(voice(v).source, AL_SEC_OFFSET, &seconds);
    return seconds;
  }

  void advance(float realSeconds) override {
    if (!render_ || realSeconds <= 0.f) return;
    makeCurrent();
    pendingFrames_ += double(realSeconds) * sampleRate_;
    const auto frames = std::size_t(pendingFrames_);
    pendingFrames_ -= double(frames);
    if (frames == 0) return;
    scratch_.resize(frames * 2);
    render_(device_, scratch_.data(), ALCsizei(frames));
    if (record_) recorded_.insert(recorded_.end(), scratch_.begin(), scratch_.end());
  }

  std::span<const float> recorded() const override { return recorded_; }
  void clearRecorded() override { recorded_.clear(); }
  int outputSampleRate() const override { return sampleRate_; }

 private:
  struct Voice {
    bool used = false;
    ALuint source = 0;
    ClipPtr clip;
  };
  struct Buffer {
    ALuint id = 0;
    int users = 0;
  };

  void makeCurrent() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
  }
  Voice& voice(int v) { return voices_[std::size_t(v)]; }
  const Voice& voice(int v) const { return voices_[std::size_t(v)]; }

  ALuint acquireBuffer(const AudioClip& clip) {
    Buffer& b = buffers_[&clip];
    if (b.users++ == 0) {
      alGenBuffers(1, &b.id);
      const auto& s = clip.samples();
      if (float32_) {
        alBufferData(b.id, AL_FORMAT_MONO_FLOAT32, s.data(), ALsizei(s.size() * sizeof(float)),
                     clip.sampleRate());
      } else {
        std::vector<ALshort> pcm(s.size());
        for (std::size_t i = 0; i < s.size(); ++i)
          pcm[i] = ALshort(std::lround(std::clamp(s[i], -1.f, 1.f) * 32767.f));
        alBufferData(b.id, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(ALshort)),
                     clip.sampleRate());
      }
    }
    return b.id;
  }
  void releaseBuffer(const AudioClip* clip) {
    auto it = buffers_.find(clip);
    if (it == buffers_.end() || --it->second.users > 0) return;
    alDeleteBuffers(1, &it->second.id);
    buffers_.erase(it);
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::string name_;
  LPALCRENDERSAMPLESSOFT render_;  // loopback only
  int sampleRate_;
  bool record_;
  bool float32_ = false;
  double pendingFrames_ = 0.0;
  std::vector<Voice> voices_;
  std::map<const AudioClip*, Buffer> buffers_;
  std::vector<float> scratch_;
  std::vector<float> recorded_;
};

}  // namespace

std::unique_ptr<AudioBackend> openDeviceBackend(const std::string& deviceName, std::string& error) {
  ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
  if (!device) {
    error = deviceName.empty() ? "no sound device could be opened"
                               : "the sound device '" + deviceName + "' could not be opened";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context) {
    error = "the sound device opened, but OpenAL could not create a context on it";
    alcCloseDevice(device);
    return nullptr;
  }
  ALCint rate = AudioClip::kSampleRate;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
  const ALCchar* deviceLabel = alcGetString(device, ALC_DEVICE_SPECIFIER);
  return std::make_unique<OpenAlBackend>(
      device, context, std::string("OpenAL Soft: ") + (deviceLabel ? deviceLabel : "device"), nullptr,
      int(rate), false);
}

std::unique_ptr<AudioBackend> openLoopbackBackend(int sampleRate, bool record, std::string& error) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    error = "OpenAL has no loopback device (ALC_SOFT_loopback)";
    return nullptr;
  }
  auto openLoopback =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  ALCdevice* device = openLoopback ? openLoopback(nullptr) : nullptr;
  if (!device || !render) {
    error = "the OpenAL loopback device could not be opened";
    return nullptr;
  }
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                          ALC_STEREO_SOFT,
                          ALC_FORMAT_TYPE_SOFT,
                          ALC_FLOAT_SOFT,
                          ALC_FREQUENCY,
                          sampleRate,
                          ALC_HRTF_SOFT,
                          ALC_FALSE,
                          0};
  ALCcontext* context = alcCreateContext(device, attrs);
  if (!context) {
    error = "the OpenAL loopback device refused stereo float output at " + std::to_string(sampleRate) + " Hz";
    alcCloseDevice(device);
    return nullptr;
  }
  return std::make_unique<OpenAlBackend>(device, context, "OpenAL Soft loopback", render, sampleRate, record);
}

}  // namespace furrow
