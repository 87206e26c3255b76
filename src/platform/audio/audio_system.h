#pragma once
/// The audio service: one output (a sound device, the loopback renderer, or silence), the mixer group
/// every source plays through, and the clip library. Components find it with
/// engine().service<AudioSystem>(); without one (tests that do not install it) audio sources stay
/// silent and report that they are not playing.
///
///   audio = furrow::AudioSystem::install(engine, headless ? AudioOutput::Silent : AudioOutput::Device);
///
/// Install it before the scene that plays sounds is loaded, so sources find their clips. The returned
/// object must be destroyed before the engine: its sources then fall silent, and components that look
/// for the service while the scene shuts down find none.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/clip_library.h"
#include "platform/core/subsystem.h"

namespace furrow {

class AudioBackend;
class AudioSource;
class AudioSystem;
class Engine;

enum class AudioOutput {
  Device,    ///< the system's sound device; silence (and one log line) when there is none
  Loopback,  ///< OpenAL's loopback device, rendered as frames run (tests)
  Silent,    ///< no output at all; sources still start, finish and loop in real time (headless)
};

/// How AudioSystem::install sets the audio up.
struct AudioSettings {
  /// Where the sound goes.
  AudioOutput output = AudioOutput::Device;
  /// Device only: the OpenAL device to open; empty for the system's default.
  std::string deviceName;
  /// Loopback only: output sample rate in samples per second.
  int sampleRate = AudioClip::kSampleRate;
  /// Loopback only: keep every rendered frame for recordedOutput().
  bool recordOutput = false;
  /// Clips to use; by default a library on the engine's asset folder. Tests share one across engines
  /// so that each clip is synthesised once.
  std::shared_ptr<ClipLibrary> clips;
};

/// A mixer group: a named volume that every source routed to it is multiplied by.
class AudioMixerGroup {
 public:
  /// The group's name ("Master").
  const std::string& name() const { return name_; }
  /// Volume 0..1 (default 1).
  float volume() const { return volume_; }
  /// Sets the volume (clamped to 0..1); playing sources follow at once.
  void setVolume(float volume);

 private:
  friend class AudioSystem;
  AudioMixerGroup(AudioSystem& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
  AudioSystem& owner_;
  std::string name_;
  float volume_ = 1.f;
};

class AudioSystem final : public Subsystem {
 public:
  /// Name of the one mixer group.
  static constexpr std::string_view kMasterGroup = "Master";

  /// Creates the audio system on `settings.output`, registers it as the engine's AudioSystem service and
  /// as a subsystem. A device that cannot be opened gives silence and one warning in the log.
  static std::unique_ptr<AudioSystem> install(Engine& engine, AudioSettings settings = {});
  /// install() with the default settings on `output`.
  static std::unique_ptr<AudioSystem> install(Engine& engine, AudioOutput output);
  /// Unregisters from the engine and detaches every source (they fall silent).
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// What the sound comes out of ("OpenAL Soft loopback", "silent", ...).
  std::string outputName() const;
  /// The output in use: the one asked for at install, or Silent after a fallback.
  AudioOutput output() const { return output_; }

  /// The master group: the only mixer group.
  AudioMixerGroup& master() { return master_; }
  /// The group named `name`, or nullptr.
  AudioMixerGroup* mixerGroup(std::string_view name);

  /// The clips of the sound definitions (shared with whoever else holds the library).
  ClipLibrary& clips() { return *clips_; }
  /// The clip at `path` ("Sounds/Button"); nullptr, with its errors logged the first time, when its
  /// definition cannot be loaded. The silent output gets clips without samples (ClipLibrary::outline).
  ClipPtr clip(std::string_view path);

  /// Loopback with recordOutput: the stereo frames rendered since the last clear, interleaved
  /// left/right; empty otherwise.
  std::span<const float> recordedOutput() const;
  /// Forgets the recorded frames.
  void clearRecordedOutput();
  /// Output sample rate in samples per second.
  int outputSampleRate() const;

  /// At the end of every frame, after its destroys and scene change: advances the output by the frame's
  /// real time.
  FrameSlot frameSlot() const override { return frame_slots::kAudio; }
  void run(Engine& engine) override;

 private:
  friend class AudioSource;
  friend class AudioMixerGroup;
  AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend, AudioOutput output,
              std::shared_ptr<ClipLibrary> clips);

  /// Gives `source` a voice and keeps track of it; -1 when the backend has no voice left.
  int attach(AudioSource& source);
  void detach(AudioSource& source);
  AudioBackend& backend() { return *backend_; }
  void groupVolumeChanged();

  Engine& engine_;
  std::unique_ptr<AudioBackend> backend_;
  AudioOutput output_;
  std::shared_ptr<ClipLibrary> clips_;
  AudioMixerGroup master_;
  std::vector<AudioSource*> sources_;
  std::vector<std::string> failedPaths_;
  bool noVoiceLogged_ = false;
};

}  // namespace furrow
