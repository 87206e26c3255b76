// OpenAL Soft backends: a sound device that plays in real time, and the loopback device (extension
// ALC_SOFT_loopback) that renders only when advance() asks for samples, so tests hear exactly the frames
// they step. Each backend has its own context and makes it current before its calls, so several
// engines (tests) can each have one. Voices are OpenAL sources placed on the listener, with no distance
// attenuation; short clips become one buffer each, shared by every voice that plays them. Long clips
// (music) are streamed: each voice playing one keeps a few small buffers queued, refilled from the
// clip (which may read them from its cache file) as they are played, so neither the output nor the
// game needs the whole tune in memory. A streamed loop wraps inside the queued samples, so it starts
// over without a seam.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <deque>
#include <map>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace furrow {

namespace {

/// Clips longer than this (about 6 s) are streamed rather than copied whole into one buffer.
constexpr std::size_t kStreamAbove = std::size_t(1) << 18;
/// Samples of one streaming buffer (0.37 s at 44.1 kHz); kStreamBuffers of them are queued, which
/// carries the music over frames of up to a second and a half.
constexpr std::size_t kStreamBufferSamples = std::size_t(1) << 14;
constexpr std::size_t kStreamBuffers = 4;
/// The loopback renders at most this many frames between refills, so a stream never runs dry.
constexpr std::size_t kRenderSlice = 1024;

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
    *free = Voice{};
    free->used = true;
    free->source = source;
    return int(free - voices_.begin());
  }

  void destroyVoice(int v) override {
    makeCurrent();
    setClip(v, nullptr);
    alDeleteSources(1, &voice(v).source);
    if (voice(v).stream) alDeleteBuffers(ALsizei(kStreamBuffers), voice(v).stream->buffers.data());
    voice(v) = Voice{};
  }

  void setClip(int v, const ClipPtr& clip) override {
    makeCurrent();
    Voice& vc = voice(v);
    alSourceStop(vc.source);
    alSourcei(vc.source, AL_BUFFER, 0);
    if (vc.clip && !vc.streamed) releaseBuffer(vc.clip.get());
    vc.clip = clip;
    // Music still being made is streamed too: the voice waits for its samples.
    vc.streamed = clip && (clip->sampleCount() > kStreamAbove || !clip->samplesReady());
    if (vc.stream) resetStream(*vc.stream);
    if (vc.streamed && !vc.stream) {
      vc.stream = std::make_unique<Stream>();
      alGenBuffers(ALsizei(kStreamBuffers), vc.stream->buffers.data());
    }
    if (clip && !vc.streamed) alSourcei(vc.source, AL_BUFFER, ALint(acquireBuffer(*clip)));
    // A streamed voice loops by what it queues; the source itself must not.
    alSourcei(vc.source, AL_LOOPING, vc.loop && !vc.streamed ? AL_TRUE : AL_FALSE);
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
    Voice& vc = voice(v);
    if (vc.loop == loop) return;
    vc.loop = loop;
    if (!vc.streamed) {
      alSourcei(vc.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
      return;
    }
    // What is queued was chosen by the old flag (the next pass, or its end): queue again from the
    // sample playing now.
    if (vc.stream->active) startStream(vc, playedSample(vc));
  }
  void play(int v) override {
    makeCurrent();
    Voice& vc = voice(v);
    if (vc.streamed) {
      startStream(vc, 0);
      return;
    }
    // A playing source restarts from the beginning; a source without a buffer just stops.
    if (vc.clip) alSourcePlay(vc.source);
  }
  void stop(int v) override {
    makeCurrent();
    Voice& vc = voice(v);
    alSourceStop(vc.source);
    if (vc.streamed) {
      alSourcei(vc.source, AL_BUFFER, 0);
      resetStream(*vc.stream);
    }
  }
  bool isPlaying(int v) const override {
    makeCurrent();
    const Voice& vc = voice(v);
    if (vc.streamed) return vc.stream->active && !streamEnded(vc);
    return sourceState(vc) == AL_PLAYING;
  }
  float position(int v) const override {
    if (!isPlaying(v)) return 0.f;
    const Voice& vc = voice(v);
    if (vc.streamed) {
      const std::size_t count = vc.clip->sampleCount();
      return count > 0 ? float(double(playedSample(vc) % count) / vc.clip->sampleRate()) : 0.f;
    }
    float seconds = 0.f;
    alGetSourcef(vc.source, AL_SEC_OFFSET, &seconds);
    return seconds;
  }

  void advance(float realSeconds) override {
    makeCurrent();
    refillStreams();
    if (!render_ || realSeconds <= 0.f) return;
    pendingFrames_ += double(realSeconds) * sampleRate_;
    const auto frames = std::size_t(pendingFrames_);
    pendingFrames_ -= double(frames);
    if (frames == 0) return;
    scratch_.resize(frames * 2);
    // With streams playing, rendered in slices with refills between, as a device's own pace would.
    const bool streaming = std::any_of(voices_.begin(), voices_.end(),
                                       [](const Voice& v) { return v.streamed && v.stream->active; });
    const std::size_t slice = streaming ? kRenderSlice : frames;
    for (std::size_t done = 0; done < frames; done += slice) {
      if (streaming && done > 0) refillStreams();
      render_(device_, scratch_.data() + 2 * done, ALCsizei(std::min(slice, frames - done)));
    }
    refillStreams();
    if (record_) recorded_.insert(recorded_.end(), scratch_.begin(), scratch_.end());
  }

  std::span<const float> recorded() const override { return recorded_; }
  void clearRecorded() override { recorded_.clear(); }
  int outputSampleRate() const override { return sampleRate_; }

 private:
  /// A streamed voice's queue. Samples are counted from the start of play() on, passes included:
  /// sample k of the stream is sample k % count of the clip when looping.
  struct Stream {
    std::array<ALuint, kStreamBuffers> buffers{};
    /// Stream sample each queued buffer starts at, oldest first, and its length.
    std::deque<std::pair<std::size_t, std::size_t>> queued;
    /// The next stream sample to queue.
    std::size_t next = 0;
    /// From play() until stop(), or until a clip that does not loop has been played out.
    bool active = false;
    /// Played while its samples were still being made: starts once they are.
    bool waiting = false;
  };
  struct Voice {
    bool used = false;
    ALuint source = 0;
    ClipPtr clip;
    bool loop = false;
    bool streamed = false;
    std::unique_ptr<Stream> stream;  // kept with its buffers once the voice has streamed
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

  /// Forgets what was queued (the source holds none of it any more); keeps the buffers.
  static void resetStream(Stream& st) {
    st.queued.clear();
    st.next = 0;
    st.active = false;
    st.waiting = false;
  }

  static ALint sourceState(const Voice& vc) {
    ALint state = AL_STOPPED;
    alGetSourcei(vc.source, AL_SOURCE_STATE, &state);
    return state;
  }

  /// Gives `buffer` the samples `s`, as floats when the output takes them, else as 16-bit.
  void fill(ALuint buffer, std::span<const float> s, int sampleRate) {
    if (float32_) {
      alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, s.data(), ALsizei(s.size_bytes()), sampleRate);
      return;
    }
    pcm_.resize(s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
      pcm_[i] = ALshort(std::lround(std::clamp(s[i], -1.f, 1.f) * 32767.f));
    alBufferData(buffer, AL_FORMAT_MONO16, pcm_.data(), ALsizei(pcm_.size() * sizeof(ALshort)), sampleRate);
  }

  ALuint acquireBuffer(const AudioClip& clip) {
    Buffer& b = buffers_[&clip];
    if (b.users++ == 0) {
      alGenBuffers(1, &b.id);
      if (clip.samples().size() == clip.sampleCount()) {
        fill(b.id, clip.samples(), clip.sampleRate());
      } else {
        const std::vector<float> all = clip.allSamples();
        fill(b.id, all, clip.sampleRate());
      }
    }
    return b.id;
  }

  /// The stream sample the voice is playing.
  std::size_t playedSample(const Voice& vc) const {
    const Stream& st = *vc.stream;
    if (st.queued.empty()) return st.next;
    ALint offset = 0;
    alGetSourcei(vc.source, AL_SAMPLE_OFFSET, &offset);
    return st.queued.front().first + std::size_t(std::max(offset, 0));
  }

  /// True once a clip that does not loop has been queued to its end and all of it played.
  bool streamEnded(const Voice& vc) const {
    const Stream& st = *vc.stream;
    return !vc.loop && st.next >= vc.clip->sampleCount() && sourceState(vc) != AL_PLAYING &&
           sourceState(vc) != AL_PAUSED;
  }

  /// (Re)starts the stream of `vc` at stream sample `from`.
  void startStream(Voice& vc, std::size_t from) {
    alSourceStop(vc.source);
    alSourcei(vc.source, AL_BUFFER, 0);
    Stream& st = *vc.stream;
    resetStream(st);
    st.next = vc.clip->sampleCount() > 0 ? from % vc.clip->sampleCount() : 0;
    st.active = true;
    st.waiting = !vc.clip->samplesReady();
    if (!st.waiting) queueAll(vc);
  }

  /// Fills and queues every buffer of the stream, and plays it.
  void queueAll(Voice& vc) {
    Stream& st = *vc.stream;
    for (ALuint buffer : st.buffers)
      if (!queue(vc, buffer)) break;
    if (!st.queued.empty()) alSourcePlay(vc.source);
  }

  /// Queues the next samples of the stream into `buffer`; false when there are none left.
  bool queue(Voice& vc, ALuint buffer) {
    Stream& st = *vc.stream;
    const AudioClip& clip = *vc.clip;
    const std::size_t count = clip.sampleCount();
    if (count == 0 || (!vc.loop && st.next >= count)) return false;
    const std::size_t length = vc.loop ? kStreamBufferSamples : std::min(kStreamBufferSamples, count - st.next);
    chunk_.resize(length);
    // A loop's buffer may hold the end of one pass and the start of the next.
    for (std::size_t done = 0; done < length;) {
      const std::size_t at = (st.next + done) % count;
      const std::size_t n = std::min(length - done, count - at);
      clip.readSamples(at, std::span<float>(chunk_).subspan(done, n));
      done += n;
    }
    fill(buffer, chunk_, clip.sampleRate());
    alSourceQueueBuffers(vc.source, 1, &buffer);
    st.queued.emplace_back(st.next, length);
    st.next += length;
    return true;
  }

  /// Takes back the played buffers of every stream and queues the next samples in them; restarts a
  /// stream that ran dry (a frame longer than its queue) where it stopped.
  void refillStreams() {
    for (Voice& vc : voices_) {
      if (!vc.used || !vc.streamed || !vc.stream->active) continue;
      Stream& st = *vc.stream;
      if (st.waiting) {
        st.waiting = !vc.clip->samplesReady();
        if (!st.waiting) queueAll(vc);
        continue;
      }
      ALint processed = 0;
      alGetSourcei(vc.source, AL_BUFFERS_PROCESSED, &processed);
      const bool stopped = sourceState(vc) == AL_STOPPED;
      for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(vc.source, 1, &buffer);
        st.queued.pop_front();
        queue(vc, buffer);
      }
      if (stopped && !st.queued.empty()) alSourcePlay(vc.source);
      if (stopped && st.queued.empty()) st.active = false;  // played out
    }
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
  std::vector<float> chunk_;   // the samples of one streaming buffer
  std::vector<ALshort> pcm_;  // the same as 16-bit, for an output without float buffers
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
