// The audio manager heard through the loopback device: the sound table on the shell, mute settings and
// kinds, volume and pitch spread, restarts, stops, unknown names and bad tables.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/anim/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip_library.h"
#include "platform/audio/sound_definition.h"
#include "platform/core/engine.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/ui_animation.h"
#include "shell/audio_manager.h"
#include "shell/player_attributes.h"
#include "support/test_world.h"

using furrow::AudioOutput;
using furrow::AudioSystem;
using ::testing::HasSubstr;

namespace {

/// Synthesised once for the whole test program.
std::shared_ptr<furrow::ClipLibrary> sharedClips() {
  // The local static is built on the first call, and the audio settings of each test share it by
  // pointer, so the library outlives any one test's audio system.
  static auto library = std::make_shared<furrow::ClipLibrary>(FURROW_TEST_ASSETS);
  return library;
}

// Short clips, no spread; "Click" is there twice to show that the first entry wins.
const std::string kTable = R"([
    {"name": "Click", "clip": "Sounds/Button", "volume": 0.6, "volumeVariance": 0, "pitch": 1.25, "pitchVariance": 0},
    {"name": "Tune", "clip": "Sounds/CoinPickUp", "loop": true, "volumeVariance": 0, "pitchVariance": 0},
    {"name": "Click", "clip": "Sounds/GateOpen"}])";

// Gives each test a world whose sound goes to a recorded loopback device. The tests reach the
// manager through its static instance, so the fixture also has to clear what the manager and the
// shell leave in static pointers.
class AudioManagerTest : public ::testing::Test {
 protected:
  // The world member is already built when this body runs, so the audio system can be installed on
  // its engine.
  AudioManagerTest() { audio = install(w); }
  // This body runs before the members are destroyed. Both pointers would otherwise still point
  // into this test's world when the next test makes its own.
  ~AudioManagerTest() override {
    AudioManager::instance = nullptr;
    PlayerAttributes::pa = nullptr;
  }
  static std::unique_ptr<AudioSystem> install(test::World& world) {
    furrow::AudioSettings settings;
    settings.output = AudioOutput::Loopback;
    // heard() reads the recorded samples, so without this setting it would have nothing to look
    // at.
    settings.recordOutput = true;
    settings.clips = sharedClips();
    return AudioSystem::install(world.engine, settings);
  }
  /// An audio manager with `sounds` as its table, on an entity of its own.
  AudioManager& manager(const std::string& sounds = kTable) {
    // The table is pasted into the template as raw JSON, so a caller can pass any list. Creating
    // the entity is what sets the static instance returned below.
    w.engine.instantiate(
        w.templ("T/Audio",
                R"({"name": "Audio", "components": [{"type": "AudioManager", "sounds": )" + sounds + "}]}"));
    EXPECT_NE(AudioManager::instance, nullptr);
    return *AudioManager::instance;
  }
  /// Whether anything was heard during the next `frames` frames.
  bool heard(int frames = 3) {
    // Clearing first means that only samples from the coming frames count, not sound from before
    // the call.
    audio->clearRecordedOutput();
    w.frames(frames);
    const auto out = audio->recordedOutput();
    // Silence is compared as exact zeros, so a single non-zero sample counts as heard.
    return std::any_of(out.begin(), out.end(), [](float s) { return s != 0.f; });
  }
  // The index follows the table: in kTable, 0 and 2 are the two "Click" entries and 1 is "Tune".
  // An index past the end throws instead of reading outside the table.
  furrow::AudioSource& source(AudioManager& m, std::size_t i) { return *m.sounds.at(i).source.get(); }

  test::World w;
  std::unique_ptr<AudioSystem> audio;  // declared after the world: goes before its engine
};

TEST_F(AudioManagerTest, TheShellCarriesEverySoundOfTheGameAndEachOnePlays) {
  ASSERT_TRUE(w.engine.loadSceneNow("bootstrap"));
  AudioManager* m = AudioManager::instance;
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->entity().isPersistent());
  EXPECT_EQ(m->mixerGroup, "Master");
  // Every sound definition of the game's assets, in the table's order (by name).
  const std::vector<std::string> defined = furrow::ClipLibrary(FURROW_TEST_ASSETS).soundNames();
  // The loop below walks both lists with one index, so a difference in length has to end the test
  // here.
  ASSERT_EQ(m->sounds.size(), defined.size());
  for (std::size_t i = 0; i < defined.size(); ++i) {
    const Sound& s = m->sounds[i];
    EXPECT_EQ(s.name, defined[i]);
    ASSERT_TRUE(s.source) << s.name;
    // The sources sit on the manager's own entity, so they share its persistence across scenes.
    EXPECT_EQ(&s.source->entity(), &m->entity());
    ASSERT_NE(s.source->clip(), nullptr) << s.name;
    EXPECT_EQ(s.source->clip()->name(), "Sounds/" + s.name);
    std::vector<std::string> errors;
    // The definition is read again from its file, so the loop flag on the shell is checked against
    // the asset and not against the table itself.
    const auto definition = furrow::loadSoundDefinition(FURROW_TEST_ASSETS, "Sounds/" + s.name, errors);
    ASSERT_TRUE(definition) << s.name;
    const bool music = definition->kind == furrow::SoundKind::Music;
    EXPECT_EQ(s.source->loop(), music) << s.name << ": the music loops, effects play once";
    // The kind has to match the sound, as Play takes it from the caller and does not start a sound
    // whose kind is muted.
    m->Play(s.name, music ? "Music" : "SFX");
    EXPECT_TRUE(s.source->isPlaying()) << s.name;
  }
  // Every sound has been started by now, so this shows that the mix as a whole reaches the device,
  // not that each sound is audible.
  EXPECT_TRUE(heard());
}

TEST_F(AudioManagerTest, TheMuteSettingsAreReadFromTheStoreOnCreate) {
  struct Case {
    int music, sfx;
    bool musicMuted, sfxMuted;
  };
  // The last case shows that the settings are not limited to 0 and 1: -3 and 7 both read as muted.
  for (const Case& c : {Case{0, 0, false, false}, Case{1, 0, true, false}, Case{0, 1, false, true},
                        Case{-3, 7, true, true}}) {
    // A manager that is already registered stays in charge, so the pointer must be empty before
    // this case creates its own.
    AudioManager::instance = nullptr;
    test::World world;
    // Both settings go into the store before the entity is made, because the manager reads them
    // when it is created.
    world.engine.store().setInt("MusicMuted", c.music);
    world.engine.store().setInt("SFXMuted", c.sfx);
    world.engine.instantiate(
        world.templ("T/Audio", R"({"name": "A", "components": [{"type": "AudioManager"}]})"));
    ASSERT_NE(AudioManager::instance, nullptr);
    EXPECT_EQ(AudioManager::instance->musicMuted, c.musicMuted) << c.music;
    EXPECT_EQ(AudioManager::instance->SFXMuted, c.sfxMuted) << c.sfx;
    // The world of this case ends with the loop body, and the pointer must not outlive it.
    AudioManager::instance = nullptr;
  }
}

TEST_F(AudioManagerTest, AMutedKindStaysSilentWhileTheOtherPlays) {
  struct Case {
    bool musicMuted, sfxMuted;
    const char* sound;
    const char* kind;
    bool plays;
  };
  const Case cases[] = {
      {false, true, "Click", "SFX", false},  {false, true, "Tune", "Music", true},
      {true, false, "Tune", "Music", false}, {true, false, "Click", "SFX", true},
      {false, false, "Click", "SFX", true},  {false, false, "Tune", "Music", true},
      {false, false, "Click", "sfx", false},  // only "SFX" and "Music" ever play
      {false, false, "Tune", "", false},
  };
  AudioManager& m = manager();
  for (const Case& c : cases) {
    // A sound left over from the case before would make this one look as if it played.
    for (std::size_t i = 0; i < m.sounds.size(); ++i)
      source(m, i).stop();
    w.frames(1);
    m.musicMuted = c.musicMuted;
    m.SFXMuted = c.sfxMuted;
    m.Play(c.sound, c.kind);
    // All entries are searched, so a muted play that started some other source would be caught
    // too. This is read before heard() runs further frames.
    const bool playing =
        std::any_of(m.sounds.begin(), m.sounds.end(), [](Sound& s) { return s.source->isPlaying(); });
    EXPECT_EQ(playing, c.plays) << c.sound << " as " << c.kind;
    EXPECT_EQ(heard(), c.plays) << c.sound << " as " << c.kind;
  }
}

TEST_F(AudioManagerTest, WithoutSpreadEveryPlayUsesTheExactVolumeAndPitchMutedOrNot) {
  AudioManager& m = manager();
  // The first play is muted and the other four are not. The volume and pitch must be set on the
  // source even when nothing starts.
  m.SFXMuted = true;
  for (int i = 0; i < 5; ++i) {
    m.Play("Click", "SFX");
    EXPECT_EQ(source(m, 0).volume(), 0.6f);
    EXPECT_EQ(source(m, 0).pitch(), 1.25f);
    m.SFXMuted = false;
  }
  EXPECT_TRUE(source(m, 0).isPlaying());
  EXPECT_FALSE(source(m, 2).isPlaying()) << "the first entry of a name is the one played";
}

TEST_F(AudioManagerTest, TheSpreadIsHalfTheVarianceEachWayFromTheEngineGenerator) {
  AudioManager& m =
      manager(R"([{"name": "Hit", "clip": "Sounds/HitWall", "volume": 0.5, "volumeVariance": 0.4,
                                "pitch": 1, "pitchVariance": 0.2}])");
  // The starting values lie outside the possible ranges, so the first play replaces all four.
  float vMin = 1.f, vMax = 0.f, pMin = 2.f, pMax = 0.f;
  for (int i = 0; i < 400; ++i) {
    m.Play("Hit", "SFX");
    vMin = std::min(vMin, source(m, 0).volume());
    vMax = std::max(vMax, source(m, 0).volume());
    pMin = std::min(pMin, source(m, 0).pitch());
    pMax = std::max(pMax, source(m, 0).pitch());
  }
  // Half of 0.4 is 0.2 each way, as a share of the volume: 0.5 x 0.8 = 0.4 up to 0.5 x 1.2 = 0.6.
  // The pitch moves by half of 0.2, from 0.9 to 1.1. The small margin allows for float rounding.
  EXPECT_GE(vMin, 0.5f * 0.8f - 1e-6f);
  EXPECT_LE(vMax, 0.5f * 1.2f + 1e-6f);
  // The extremes must also come close to the limits, below 0.41 and above 0.59 here, so a spread
  // that is too narrow fails as well.
  EXPECT_LT(vMin, 0.5f * 0.82f);
  EXPECT_GT(vMax, 0.5f * 1.18f);
  EXPECT_GE(pMin, 0.9f - 1e-6f);
  EXPECT_LE(pMax, 1.1f + 1e-6f);
  EXPECT_LT(pMin, 0.91f);
  EXPECT_GT(pMax, 1.09f);

  // The same seed before each play gives the same draws, so the two results can be compared
  // exactly.
  w.engine.random().reseed(42);
  m.Play("Hit", "SFX");
  const float volume = source(m, 0).volume(), pitch = source(m, 0).pitch();
  w.engine.random().reseed(42);
  m.Play("Hit", "SFX");
  EXPECT_EQ(source(m, 0).volume(), volume) << "a seeded run spreads the same way again";
  EXPECT_EQ(source(m, 0).pitch(), pitch);
}

TEST_F(AudioManagerTest, PlayingAPlayingSoundStartsItOver) {
  AudioManager& m = manager();
  m.Play("Tune", "Music");
  w.frames(8);
  EXPECT_GT(source(m, 1).time(), 0.15f);
  m.Play("Tune", "Music");
  w.frames(1);
  EXPECT_TRUE(source(m, 1).isPlaying());
  // One frame has passed since the restart. A sound that had simply gone on would be beyond the
  // 0.15 seconds seen above.
  EXPECT_LT(source(m, 1).time(), 0.03f);
}

TEST_F(AudioManagerTest, StopSilencesASoundWhateverTheMuteSettings) {
  AudioManager& m = manager();
  m.Play("Tune", "Music");
  w.frames(2);
  // The mute is set only after the music has started, so that Stop meets a playing sound of a
  // muted kind.
  m.musicMuted = true;
  m.Stop("Tune");
  EXPECT_FALSE(source(m, 1).isPlaying());
  w.frames(1);
  EXPECT_FALSE(heard());
}

TEST_F(AudioManagerTest, AnUnknownNameLogsTheWarningAndChangesNothing) {
  AudioManager& m = manager();
  furrow::LogCapture log(w.engine.log());
  w.engine.random().reseed(3);
  m.Play("Nope", "SFX");
  m.Play("click", "SFX");  // names match exactly
  m.Stop("Nope");
  // This must be the first number after the seed. Any draw made by the calls above would have
  // moved the generator on.
  const float next = w.engine.random().value();
  // Play and Stop log the same line, so "Nope" counts twice. With the one for "click" that makes
  // the three lines expected below.
  EXPECT_EQ(log.count("Sound: Nope not found!"), 2);
  EXPECT_EQ(log.count("Sound: click not found!"), 1);
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_FALSE(heard());
  w.engine.random().reseed(3);
  EXPECT_EQ(w.engine.random().value(), next) << "no random numbers were drawn";
}

TEST_F(AudioManagerTest, ASecondShellLeavesTheFirstManagerInCharge) {
  ASSERT_TRUE(w.engine.loadSceneNow("bootstrap"));
  AudioManager* first = AudioManager::instance;
  w.engine.instantiate(*w.engine.templates().get("Shell/Shell"));
  // The frame lets the second shell, which marks itself for removal, go before the first manager
  // is used.
  w.frames(1);
  EXPECT_EQ(AudioManager::instance, first);
  first->Play("Button", "SFX");
  EXPECT_TRUE(first->sounds[1].source->isPlaying());
}

TEST_F(AudioManagerTest, ABadTableIsALoadErrorNamingTheEntry) {
  struct Case {
    std::string component;
    std::string message;
  };
  // The first two rows load the same table and check two parts of its message: where the entry is,
  // and which file is lacking.
  const Case cases[] = {
      {R"("sounds": [{"name": "Moo", "clip": "Sounds/Moo"}])", "sounds[0] ('Moo').clip: "},
      {R"("sounds": [{"name": "Moo", "clip": "Sounds/Moo"}])", "Sounds/Moo.json: no such sound definition"},
      {R"("sounds": [{"name": "", "clip": "Sounds/Button"}])", "sounds[0] ('').name: is empty"},
      {R"("sounds": [{"name": "Moo"}])", "sounds[0] ('Moo').clip: is empty"},
      {R"("mixerGroup": "Sfx")", "mixerGroup: 'Sfx' is not a mixer group"},
      {R"("sounds": [{"name": "Moo", "clip": "Sounds/Button", "source": null}])", "run-time state"},
  };
  for (const Case& c : cases) {
    // A template with an error gives null, and its messages stay available under the template's
    // name.
    EXPECT_EQ(w.engine.templates().loadFromText(
                  "T/Bad", R"({"name": "B", "components": [{"type": "AudioManager", )" + c.component + "}]}"),
              nullptr);
    std::string all;
    for (const auto& e : w.engine.templates().errors("T/Bad"))
      all += e + "\n";
    EXPECT_THAT(all, HasSubstr(c.message)) << c.component;
  }
}

TEST(AudioManagerWithoutAudio, TheShellStillBootsAndPlayIsHarmless) {
  test::World w;
  // The menu's pop-ups are played by an animator; the battle would need physics as well.
  const auto anim = furrow::setupAnimation(w.engine);
  furrow::ui::registerUiAnimatedProperties(anim->properties());
  // With this key stored, the launch goes to the menu, which needs only the animation set up
  // above.
  w.engine.store().setInt("FirstTime", 1);
  ASSERT_TRUE(w.engine.loadSceneNow("bootstrap"));
  ASSERT_NE(AudioManager::instance, nullptr);
  // The capture starts after the boot, so only Play and Stop and the two frames can add lines. An
  // empty log also shows that "ThemeMusic" is in the table, as an unknown name would be logged.
  furrow::LogCapture log(w.engine.log());
  AudioManager::instance->Play("ThemeMusic", "Music");
  AudioManager::instance->Stop("ThemeMusic");
  w.frames(2);
  EXPECT_TRUE(log.lines().empty());
  AudioManager::instance = nullptr;
  PlayerAttributes::pa = nullptr;
}

}  // namespace
