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

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace furrow {

/// The oscillator of a tone; noise is sample-and-hold, 32 values per period of its frequency.
enum class Waveform { Square, Sawtooth, Triangle, Sine, Noise };

/// A pitch change `time` seconds into a tone: the frequency is multiplied by `ratio` from then on.
struct PitchStep {
  float time = 0.f;   ///< seconds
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
  std::vector<PitchStep> arpeggio;   ///< pitch steps, in time order
  float duty = 0.5f;                 ///< square wave: fraction of the period spent high
  float dutySweep = 0.f;             ///< change of duty per second
  float repeat = 0.f;                ///< seconds; 0 for never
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
struct Envelope {
  float attack = 0.f;        ///< seconds
  float decay = 0.f;         ///< seconds
  float sustainLevel = 1.f;  ///< 0..1
  float release = 0.f;       ///< seconds
  float punch = 0.f;         ///< extra level at the end of the attack (1 doubles it)
};

/// One layer of an effect: held for `hold` seconds (attack included), starting at `start`.
struct EffectLayer {
  float start = 0.f;  ///< seconds into the sound
  float hold = 0.f;   ///< seconds, attack included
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
  std::vector<float> frequencies;  ///< Hz
};

/// A tune: its instruments and every note of every section in playing order.
struct MusicScore {
  float tempo = 120.f;  ///< beats per minute
  int stepsPerBeat = 2;
  float echoDelay = 0.f;     ///< seconds; 0 for no echo
  float echoFeedback = 0.f;  ///< share of each echo that comes back again
  std::vector<Instrument> instruments;
  std::vector<NoteEvent> notes;
  int steps = 0;  ///< length of the whole tune in steps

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
  std::vector<EffectLayer> layers;  ///< SFX only
  MusicScore music;                 ///< Music only

  /// Length of the clip in seconds: the end of the last layer, or the tune's steps.
  double length() const;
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
