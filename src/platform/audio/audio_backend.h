#pragma once
/// What plays the voices of the audio system: OpenAL Soft on a sound device, OpenAL Soft's loopback
/// device rendered frame by frame (tests), or a silent stand-in that only keeps the time (headless runs
/// and machines without a device). Only the audio system talks to a backend; game code uses
/// AudioSource. All calls come from the main thread.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace furrow {

/// One output of the audio system. Voices are numbered by the backend; every call taking a voice
/// needs one returned by createVoice() and not yet destroyed.
class AudioBackend {
 public:
  /// Stops and frees every voice and the output.
  virtual ~AudioBackend() = default;

  /// Human-readable name of the output ("OpenAL Soft: <device>", "OpenAL Soft loopback", "silent").
  virtual std::string name() const = 0;

  /// A new voice: stopped, no clip, gain 1, pitch 1, not looping. -1 when no voice is left.
  virtual int createVoice() = 0;
  /// Stops and frees a voice; its id may be handed out again.
  virtual void destroyVoice(int voice) = 0;

  /// Stops the voice and gives it `clip` (may be null: the voice then plays nothing).
  virtual void setClip(int voice, const ClipPtr& clip) = 0;
  /// Output gain, 0..1 (the source's volume times its mixer group's).
  virtual void setGain(int voice, float gain) = 0;
  /// Playback speed and pitch factor; 1 is as recorded, values below 0 are taken as 0.
  virtual void setPitch(int voice, float pitch) = 0;
  /// Whether the voice starts over at the end of its clip.
  virtual void setLoop(int voice, bool loop) = 0;
  /// Starts the voice from the beginning of its clip; a playing voice starts over.
  virtual void play(int voice) = 0;
  /// Stops the voice at once.
  virtual void stop(int voice) = 0;
  /// True from play() until the clip ends (never while looping) or stop().
  virtual bool isPlaying(int voice) const = 0;
  /// Seconds into the clip (0 when stopped).
  virtual float position(int voice) const = 0;

  /// Called once per frame with the frame's real time: the loopback renders that much output, the
  /// silent backend moves its voices on, a device plays by itself.
  virtual void advance(float realSeconds) = 0;

  /// Loopback only: every stereo frame rendered since the last clear, interleaved left/right, when
  /// recording was asked for; otherwise empty.
  virtual std::span<const float> recorded() const { return {}; }
  /// Forgets the recorded frames.
  virtual void clearRecorded() {}
  /// Sample rate of the output in samples per second.
  virtual int outputSampleRate() const = 0;
};

/// The silent backend: voices keep their state and position in real time, and nothing is heard.
std::unique_ptr<AudioBackend> makeSilentBackend();

/// OpenAL Soft on the sound device `deviceName` (empty for the system's default). nullptr, with the
/// reason in `error`, when no device can be opened.
std::unique_ptr<AudioBackend> openDeviceBackend(const std::string& deviceName, std::string& error);

/// OpenAL Soft's loopback device: stereo float output at `sampleRate`, rendered by advance(). With
/// `record`, every rendered frame is kept for recorded(). nullptr, with `error`, when the loopback
/// extension is missing.
std::unique_ptr<AudioBackend> openLoopbackBackend(int sampleRate, bool record, std::string& error);

}  // namespace furrow
