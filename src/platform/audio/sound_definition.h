#pragma once
/// Sound definitions: the parameters in <assets>/Sounds/<Name>.json from which the synthesizer makes a
/// clip. Two kinds of file:
///
///   {"kind": "SFX", "peak": 0.8, "layers": [ {tone and "envelope"}, ... ]}
///     An effect: layers of tones mixed together, each starting at "start" seconds. A layer's envelope
///     is {"attack", "sustain", "punch", "decay"}: rise for `attack` seconds, hold `sustain` seconds (with
///     an extra `punch` at its start that fades over the hold), fade out over `decay` seconds.
///
///   {"kind": "Music", "tempo": 108, "stepsPerBeat": 2, "instruments": {...}, "sections": {...},
///    "order": ["intro", "a", ...], "echo": {"delay": 0.42, "feedback": 0.3}}
///     A looping tune: instruments are tones with an envelope {"attack", "decay", "sustain" (a level),
///     "release"}; each section holds one track per instrument, a string (or list of strings, one per
///     bar) of steps: a note "G4", "F#3", "Bb2", a chord "G3+B3+D4", "-" to hold the note before, "." for
///     silence, "x" for the instrument's own "frequency" (drums). A track shorter than its section
///     repeats; the sections play in "order" and the end joins the beginning.
///
/// A tone: "wave" (square, sawtooth, triangle, sine, noise), "frequency" (Hz), "slide" (octaves per
/// second), "slideAccel" (octaves per second²), "minFrequency"/"maxFrequency" (Hz), "vibrato" {"depth"
/// in semitones, "rate" Hz}, "tremolo" {"depth" 0..1, "rate" Hz}, "arpeggio" [{"time" s, "ratio"}],
/// "duty" (square, 0..1) and "dutySweep" (per second), "repeat" (seconds after which slide and arpeggio
/// start over), "lowPass" {"cutoff" Hz, "resonance" 0..1, "sweep" octaves per second}, "highPass"
/// {"cutoff" Hz, "sweep"}, "gain", "seed" (noise), and for music instruments "echo" (send, 0..1).
/// Every other key is an error. Every error names the file and the field ("layers[1].envelope.decay").
///
/// Every duration and count has a ceiling (the limits below), so that a slip of the keyboard in a file
/// ("sustain": 100000) is an error naming the field instead of a clip of gigabytes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace furrow {

/// An effect lasts at most a minute (every time in it, and the end of its last layer): anything longer
/// is a tune. A minute of samples is 10 MB.
inline constexpr double kMaxEffectSeconds = 60.0;
/// A tune lasts at most five minutes before it loops back: ours runs about 90 s. Five minutes of
/// samples, with the echo's working copies, is about 160 MB, the most a sound may cost.
inline constexpr double kMaxMusicSeconds = 300.0;
/// An effect mixes at most 32 layers and a tune at most 32 instruments: ours use up to 9.
inline constexpr std::size_t kMaxVoices = 32;
/// A tone's arpeggio has at most 64 pitch steps; a chord at most 8 notes (two hands on a keyboard).
inline constexpr std::size_t kMaxArpeggioSteps = 64;
inline constexpr std::size_t kMaxChordNotes = 8;
/// Clips are made at 8 to 96 kHz: below, effects lose their bite; above, no speaker plays it back.
inline constexpr int kMinSampleRate = 8000;
inline constexpr int kMaxSampleRate = 96000;

/// The oscillator of a tone; noise is sample-and-hold, 32 values per period of its frequency.
enum class Waveform { Square, Sawtooth, Triangle, Sine, Noise };

/// A pitch change `time` seconds into a tone: the frequency is multiplied by `ratio` from then on.
struct PitchStep {
  float time = 0.f;   ///< seconds; at most kMaxEffectSeconds
  float ratio = 1.f;  ///< frequency factor
};

/// How a voice sounds, apart from its loudness over time.
struct ToneSettings {
  Waveform wave = Waveform::Square;  ///< the oscillator
  float frequency = 440.f;           ///< Hz; music notes replace it
  float slide = 0.f;                 ///< octaves per second
  float slideAccel = 0.f;            ///< octaves per second per second
  float minFrequency = 20.f;         ///< Hz; slides and vibrato stop here
  float maxFrequency = 20000.f;      ///< Hz
  float vibratoDepth = 0.f;          ///< semitones
  float vibratoRate = 0.f;           ///< Hz
  float tremoloDepth = 0.f;          ///< 0..1 of the amplitude
  float tremoloRate = 0.f;           ///< Hz
  std::vector<PitchStep> arpeggio;   ///< pitch steps, in time order; at most kMaxArpeggioSteps
  float duty = 0.5f;                 ///< square wave: fraction of the period spent high
  float dutySweep = 0.f;             ///< change of duty per second
  float repeat = 0.f;                ///< seconds; 0 for never; at most kMaxEffectSeconds
  float lowPassCutoff = 0.f;         ///< Hz; 0 for no low-pass filter
  float lowPassResonance = 0.f;      ///< 0..0.95
  float lowPassSweep = 0.f;          ///< octaves per second
  float highPassCutoff = 0.f;        ///< Hz; 0 for no high-pass filter
  float highPassSweep = 0.f;         ///< octaves per second
  float gain = 1.f;                  ///< loudness of this voice against the others of the sound
  std::uint32_t seed = 1;            ///< noise seed
  float echo = 0.f;                  ///< music only: share of the voice sent to the tune's echo
};

/// Loudness over time: rise over `attack`, fall to `sustainLevel` over `decay`, hold while the note is
/// held, then fade out over `release`. `punch` adds a boost after the attack that fades by the note's end.
/// Each time is at most kMaxEffectSeconds (a minute), in an effect's envelope and an instrument's alike.
struct Envelope {
  float attack = 0.f;        ///< seconds, at most a minute
  float decay = 0.f;         ///< seconds, at most a minute
  float sustainLevel = 1.f;  ///< 0..1
  float release = 0.f;       ///< seconds, at most a minute
  float punch = 0.f;         ///< extra level at the end of the attack (1 doubles it)
};

/// One layer of an effect: held for `hold` seconds (attack included), starting at `start`. The layer
/// ends (start + hold + release) within kMaxEffectSeconds.
struct EffectLayer {
  float start = 0.f;  ///< seconds into the sound, at most a minute
  float hold = 0.f;   ///< seconds, attack included (attack and sustain each at most a minute)
  ToneSettings tone;
  Envelope envelope;
};

/// A voice of the tune, played at the pitch of each note.
struct Instrument {
  std::string name;  ///< the key in "instruments", which tracks name
  ToneSettings tone;
  Envelope envelope;
  bool hasFrequency = false;  ///< "x" steps are allowed
};

/// One note of the tune: all `frequencies` (a chord) start at `start` and are held `hold` seconds.
struct NoteEvent {
  std::size_t instrument = 0;      ///< index into MusicScore::instruments
  float start = 0.f;               ///< seconds into the tune
  float hold = 0.f;                ///< seconds
  std::vector<float> frequencies;  ///< Hz; at most kMaxChordNotes
};

/// A tune: its instruments and every note of every section in playing order.
struct MusicScore {
  float tempo = 120.f;  ///< beats per minute
  int stepsPerBeat = 2;
  float echoDelay = 0.f;     ///< seconds; 0 for no echo
  float echoFeedback = 0.f;  ///< share of each echo that comes back again
  std::vector<Instrument> instruments;  ///< at most kMaxVoices
  std::vector<NoteEvent> notes;
  int steps = 0;  ///< length of the whole tune in steps; they last at most kMaxMusicSeconds

  /// Length of one step in seconds.
  float stepSeconds() const { return 60.f / tempo / float(stepsPerBeat); }
};

/// What a definition describes: an effect or a looping tune.
enum class SoundKind { SFX, Music };

/// One parsed definition file.
struct SoundDefinition {
  std::string name;  ///< the file name without ".json" ("Button")
  SoundKind kind = SoundKind::SFX;
  float peak = 0.8f;                ///< the clip is scaled so that its loudest sample is this
  std::vector<EffectLayer> layers;  ///< SFX only; at most kMaxVoices
  MusicScore music;                 ///< Music only

  /// Length of the clip in seconds: the end of the last layer, or the tune's steps.
  double length() const;
  /// The longest this kind of sound may last: kMaxEffectSeconds or kMaxMusicSeconds.
  double maxLength() const { return kind == SoundKind::Music ? kMaxMusicSeconds : kMaxEffectSeconds; }
  /// Music loops: its end joins its beginning.
  bool loops() const { return kind == SoundKind::Music; }
};

/// "SFX" or "Music".
std::string_view soundKindName(SoundKind kind);

/// Parses a definition from JSON text. `file` names it in errors and gives the definition its name
/// (the file name without folder and extension). On failure returns nullopt with every problem in
/// `errors`, one line each: "<file>: <field>: <problem>".
std::optional<SoundDefinition> parseSoundDefinition(const std::string& file, std::string_view jsonText,
                                                    std::vector<std::string>& errors);

/// Reads and parses <assetDir>/<resourcePath>.json ("Sounds/Button"); nullopt with `errors` when the
/// path is not a resource path, the file cannot be read, or the definition is bad.
std::optional<SoundDefinition> loadSoundDefinition(const std::filesystem::path& assetDir,
                                                   std::string_view resourcePath,
                                                   std::vector<std::string>& errors);

}  // namespace furrow
