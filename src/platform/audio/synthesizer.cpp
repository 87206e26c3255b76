#include "platform/audio/synthesizer.h"

// Each voice is one oscillator (band-limited square and sawtooth by polyBLEP, triangle, sine, or
// sample-and-hold noise whose rate follows the frequency) through an optional resonant low-pass (a
// trapezoidal state-variable filter) and a one-pole high-pass, shaped by its envelope. Frequency moves
// by slide, arpeggio steps and vibrato; "repeat" starts slide and arpeggio over. Voices are added into
// one buffer; for music the buffer is a ring, so whatever runs past the end lands at the start, and the
// echo is a feedback delay run twice around the ring so its tail wraps too.

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace furrow {

namespace {

constexpr double kTwoPi = 2.0 * M_PI;

/// Correction of a naive step at phase `t` for a wave whose phase advances `dt` per sample.
double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

class NoiseSource {
 public:
  explicit NoiseSource(std::uint32_t seed) : state_(seed * 2654435761u + 0x9e3779b9u) {
    if (state_ == 0) state_ = 1;
  }
  /// Uniform in [-1, 1].
  float next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return float(state_) / 2147483648.f - 1.f;
  }

 private:
  std::uint32_t state_;
};

/// Trapezoidal state-variable low-pass: stable at every cutoff.
class LowPass {
 public:
  void set(double cutoff, double resonance, double sampleRate) {
    const double g = std::tan(M_PI * std::min(cutoff, sampleRate * 0.45) / sampleRate);
    const double k = 2.0 - 2.0 * resonance;
    a1_ = 1.0 / (1.0 + g * (g + k));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  double process(double x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return v2;
  }

 private:
  double a1_ = 1.0, a2_ = 0.0, a3_ = 0.0, ic1_ = 0.0, ic2_ = 0.0;
};

class HighPass {
 public:
  void set(double cutoff, double sampleRate) {
    const double rc = 1.0 / (kTwoPi * cutoff);
    a_ = rc / (rc + 1.0 / sampleRate);
  }
  double process(double x) {
    y_ = a_ * (y_ + x - x_);
    x_ = x;
    return y_;
  }

 private:
  double a_ = 1.0, x_ = 0.0, y_ = 0.0;
};

/// Envelope level `t` seconds after the start of a note held for `hold` seconds (before the release).
double heldLevel(const Envelope& e, double t, double hold) {
  double level;
  if (t < e.attack)
    level = t / e.attack;
  else if (t < e.attack + e.decay)
    level = 1.0 + (e.sustainLevel - 1.0) * (t - e.attack) / e.decay;
  else
    level = e.sustainLevel;
  if (e.punch > 0.f && t >= e.attack && hold > e.attack)
    level *= 1.0 + e.punch * std::max(0.0, 1.0 - (t - e.attack) / (hold - e.attack));
  return level;
}

double envelopeLevel(const Envelope& e, double t, double hold, double levelAtRelease) {
  if (t < hold) return heldLevel(e, t, hold);
  if (e.release <= 0.f) return 0.0;
  const double r = 1.0 - (t - hold) / e.release;
  return r <= 0.0 ? 0.0 : levelAtRelease * r * r;
}

/// Frequency factor of the pitch-time `t` (slide and arpeggio, before vibrato).
double pitchFactor(const ToneSettings& tone, double t) {
  double f = std::exp2(tone.slide * t + 0.5 * tone.slideAccel * t * t);
  for (const PitchStep& s : tone.arpeggio)
    if (t >= s.time) f *= s.ratio;
  return f;
}

/// Where a voice's samples go: a plain buffer (effects) or a ring (music). Samples are added in order
/// from `first` on.
class Target {
 public:
  Target(std::vector<float>& buffer, bool ring, std::size_t first)
      : buffer_(buffer),
        ring_(ring),
        pos_(ring ? first % buffer.size() : first) {}

  /// Adds the next sample; false once a plain buffer is full.
  bool add(float v) {
    if (pos_ >= buffer_.size()) {
      if (!ring_) return false;
      pos_ = 0;
    }
    buffer_[pos_] += v;
    ++pos_;
    return true;
  }

 private:
  std::vector<float>& buffer_;
  bool ring_;
  std::size_t pos_;
};

/// Samples of a voice held `hold` seconds: to the end of its release, or of its decay when that falls
/// silent while the note is still held.
std::size_t voiceSamples(const Envelope& env, double hold, int sampleRate) {
  const double silentAfter = env.attack + env.decay;
  if (env.sustainLevel <= 0.f && env.punch <= 0.f && silentAfter < hold)
    return samplesFor(silentAfter, sampleRate);
  return samplesFor(hold + env.release, sampleRate);
}

/// Adds one voice of `tone` at `frequency`, held `hold` seconds, to `out`. Frequency, filter
/// coefficients and tremolo move in blocks of kBlock samples (0.36 ms), far quicker than the ear
/// follows, which keeps the costly functions out of the per-sample loop.
void renderVoice(const ToneSettings& tone, const Envelope& env, double frequency, double hold,
                 std::uint32_t seed, int sampleRate, Target out) {
  constexpr std::size_t kBlock = 16;
  const double sr = sampleRate;
  const std::size_t count = voiceSamples(env, hold, sampleRate);
  const bool moving = tone.slide != 0.f || tone.slideAccel != 0.f || !tone.arpeggio.empty();
  const double levelAtRelease = heldLevel(env, hold, hold);
  NoiseSource noise(seed);
  LowPass lowPass;
  HighPass highPass;
  double phase = 0.0, noisePhase = 1.0, noiseValue = 0.0;
  double dt = 0.0, duty = tone.duty, tremolo = 1.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = double(i) / sr;
    if (i % kBlock == 0) {
      double f = frequency;
      if (moving) f *= pitchFactor(tone, tone.repeat > 0.f ? std::fmod(t, double(tone.repeat)) : t);
      if (tone.vibratoDepth > 0.f)
        f *= std::exp2(tone.vibratoDepth / 12.0 * std::sin(kTwoPi * tone.vibratoRate * t));
      dt = std::clamp(f, double(tone.minFrequency), double(tone.maxFrequency)) / sr;
      duty = std::clamp(double(tone.duty) + tone.dutySweep * t, 0.05, 0.95);
      if (tone.lowPassCutoff > 0.f)
        lowPass.set(std::max(20.0, tone.lowPassCutoff * std::exp2(tone.lowPassSweep * t)),
                    tone.lowPassResonance, sr);
      if (tone.highPassCutoff > 0.f)
        highPass.set(std::max(1.0, tone.highPassCutoff * std::exp2(tone.highPassSweep * t)), sr);
      if (tone.tremoloDepth > 0.f)
        tremolo = 1.0 - tone.tremoloDepth * 0.5 * (1.0 - std::cos(kTwoPi * tone.tremoloRate * t));
    }

    double x = 0.0;
    switch (tone.wave) {
      case Waveform::Square: {
        // A square wave spends `duty` of its period high; its average is taken out so it adds no offset.
        double fall = phase + 1.0 - duty;
        if (fall >= 1.0) fall -= 1.0;
        x = (phase < duty ? 1.0 : -1.0) + polyBlep(phase, dt) - polyBlep(fall, dt) - (2.0 * duty - 1.0);
        break;
      }
      case Waveform::Sawtooth:
        x = 2.0 * phase - 1.0 - polyBlep(phase, dt);
        break;
      case Waveform::Triangle:
        x = 1.0 - 4.0 * std::fabs(phase - 0.5);
        break;
      case Waveform::Sine:
        x = std::sin(kTwoPi * phase);
        break;
      case Waveform::Noise:
        // 32 fresh values per period: low frequencies rumble, high ones hiss.
        noisePhase += 32.0 * dt;
        if (noisePhase >= 1.0) {
          noisePhase -= std::floor(noisePhase);
          noiseValue = noise.next();
        }
        x = noiseValue;
        break;
    }
    phase += dt;
    if (phase >= 1.0) phase -= std::floor(phase);

    if (tone.lowPassCutoff > 0.f) x = lowPass.process(x);
    if (tone.highPassCutoff > 0.f) x = highPass.process(x);
    if (!out.add(float(x * envelopeLevel(env, t, hold, levelAtRelease) * tremolo * tone.gain))) return;
  }
}

/// A feedback delay run twice around the tune, so that the echoes of the end wrap to the start: the
/// echo at i is send[i - d] + feedback × the echo at i - d (indices around the tune). `buffer` holds
/// the send and is turned into the echo in place, so the tune needs one buffer, not two. The first
/// time round only leaves its last d echoes to the second, so each time round keeps just d of them
/// (the tune is minutes long, the delay a fraction of a second).
void echoInPlace(std::vector<float>& buffer, double delaySeconds, double feedback, int sampleRate) {
  const std::size_t n = buffer.size();
  const std::size_t d = std::max<std::size_t>(1, samplesFor(delaySeconds, sampleRate));
  if (n == 0) return;
  if (d >= n) {
    std::fill(buffer.begin(), buffer.end(), 0.f);  // no echo comes round within the tune
    return;
  }
  // First time round: nothing has sounded before the first d samples.
  std::vector<float> first(d), tail(buffer.end() - std::ptrdiff_t(d), buffer.end());
  for (std::size_t i = 0; i < d; ++i)
    first[i] = float(buffer[n - d + i] + feedback * 0.f);
  for (std::size_t i = d; i < n; ++i)
    first[i % d] = float(buffer[i - d] + feedback * first[i % d]);
  // Second time round, heard: the first d samples take the echoes of the first time's end. The send
  // of the last d samples is kept aside as each is replaced by its echo.
  std::vector<float> sent(d);
  for (std::size_t i = 0; i < d; ++i) {
    sent[i] = buffer[i];
    buffer[i] = float(tail[i] + feedback * first[(n - d + i) % d]);
  }
  for (std::size_t i = d; i < n; ++i) {
    const float send = buffer[i];
    buffer[i] = float(sent[i % d] + feedback * buffer[i - d]);
    sent[i % d] = send;
  }
}

void renderEffect(const SoundDefinition& def, int sampleRate, std::vector<float>& out) {
  for (std::size_t i = 0; i < def.layers.size(); ++i) {
    const EffectLayer& l = def.layers[i];
    renderVoice(l.tone, l.envelope, l.tone.frequency, l.hold, l.tone.seed, sampleRate,
                Target(out, false, samplesFor(l.start, sampleRate)));
  }
}

/// Voices of a tune rendered once each and kept, up to a budget.
class VoiceStore {
 public:
  /// The voice of `inst` at `frequency`, held `hold` seconds, noise variant `variant`.
  const std::vector<float>& get(const Instrument& inst, std::size_t instrument, float frequency, float hold,
                                std::uint32_t variant, int sampleRate) {
    const std::tuple<std::size_t, float, float, std::uint32_t> key{instrument, frequency, hold, variant};
    const std::size_t length = voiceSamples(inst.envelope, hold, sampleRate);
    if (!voices_.count(key) && stored_ + length > kVoiceBudget) {
      voices_.clear();
      stored_ = 0;
    }
    std::vector<float>& voice = voices_[key];
    if (voice.empty()) {
      voice.assign(length, 0.f);
      stored_ += length;
      renderVoice(inst.tone, inst.envelope, frequency, hold, inst.tone.seed + variant * 7919u, sampleRate,
                  Target(voice, false, 0));
    }
    return voice;
  }

 private:
  // Held to kVoiceBudget samples (4 MB): a tune of many long distinct notes starts it afresh when
  // full, trading time for memory (the theme is made beside the first frames, where memory counts
  // more than its time).
  static constexpr std::size_t kVoiceBudget = std::size_t(1) << 20;
  std::map<std::tuple<std::size_t, float, float, std::uint32_t>, std::vector<float>> voices_;
  std::size_t stored_ = 0;
};

/// False when `cancel` was raised: the tune is then left unfinished.
bool renderMusic(const MusicScore& score, int sampleRate, std::vector<float>& out, const std::atomic<bool>* cancel) {
  // A tune plays the same few notes again and again: each distinct voice (instrument, pitch, length,
  // noise variant) is rendered once and then added wherever it plays.
  constexpr std::uint32_t kNoiseVariants = 4;  // drum hits cycle through these, so they are not all alike
  std::vector<std::uint32_t> variants, hits(score.instruments.size(), 0);
  for (const NoteEvent& note : score.notes)
    variants.push_back(score.instruments[note.instrument].tone.wave == Waveform::Noise
                           ? hits[note.instrument]++ % kNoiseVariants
                           : 0);
  VoiceStore voices;
  // Adds every note (`echoSend`: only the share of the echoing ones that feeds the echo) to `out`.
  const auto addNotes = [&](bool echoSend) {
    for (std::size_t n = 0; n < score.notes.size(); ++n) {
      if (cancel && cancel->load(std::memory_order_relaxed)) return false;
      const NoteEvent& note = score.notes[n];
      const Instrument& inst = score.instruments[note.instrument];
      if (echoSend && !(inst.tone.echo > 0.f)) continue;
      for (float frequency : note.frequencies) {
        const std::vector<float>& voice =
            voices.get(inst, note.instrument, frequency, note.hold, variants[n], sampleRate);
        Target target(out, true, samplesFor(note.start, sampleRate));
        if (echoSend)
          for (float v : voice)
            target.add(v * inst.tone.echo);
        else
          for (float v : voice)
            target.add(v);
      }
    }
    return true;
  };
  // The echo is made first, in the tune's own buffer, and the notes are added on top of it.
  const bool echoes = score.echoDelay > 0.f && std::any_of(score.instruments.begin(), score.instruments.end(),
                                                           [](const Instrument& i) { return i.tone.echo > 0.f; });
  if (echoes) {
    if (!addNotes(true)) return false;
    echoInPlace(out, score.echoDelay, score.echoFeedback, sampleRate);
  }
  return addNotes(false);
}

}  // namespace

namespace {

std::size_t clipSamples(const SoundDefinition& def, int sampleRate) {
  return samplesFor(std::min(def.length(), def.maxLength()), sampleRate);
}

}  // namespace

ClipPtr outline(const SoundDefinition& def, const std::string& name, int sampleRate) {
  sampleRate = std::clamp(sampleRate, kMinSampleRate, kMaxSampleRate);
  return AudioClip::withoutSamples(name, clipSamples(def, sampleRate), sampleRate, def.loops());
}

ClipPtr synthesize(const SoundDefinition& def, const std::string& name, int sampleRate,
                   const std::atomic<bool>* cancel) {
  sampleRate = std::clamp(sampleRate, kMinSampleRate, kMaxSampleRate);
  std::vector<float> samples(clipSamples(def, sampleRate), 0.f);
  if (def.kind == SoundKind::Music) {
    if (!renderMusic(def.music, sampleRate, samples, cancel)) return nullptr;
  } else {
    renderEffect(def, sampleRate, samples);
  }
  float peak = 0.f;
  for (float s : samples)
    peak = std::max(peak, std::fabs(s));
  if (peak > 0.f)
    for (float& s : samples)
      s *= def.peak / peak;
  return std::make_shared<AudioClip>(name, std::move(samples), sampleRate, def.loops());
}

}  // namespace furrow
