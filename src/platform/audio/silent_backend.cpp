// The silent backend: voices keep their clip, flags and position in real time, so a headless run sees
// sources start, finish and loop exactly as they would with a device, without any device.

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace furrow {

namespace {

class SilentBackend final : public AudioBackend {
 public:
  std::string name() const override { return "silent"; }

  int createVoice() override {
    // The first free slot is used again and the list only grows when none is free, so the numbers
    // of the other voices never change.
    for (std::size_t i = 0; i < voices_.size(); ++i)
      if (!voices_[i].used) {
        voices_[i] = Voice{};
        return int(i);
      }
    voices_.push_back(Voice{});
    return int(voices_.size() - 1);
  }
  // `used` is the first field of Voice, so Voice{false} frees the slot and puts the other fields
  // back to their defaults.
  void destroyVoice(int v) override { voices_[std::size_t(v)] = Voice{false}; }
  // Only the clip's length is kept; loop and pitch stay as they were set. No clip means length 0,
  // which play() will not start.
  void setClip(int v, const ClipPtr& clip) override {
    Voice& voice = voices_[std::size_t(v)];
    voice.playing = false;
    voice.position = 0.f;
    voice.length = clip ? clip->length() : 0.f;
  }
  void setGain(int, float) override {}
  void setPitch(int v, float pitch) override { voices_[std::size_t(v)].pitch = std::max(pitch, 0.f); }
  void setLoop(int v, bool loop) override { voices_[std::size_t(v)].loop = loop; }
  void play(int v) override {
    Voice& voice = voices_[std::size_t(v)];
    voice.position = 0.f;
    // A playing voice always starts with a length above 0, so the fmod in advance() never divides
    // by zero.
    voice.playing = voice.length > 0.f;
  }
  void stop(int v) override {
    voices_[std::size_t(v)].playing = false;
    voices_[std::size_t(v)].position = 0.f;
  }
  bool isPlaying(int v) const override { return voices_[std::size_t(v)].playing; }
  float position(int v) const override { return voices_[std::size_t(v)].position; }

  void advance(float realSeconds) override {
    for (Voice& v : voices_) {
      if (!v.playing) continue;
      // Position counts seconds of the clip: at pitch 2 a 3 s clip ends after 1.5 s, at pitch 0 it
      // stands still.
      v.position += realSeconds * v.pitch;
      if (v.position < v.length) continue;
      if (v.loop) {
        // The overshoot carries into the next pass: 2.4 in a 2 s loop becomes 0.4, and 5 becomes
        // 1.
        v.position = std::fmod(v.position, v.length);
      } else {
        v.playing = false;
        v.position = 0.f;
      }
    }
  }
  int outputSampleRate() const override { return AudioClip::kSampleRate; }

 private:
  struct Voice {
    bool used = true;
    bool playing = false;
    bool loop = false;
    float pitch = 1.f;
    float length = 0.f;
    float position = 0.f;
  };
  std::vector<Voice> voices_;
};

}  // namespace

std::unique_ptr<AudioBackend> makeSilentBackend() {
  return std::make_unique<SilentBackend>();
}

}  // namespace furrow
