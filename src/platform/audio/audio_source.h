#pragma once
/// AudioSource: a component that plays one clip at a volume and pitch, once or looping, through a
/// mixer group. Its settings can be changed at any time and apply to the sound already playing.
/// Without an AudioSystem service on the engine the source keeps its settings but plays nothing.
///
/// Template fields: "clip" (resource path of a sound definition, "Sounds/Button"), "volume", "pitch",
/// "loop", "output" (mixer group name; empty for Master).

#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace furrow {

class AudioSystem;

class AudioSource : public Component {
  FURROW_COMPONENT(AudioSource)
 public:
  /// A source with no clip, volume 1, pitch 1, not looping, through Master.
  AudioSource() = default;
  /// Copies the settings; the copy has no voice of its own until it first plays.
  AudioSource(const AudioSource& other);
  /// Gives its voice back to the audio system.
  ~AudioSource() override;

  /// The clip by resource path ("Sounds/Button"), loaded through the audio system when there is one
  /// (errors are logged there). Stops the source.
  void setClip(std::string_view path);
  /// A clip made in code. Stops the source.
  void setClip(ClipPtr clip);
  /// The clip, or nullptr (none set, or not loadable, or no audio system to load it).
  const ClipPtr& clip() const { return clip_; }
  /// Resource path of the clip ("" for a clip made in code).
  const std::string& clipPath() const { return clipPath_; }

  /// Volume 0..1 (values outside are clamped); the output is volume × the mixer group's volume.
  float volume() const { return volume_; }
  void setVolume(float volume);
  /// Playback speed and pitch factor, 1 as recorded (2 is an octave up and twice as fast). Below 0 is
  /// taken as 0.
  float pitch() const { return pitch_; }
  void setPitch(float pitch);
  /// Whether the clip starts over at its end instead of stopping.
  bool loop() const { return loop_; }
  /// Applies at once: a playing source that stops looping ends at the end of its current pass.
  void setLoop(bool loop);
  /// Mixer group by name (empty, or a name the audio system does not know, means Master).
  const std::string& output() const { return output_; }
  /// Routes the source to the mixer group named `group`.
  void setOutput(std::string group);

  /// Starts the clip from its beginning; a source that is already playing starts over.
  void play();
  /// Stops at once; the next play() starts from the beginning.
  void stop();
  /// True from play() until the clip has ended (never, while looping) or stop() is called.
  bool isPlaying() const;
  /// Seconds into the clip while playing, else 0.
  float time() const;

  /// Loads the clip named by the template's "clip" field.
  void onCreate() override;
  /// A disabled or deactivated source stops.
  void onDisable() override;
  /// Gives the voice back.
  void onDestroy() override;
  /// "clip", "volume", "pitch", "loop", "output"; state "playing".
  void visitFields(FieldVisitor& v) override;

 private:
  friend class AudioSystem;
  /// Finds the audio system and takes a voice; false when there is neither.
  bool ensureVoice();
  /// Sends every setting to the voice.
  void pushAll();
  void pushGain();
  void release();
  /// Called by a dying audio system: the source goes silent.
  void detached();
  AudioSystem* findSystem() const;

  std::string clipPath_;
  ClipPtr clip_;
  float volume_ = 1.f;
  float pitch_ = 1.f;
  bool loop_ = false;
  std::string output_;
  AudioSystem* system_ = nullptr;
  int voice_ = -1;
};

}  // namespace furrow
