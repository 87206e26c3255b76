#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// One named sound of the audio manager's table, edited on the shell template.
struct Sound {
  std::string name;
  /// Resource path of the sound definition the clip is made from ("Sounds/Button").
  std::string clip;
  float volume = 0.75f;
  float volumeVariance = 0.1f;
  float pitch = 1.f;
  float pitchVariance = 0.1f;
  bool loop = false;
  /// Made on create of the audio manager; not edited.
  furrow::Ref<furrow::AudioSource> source;

  void visitFields(furrow::FieldVisitor& v);
};

/// Plays and stops the game's sounds by name. Every sound is either "SFX" or "Music", and the player's
/// two mute settings silence one kind each. Lives on the shell entity, so it exists in every scene.
/// The click on UI button presses is played from here as well, through PlayButtonClick().
class AudioManager : public furrow::Component {
  FURROW_COMPONENT(AudioManager)
 public:
  /// The audio manager of the shell (nullptr before the shell exists).
  static inline AudioManager* instance = nullptr;

  /// The mixer group every sound plays through.
  std::string mixerGroup = "Master";
  std::vector<Sound> sounds;
  bool musicMuted = false;
  bool SFXMuted = false;

  /// Plays `sound` from its beginning unless its kind `typeOfSound` ("SFX" or "Music") is muted; the
  /// volume and pitch get their random spread either way.
  void Play(std::string_view sound, std::string_view typeOfSound);
  /// Stops `sound`, muted or not.
  void Stop(std::string_view sound);
  /// The click of a press on a UI button.
  void PlayButtonClick() { Play("Button", "SFX"); }

  void onCreate() override;
  void onDestroy() override;
  /// Clicks when the pointer went down on a UI button in this frame (interactable or not).
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;
  std::string validate() const override;

 private:
  /// The first sound named `name`, or nullptr after logging the missing-sound warning.
  Sound* find(std::string_view name);
  /// factor × (1 + a), a drawn uniformly from [-variance / 2, variance / 2].
  float spread(float factor, float variance);
};
