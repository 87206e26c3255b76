// Audio sources heard through OpenAL's loopback device: what plays, how loud, how fast, restarts,
// loops and stops; the silent backend's bookkeeping; and running without a device or a service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "audio_test_support.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip_library.h"
#include "platform/core/engine.h"
#include "support/platform_world.h"

using furrow::AudioOutput;
using furrow::AudioSource;
using furrow::AudioSystem;
using ::testing::HasSubstr;

namespace {

constexpr float kFrame = 1.f / 45.f;

/// One library over the fixtures' sounds for the test program: each clip is synthesised once.
std::shared_ptr<furrow::ClipLibrary> sharedClips() {
  static auto library = std::make_shared<furrow::ClipLibrary>(test::platformFixtures());
  return library;
}

class AudioTest : public ::testing::Test {
 protected:
  explicit AudioTest(AudioOutput output = AudioOutput::Loopback) : engine(test::platformFixtures()) {
    engine.log().setConsoleLevel(furrow::LogLevel::Error);
    furrow::AudioSettings settings;
    settings.output = output;
    settings.recordOutput = true;
    settings.clips = sharedClips();
    audio = AudioSystem::install(engine, settings);
    source = engine.createEntity("Speaker")->addComponent<AudioSource>();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i)
      engine.runFrame(kFrame);
  }
  /// The left channel of everything rendered since the last clear.
  std::vector<float> heard() const { return audiotest::leftChannel(audio->recordedOutput()); }
  /// Level of `n` frames of output after one frame to let gain changes settle.
  float levelOver(int n) {
    frames(1);
    audio->clearRecordedOutput();
    frames(n);
    return audiotest::rms(heard());
  }

  furrow::Engine engine;
  std::unique_ptr<AudioSystem> audio;
  AudioSource* source;
};

TEST_F(AudioTest, PlaysTheClipToItsEndAndThenFallsSilent) {
  EXPECT_EQ(audio->outputName(), "OpenAL Soft loopback");
  source->setClip(furrow::makeToneClip("tone", 440.f, 0.2f));
  source->play();
  EXPECT_TRUE(source->isPlaying());
  frames(4);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 4 * kFrame, 0.003f);
  EXPECT_GT(audiotest::rms(heard()), 0.1f);
  frames(7);  // 0.244 s in all
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.f);
  audio->clearRecordedOutput();
  frames(3);
  EXPECT_EQ(audiotest::peak(heard()), 0.f);
}

TEST_F(AudioTest, VolumeAndTheMasterGroupScaleWhatIsHeardWhilePlaying) {
  source->setClip(furrow::makeToneClip("tone", 441.f, 1.f));
  source->setLoop(true);
  source->play();
  const float full = levelOver(3);
  ASSERT_GT(full, 0.1f);
  struct Case {
    float volume, master;
  };
  for (const Case c : {Case{0.5f, 1.f}, Case{1.f, 0.25f}, Case{0.5f, 0.5f}, Case{0.f, 1.f}, Case{1.f, 1.f}}) {
    source->setVolume(c.volume);
    audio->master().setVolume(c.master);
    EXPECT_NEAR(levelOver(3) / full, c.volume * c.master, 0.02f) << c.volume << " x " << c.master;
  }
  source->setVolume(1.5f);
  EXPECT_EQ(source->volume(), 1.f) << "volumes are 0..1";
}

TEST_F(AudioTest, PitchPlaysFasterAndHigher) {
  source->setClip(furrow::makeToneClip("tone", 441.f, 1.f));
  source->setPitch(2.f);
  source->play();
  frames(9);  // 0.2 s of real time is 0.4 s of the clip
  EXPECT_NEAR(source->time(), 0.4f, 0.01f);
  EXPECT_NEAR(audiotest::zeroCrossingFrequency(heard(), audio->outputSampleRate()), 882.f, 5.f);
  frames(14);  // 0.51 s: the one-second clip is over
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PlayingAPlayingSourceStartsItOverAsOneSound) {
  source->setClip(furrow::makeToneClip("tone", 441.f, 1.f));
  source->play();
  const float before = levelOver(14);  // 15 frames: a third of a second in
  EXPECT_NEAR(source->time(), 15 * kFrame, 0.003f);
  source->play();
  EXPECT_TRUE(source->isPlaying());
  frames(1);
  EXPECT_NEAR(source->time(), kFrame, 0.003f);
  // The same level as before: a restart, not a second copy on top of the first.
  EXPECT_NEAR(levelOver(10) / before, 1.f, 0.02f);
  frames(30);  // 1.24 s since the first play: only a restarted clip is still going
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioTest, ALoopPlaysOnUntilStoppedOrUntilItsLoopIsTurnedOff) {
  source->setClip(furrow::makeToneClip("tone", 440.f, 0.1f));
  source->setLoop(true);
  source->play();
  frames(45);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_GT(levelOver(2), 0.1f);
  source->setLoop(false);
  frames(6);  // at most one pass of 0.1 s is left
  EXPECT_FALSE(source->isPlaying());

  source->setLoop(true);
  source->play();
  frames(10);
  source->stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(levelOver(2), 0.f);
}

/// A clip long enough to be streamed to the output, no stretch of it like another: a rising sweep.
furrow::ClipPtr sweepClip(float seconds) {
  std::vector<float> samples(furrow::samplesFor(seconds));
  double phase = 0.0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double t = double(i) / furrow::AudioClip::kSampleRate;
    phase += 2.0 * M_PI * (220.0 + 180.0 * t) / furrow::AudioClip::kSampleRate;
    samples[i] = 0.5f * float(std::sin(phase));
  }
  return std::make_shared<furrow::AudioClip>("sweep", std::move(samples), furrow::AudioClip::kSampleRate, true);
}

/// Largest difference between `heard` and the clip's samples from `first` on, round and round,
/// scaled by the output's gain for a centred mono voice (found from the loudest sample).
float worstMismatch(const std::vector<float>& heard, const furrow::AudioClip& clip, std::size_t first = 0) {
  const std::vector<float>& want = clip.samples();
  std::size_t loudest = 0;
  for (std::size_t i = 0; i < std::min(heard.size(), want.size()); ++i)
    if (std::fabs(want[(first + i) % want.size()]) > std::fabs(want[(first + loudest) % want.size()])) loudest = i;
  const float gain = heard[loudest] / want[(first + loudest) % want.size()];
  if (!(gain > 0.1f)) return 1.f;  // silence, or out of step: nothing like the clip
  float worst = 0.f;
  for (std::size_t i = 0; i < heard.size(); ++i)
    worst = std::max(worst, std::fabs(heard[i] - gain * want[(first + i) % want.size()]));
  return worst;
}

TEST_F(AudioTest, ALongClipIsStreamedSampleForSampleAndLoopsWithoutASeam) {
  const furrow::ClipPtr sweep = sweepClip(7.f);
  source->setClip(sweep);
  source->setLoop(true);
  source->play();
  frames(45 * 16);  // two passes and a bit
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 2.f, 0.01f);
  const std::vector<float> out = heard();
  ASSERT_GE(out.size(), 2 * sweep->sampleCount());
  EXPECT_LT(worstMismatch(out, *sweep), 1e-4f) << "the whole clip, and again from its start";

  // Played over from the start, and out to the end of the pass once the loop is turned off.
  source->play();
  frames(45 * 3);
  source->setLoop(false);
  audio->clearRecordedOutput();
  frames(45 * 3);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 6.f, 0.01f);
  EXPECT_LT(worstMismatch(heard(), *sweep, furrow::samplesFor(3.0)), 1e-4f) << "on from where it was";
  frames(45 * 2);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.f);
  audio->clearRecordedOutput();
  frames(3);
  EXPECT_EQ(audiotest::peak(heard()), 0.f) << "no second pass";
}

/// Samples of `clip` that are not there until the test says so, as music being made on a thread.
class SamplesMadeLater final : public furrow::ClipSamples {
 public:
  explicit SamplesMadeLater(furrow::ClipPtr clip) : clip_(std::move(clip)) {}
  bool read(std::size_t first, std::span<float> out) const override {
    return ready_ && clip_->readSamples(first, out);
  }
  bool ready() const override { return ready_; }
  std::atomic<bool> ready_{false};

 private:
  furrow::ClipPtr clip_;
};

TEST_F(AudioTest, MusicStillBeingMadeStartsFromItsFirstSampleOnceItIsReady) {
  const furrow::ClipPtr sweep = sweepClip(7.f);
  auto later = std::make_shared<SamplesMadeLater>(sweep);
  source->setClip(furrow::AudioClip::readOnDemand("later", later, sweep->sampleCount(), sweep->sampleRate(), true));
  source->setLoop(true);
  source->play();
  frames(10);
  EXPECT_TRUE(source->isPlaying()) << "it plays, waiting for its samples";
  EXPECT_EQ(source->time(), 0.f);
  EXPECT_EQ(audiotest::peak(heard()), 0.f);
  later->ready_ = true;
  audio->clearRecordedOutput();
  frames(45);
  EXPECT_NEAR(source->time(), 1.f, 0.01f);
  EXPECT_LT(worstMismatch(heard(), *sweep), 1e-4f);
}

TEST_F(AudioTest, ClipsComeFromSoundDefinitionsAndBadOnesAreLoggedOnce) {
  engine.components().add<AudioSource>();
  const furrow::Template* t = engine.templates().loadFromText(
      "T/Radio", R"({"name": "Radio", "components": [{"type": "AudioSource", "clip": "Sounds/Chime",
                    "volume": 0.5}]})");
  ASSERT_NE(t, nullptr);
  auto* radio = engine.instantiate(*t)->getComponent<AudioSource>();
  ASSERT_NE(radio->clip(), nullptr);
  EXPECT_EQ(radio->clip(), sharedClips()->get("Sounds/Chime")) << "made once, then shared";
  EXPECT_EQ(radio->volume(), 0.5f);
  radio->play();
  EXPECT_GT(levelOver(3), 0.01f);

  furrow::LogCapture log(engine.log());
  source->setClip("Sounds/NoSuchSound");
  source->setClip("Sounds/NoSuchSound");
  EXPECT_EQ(source->clip(), nullptr);
  EXPECT_EQ(log.count("NoSuchSound.json: no such sound definition"), 1);
  source->play();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, DisablingOrDestroyingASourceSilencesIt) {
  source->setClip(furrow::makeToneClip("tone", 440.f, 1.f));
  source->play();
  source->setEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  source->play();
  EXPECT_FALSE(source->isPlaying()) << "a disabled source does not play";

  source->setEnabled(true);
  source->play();
  frames(2);
  engine.destroy(&source->entity());
  EXPECT_EQ(levelOver(2), 0.f);
}

TEST_F(AudioTest, SourcesFallSilentWhenTheAudioSystemGoesFirst) {
  source->setClip(furrow::makeToneClip("tone", 440.f, 1.f));
  source->play();
  audio.reset();
  EXPECT_EQ(engine.service<AudioSystem>(), nullptr);
  EXPECT_FALSE(source->isPlaying());
  source->play();
  EXPECT_FALSE(source->isPlaying());
  frames(2);  // and the engine runs and tears down without it
}

class SilentAudioTest : public AudioTest {
 protected:
  SilentAudioTest() : AudioTest(AudioOutput::Silent) {}
};

TEST_F(SilentAudioTest, SourcesStartFinishAndLoopInRealTimeWithoutAnyOutput) {
  EXPECT_EQ(audio->outputName(), "silent");
  struct Case {
    float pitch;
    bool loop;
    int frames;
    bool playing;
  };
  const Case cases[] = {
      {1.f, false, 8, true},    // 0.18 s of a 0.2 s clip
      {1.f, false, 10, false},  // 0.22 s
      {2.f, false, 5, false},   // 0.11 s at double speed
      {1.f, true, 45, true},
  };
  source->setClip(furrow::makeToneClip("tone", 440.f, 0.2f));
  for (const Case& c : cases) {
    source->setPitch(c.pitch);
    source->setLoop(c.loop);
    source->play();
    frames(c.frames);
    EXPECT_EQ(source->isPlaying(), c.playing) << c.pitch << " " << c.loop << " " << c.frames;
  }
  source->play();
  EXPECT_EQ(source->time(), 0.f) << "play starts over";
  EXPECT_TRUE(audio->recordedOutput().empty());
}

TEST(SilentAudio, ClipsKeepTheirLengthAndLoopWithoutBeingSynthesised) {
  furrow::Engine engine(test::platformFixtures());
  engine.log().setConsoleLevel(furrow::LogLevel::Error);
  furrow::AudioSettings settings;
  settings.output = AudioOutput::Silent;
  settings.clips = std::make_shared<furrow::ClipLibrary>(test::platformFixtures());
  auto audio = AudioSystem::install(engine, settings);
  for (const char* path : {"Sounds/Tune", "Sounds/Chime"}) {
    const furrow::ClipPtr silent = audio->clip(path);
    ASSERT_NE(silent, nullptr) << path;
    EXPECT_FALSE(silent->hasSamples()) << path;
    EXPECT_TRUE(silent->samples().empty()) << path;
    const furrow::ClipPtr made = sharedClips()->get(path);
    EXPECT_EQ(silent->sampleCount(), made->sampleCount()) << path;
    EXPECT_EQ(silent->length(), made->length()) << path;
    EXPECT_EQ(silent->loopable(), made->loopable()) << path;
    EXPECT_EQ(silent->name(), made->name()) << path;
  }
  // A clip the library has made already is handed out as it is.
  const furrow::ClipPtr button = settings.clips->get("Sounds/Chime");
  EXPECT_TRUE(button->hasSamples());
  EXPECT_EQ(settings.clips->outline("Sounds/Chime"), button);
  EXPECT_EQ(audio->clip("Sounds/NoSuchSound"), nullptr);

  auto* theme = engine.createEntity("Music")->addComponent<AudioSource>();
  theme->setClip("Sounds/Tune");
  theme->setLoop(true);
  theme->play();
  for (int i = 0; i < 45 * 91; ++i)
    engine.runFrame(kFrame);
  EXPECT_TRUE(theme->isPlaying()) << "a tune loops on past its end";
  EXPECT_NEAR(theme->time(), std::fmod(91.f, theme->clip()->length()), 0.05f);
}

TEST(AudioWithoutDevice, ADeviceThatCannotBeOpenedGivesSilenceAndOneLogLine) {
  furrow::Engine engine(test::platformFixtures());
  engine.log().setConsoleLevel(furrow::LogLevel::Error);
  furrow::LogCapture log(engine.log());
  furrow::AudioSettings settings;
  settings.deviceName = "furrow-no-such-device";
  auto audio = AudioSystem::install(engine, settings);
  EXPECT_EQ(audio->output(), AudioOutput::Silent);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_THAT(log.lines()[0], HasSubstr("silent"));
  auto* source = engine.createEntity("Speaker")->addComponent<AudioSource>();
  source->setClip("Sounds/Chime");
  source->play();
  EXPECT_TRUE(source->isPlaying());
  for (int i = 0; i < 10; ++i)
    engine.runFrame(kFrame);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(log.lines().size(), 1u) << "nothing more is logged while the game runs silent";
}

// The device backend plays in real time; OpenAL's wave-file driver stands in for a sound card. OpenAL
// reads its configuration once per process, so the test runs itself again with the configuration set.
TEST(DeviceOutput, PlaysInRealTimeOnASoundDevice) {
  if (std::getenv("FURROW_AUDIO_DEVICE_CHILD")) {
    furrow::Engine engine(test::platformFixtures());
    auto audio = AudioSystem::install(engine);
    ASSERT_EQ(audio->output(), AudioOutput::Device);
    auto* source = engine.createEntity("Speaker")->addComponent<AudioSource>();
    source->setClip("Sounds/Chime");  // a fifth of a second
    source->play();
    EXPECT_TRUE(source->isPlaying());
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    EXPECT_FALSE(source->isPlaying());
    return;
  }
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("furrow-device-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "alsoft.conf") << "[general]\ndrivers=wave\n[wave]\nfile=" << (dir / "out.wav").string()
                                     << "\n";
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string command = "ALSOFT_CONF='" + (dir / "alsoft.conf").string() +
                              "' FURROW_AUDIO_DEVICE_CHILD=1 '" + self +
                              "' --gtest_filter=DeviceOutput.PlaysInRealTimeOnASoundDevice > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(dir / "out.wav", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 44u + 4 * 4410) << "a tenth of a second of 16-bit stereo at least";
  EXPECT_TRUE(std::any_of(bytes.begin() + 44, bytes.end(), [](char c) { return c != 0; }))
      << "and not silent";
  fs::remove_all(dir);
}

TEST(AudioWithoutService, SourcesKeepTheirSettingsAndPlayNothing) {
  furrow::Engine engine(test::platformFixtures());
  auto* source = engine.createEntity("Speaker")->addComponent<AudioSource>();
  source->setClip("Sounds/Chime");
  source->setVolume(0.3f);
  source->play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->clip(), nullptr) << "no audio system to load it";
  EXPECT_EQ(source->clipPath(), "Sounds/Chime");
  EXPECT_EQ(source->volume(), 0.3f);
  engine.runFrame(kFrame);
}

}  // namespace
