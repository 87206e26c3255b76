// The clip synthesizer: tones sound at their pitch and follow their envelope, and music is a loop whose
// tails come back at its start. (The game's own sounds are checked with its content:
// tests/app/game_sounds_test.cpp.)

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "audio_test_support.h"
#include "platform/audio/synthesizer.h"

using furrow::AudioClip;
using furrow::ClipPtr;
using furrow::SoundDefinition;

namespace {

// Renders small JSON definitions to clips and measures the result instead of comparing it with
// stored sound: pitch by zero crossings, offset by the mean, loudness by RMS. synth() parses and
// renders, window() cuts out a stretch of time, and the audiotest functions measure it. The
// windows are placed where the definition leaves one effect to be heard, so envelope times and
// windows must be changed together.
constexpr int kRate = AudioClip::kSampleRate;

ClipPtr synth(const std::string& json) {
  std::vector<std::string> errors;
  const auto def = furrow::parseSoundDefinition("Test.json", json, errors);
  EXPECT_TRUE(def) << (errors.empty() ? "" : errors.front());
  // A definition that fails to parse gives an empty clip and not a null pointer, so tests can
  // still dereference it after the failure is reported.
  return def ? furrow::synthesize(*def, "Test") : std::make_shared<AudioClip>("none", std::vector<float>{});
}

/// The samples from `from` to `to` seconds.
std::span<const float> window(const AudioClip& clip, double from, double to) {
  // Both ends are limited to the clip's length, so a window past the end comes out short or empty.
  // `from` must not exceed `to`, as b - a is unsigned. The span owns nothing, so the clip must
  // outlive it.
  const std::size_t a = std::min(furrow::samplesFor(from), clip.sampleCount());
  const std::size_t b = std::min(furrow::samplesFor(to), clip.sampleCount());
  return std::span<const float>(clip.samples()).subspan(a, b - a);
}

TEST(Synthesizer, TonesSoundAtTheirFrequencyWithoutOffset) {
  struct Case {
    std::string tone;
    double from, to;
    float hz;
  };
  // The arpeggio window opens after the step at 0.25 s, where 440 doubles to 880. A slide of 1
  // gives 440 * 2^0.5 = 622.25 at 0.5 s. With "repeat" the slide starts over at 0.25 s, so at
  // 0.265 s it has run 0.015 s: 2^-0.015 is about 0.99. Without the restart it would be near 366
  // Hz, far outside the 1.5% tolerance.
  const Case cases[] = {
      {R"("wave": "sine", "frequency": 440)", 0.1, 0.5, 440.f},
      {R"("wave": "square", "duty": 0.25, "frequency": 440)", 0.1, 0.5, 440.f},
      {R"("wave": "sawtooth", "frequency": 220)", 0.1, 0.5, 220.f},
      {R"("wave": "triangle", "frequency": 330)", 0.1, 0.5, 330.f},
      {R"("wave": "sine", "frequency": 440, "arpeggio": [{"time": 0.25, "ratio": 2}])", 0.3, 0.5, 880.f},
      {R"("wave": "sine", "frequency": 440, "slide": 1)", 0.49, 0.51, 622.25f},  // half an octave up at 0.5 s
      {R"("wave": "sine", "frequency": 440, "slide": -1, "repeat": 0.25)", 0.26, 0.27, 440.f * 0.99f},
  };
  for (const Case& c : cases) {
    const ClipPtr clip = synth(R"({"kind": "SFX", "layers": [{)" + c.tone +
                               R"(, "envelope": {"attack": 0.01, "sustain": 0.6, "decay": 0.01}}]})");
    EXPECT_NEAR(audiotest::zeroCrossingFrequency(window(*clip, c.from, c.to), kRate), c.hz, c.hz * 0.015f)
        << c.tone;
    // The mean covers the whole clip. The square wave with duty 0.25 is the telling case: a plain
    // swing between 1 and -1 would average 0.25 - 0.75 = -0.5.
    const auto all = std::span<const float>(clip->samples());
    EXPECT_NEAR(std::accumulate(all.begin(), all.end(), 0.0) / double(all.size()), 0.0, 0.01) << c.tone;
  }
}

TEST(Synthesizer, TheEnvelopeShapesTheLoudness) {
  const ClipPtr clip = synth(R"({"kind": "SFX", "peak": 1, "layers": [{"wave": "sine", "frequency": 500,
      "envelope": {"attack": 0.1, "sustain": 0.3, "punch": 1, "decay": 0.2}}]})");
  // The length is attack + sustain + decay, 0.1 + 0.3 + 0.2 s; the punch adds loudness but no
  // time.
  ASSERT_EQ(clip->sampleCount(), furrow::samplesFor(0.6));
  // At 500 Hz a period is 2 ms, so these windows of 10 or 20 ms hold whole periods and the RMS
  // does not depend on the phase.
  const float start = audiotest::rms(window(*clip, 0.0, 0.01));
  const float risen = audiotest::rms(window(*clip, 0.09, 0.1));
  const float punched = audiotest::rms(window(*clip, 0.1, 0.12));
  const float held = audiotest::rms(window(*clip, 0.38, 0.4));
  const float end = audiotest::rms(window(*clip, 0.59, 0.6));
  EXPECT_LT(start, 0.1f * risen) << "rises over the attack";
  EXPECT_NEAR(punched / held, 2.f, 0.2f) << "a punch of 1 doubles the start of the hold, then fades";
  // Stricter than a straight fade would meet: over the last 10 of 200 ms that would still have an
  // RMS of about 0.03 of the held level.
  EXPECT_LT(end, 0.01f * held) << "fades out by the end";
}

TEST(Synthesizer, MusicIsALoopWhoseTailsComeBackAtTheStart) {
  // Only the last step has a note; its release and the echo ring on past the end.
  const ClipPtr clip = synth(R"({"kind": "Music", "tempo": 120, "echo": {"delay": 0.3, "feedback": 0.5},
      "instruments": {"i": {"wave": "sine", "echo": 0.5, "envelope": {"release": 0.4}}},
      "sections": {"s": {"i": ". . . . . . . A4"}}, "order": ["s"]})");
  // The clip keeps the length of its 8 steps of 0.25 s; tails do not lengthen it. A4 sounds from
  // 1.75 to 2.0 s, and its 0.4 s release wraps into the first 0.4 s.
  ASSERT_EQ(clip->sampleCount(), furrow::samplesFor(2.0));
  EXPECT_TRUE(clip->loopable());
  EXPECT_GT(audiotest::rms(window(*clip, 0.0, 0.1)), 0.05f) << "the release wraps to the start";
  // This window opens after the wrapped release has ended at 0.4 s, so what sounds here is the
  // echo, which trails the note by 0.3 s.
  EXPECT_GT(audiotest::rms(window(*clip, 0.45, 0.55)), 0.01f) << "and so do the echoes";
}

}  // namespace
