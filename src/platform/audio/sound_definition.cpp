/*
 * Turns the JSON text of a sound into a checked SoundDefinition, either layered tones or a score
 * of timed notes, or into a list of problems. loadSoundDefinition() checks the resource path and
 * reads the file; parseSoundDefinition() parses the text and lets Parser::effect() or
 * Parser::music() fill the definition by its kind. The parser writes into the caller's error list
 * and usually goes on after a problem, so one run can report several. A definition is returned
 * only when that list did not grow. Music reads its instruments before its sections, because notes
 * refer to instruments by index.
 */
#include "platform/audio/sound_definition.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

namespace furrow {

namespace {

using Json = nlohmann::json;

constexpr float kInf = std::numeric_limits<float>::infinity();

/// Allowed values of a number: [min, max], or (min, max] when `aboveMin`.
struct Range {
  float min = 0.f;
  float max = kInf;
  bool aboveMin = false;

  // With an infinite max, `v <= max` alone would accept infinity; isfinite() refuses it, and NaN
  // too.
  bool contains(float v) const { return std::isfinite(v) && (aboveMin ? v > min : v >= min) && v <= max; }
  // Worded to follow "must be": kUnit gives "a number from 0 to 1", kPositive "a number greater
  // than 0".
  std::string describe() const {
    auto num = [](float v) {
      std::ostringstream s;
      s << v;
      return s.str();
    };
    if (max == kInf) return "a number " + std::string(aboveMin ? "greater than " : "of at least ") + num(min);
    return "a number from " + num(min) + (aboveMin ? " (excluded)" : "") + " to " + num(max);
  }
};

const Range kNonNegative{0.f, kInf};
const Range kPositive{0.f, kInf, true};
const Range kUnit{0.f, 1.f};
const Range kAnyFinite{-kInf, kInf};
const Range kAudible{1.f, 22000.f};
const Range kEffectTime{0.f, float(kMaxEffectSeconds)};  // any time in a sound: at most a minute

std::string joinField(const std::string& where, std::string_view key) {
  return where.empty() ? std::string(key) : where + "." + std::string(key);
}

/// Frequency of a note name such as "C4", "F#3" or "Bb2" (A4 = 440 Hz), or 0 when it is not one.
float noteFrequency(std::string_view s) {
  // Semitones above C, indexed by the letter's distance from 'A': 'C' is index 2 and gives 0, 'A'
  // is index 0 and gives 9.
  static const int kPitchClass[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (s.size() < 2 || s[0] < 'A' || s[0] > 'G') return 0.f;
  int pc = kPitchClass[s[0] - 'A'];
  std::size_t i = 1;
  // The increment steps past the accidental to the octave digit. The pitch class may leave 0 to 11
  // here: Cb4 has -1, which the sum below turns into 59, the same note as B3.
  if (s[i] == '#' || s[i] == 'b') pc += s[i++] == '#' ? 1 : -1;
  // Exactly one character, the octave digit, must be left. The size is tested first, so "C#" is
  // refused before s[2] would be read; "C10" fails the same test.
  if (i + 1 != s.size() || s[i] < '0' || s[i] > '8') return 0.f;
  // MIDI note number: C4 is 12 * 5 + 0 = 60 and A4 is 12 * 5 + 9 = 69, which makes the exponent
  // below 0 and the result 440 Hz.
  const int midi = 12 * (s[i] - '0' + 1) + pc;
  return 440.f * std::exp2(float(midi - 69) / 12.f);
}

// Checks and converts the parts of one definition. It refers to the file name and error list given
// to it, so both must outlive it.
class Parser {
 public:
  Parser(const std::string& file, std::vector<std::string>& errors)
      : file_(file), errors_(errors), start_(errors.size()) {}

  // Compares with the count at construction, so problems already in the caller's list do not fail
  // this definition. Once false it stays false, whichever method reported the error.
  bool ok() const { return errors_.size() == start_; }
  void error(const std::string& field, const std::string& problem) {
    errors_.push_back(file_ + ": " + (field.empty() ? "" : field + ": ") + problem);
  }

  /// Reports every key of `obj` that is not in `allowed`.
  void onlyKeys(const Json& obj, const std::string& where, std::initializer_list<std::string_view> allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
      if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
        error(joinField(where, it.key()), "unknown field");
  }

  /// obj[key] into `out` when present (else `out` keeps its default); an error when out of `range`.
  bool number(const Json& obj, std::string_view key, const std::string& where, float& out, Range range,
              bool required = false) {
    const auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) error(joinField(where, key), "missing (" + range.describe() + ")");
      return false;
    }
    // A bad value leaves `out` alone, so the caller carries on with the default and finds further
    // problems. False therefore means "no value taken", not "error": an optional field that is
    // absent gives it as well.
    if (!it->is_number() || !range.contains(it->get<float>())) {
      error(joinField(where, key), "must be " + range.describe());
      return false;
    }
    out = it->get<float>();
    return true;
  }

  /// obj[key] when it is an object; nullptr (with an error if it is something else) otherwise.
  const Json* object(const Json& obj, std::string_view key, const std::string& where, bool required = false) {
    const auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) error(joinField(where, key), "missing");
      return nullptr;
    }
    if (!it->is_object()) {
      error(joinField(where, key), "must be an object {...}");
      return nullptr;
    }
    // Points into the parsed document, so it is good only while that document lives unchanged.
    return &*it;
  }

  ToneSettings tone(const Json& j, const std::string& where);
  Envelope effectEnvelope(const Json& j, const std::string& where, float& hold);
  Envelope instrumentEnvelope(const Json& j, const std::string& where);
  void effect(const Json& j, SoundDefinition& def);
  void music(const Json& j, MusicScore& score);

 private:
  /// One step of a track, with where it was written: the field and its place in that string.
  struct Step {
    std::string token;
    std::string where;
    int number = 0;  ///< from 1
  };
  std::vector<Step> trackSteps(const Json& j, const std::string& where);
  bool stepFrequencies(const Step& s, const Instrument& inst, std::vector<float>& out);
  void addTrack(MusicScore& score, std::size_t instrument, const std::vector<Step>& steps, int sectionSteps,
                int offset);

  const std::string& file_;
  std::vector<std::string>& errors_;
  std::size_t start_;
};

// Reads the fields that layers and instruments have in common. Unknown keys are not checked here,
// because both callers mix in fields of their own; a new tone field must be added to the
// onlyKeys() lists in effect() and in music(), or it is reported as unknown.
ToneSettings Parser::tone(const Json& j, const std::string& where) {
  ToneSettings t;
  if (const auto it = j.find("wave"); it != j.end()) {
    static const std::map<std::string, Waveform, std::less<>> kWaves = {{"square", Waveform::Square},
                                                                        {"sawtooth", Waveform::Sawtooth},
                                                                        {"triangle", Waveform::Triangle},
                                                                        {"sine", Waveform::Sine},
                                                                        {"noise", Waveform::Noise}};
    // The type is tested first because get<std::string>() throws on anything but a string, and the
    // try block in parseSoundDefinition() covers only the parsing of the text.
    const auto w = it->is_string() ? kWaves.find(it->get<std::string>()) : kWaves.end();
    if (w == kWaves.end())
      error(joinField(where, "wave"),
            "must be one of \"square\", \"sawtooth\", \"triangle\", \"sine\", \"noise\"");
    else
      t.wave = w->second;
  }
  number(j, "frequency", where, t.frequency, kAudible);
  number(j, "slide", where, t.slide, kAnyFinite);
  number(j, "slideAccel", where, t.slideAccel, kAnyFinite);
  number(j, "minFrequency", where, t.minFrequency, kAudible);
  number(j, "maxFrequency", where, t.maxFrequency, kAudible);
  // Compared after both are read, so a limit left out takes part with its default: raising only
  // minFrequency above the default maximum is an error too.
  if (t.minFrequency > t.maxFrequency) error(joinField(where, "minFrequency"), "is above maxFrequency");
  if (const Json* v = object(j, "vibrato", where)) {
    const std::string w = joinField(where, "vibrato");
    onlyKeys(*v, w, {"depth", "rate"});
    number(*v, "depth", w, t.vibratoDepth, Range{0.f, 12.f}, true);
    number(*v, "rate", w, t.vibratoRate, kNonNegative, true);
  }
  if (const Json* v = object(j, "tremolo", where)) {
    const std::string w = joinField(where, "tremolo");
    onlyKeys(*v, w, {"depth", "rate"});
    number(*v, "depth", w, t.tremoloDepth, kUnit, true);
    number(*v, "rate", w, t.tremoloRate, kNonNegative, true);
  }
  if (const auto it = j.find("arpeggio"); it != j.end()) {
    if (!it->is_array()) error(joinField(where, "arpeggio"), "must be a list [{\"time\", \"ratio\"}, ...]");
    else if (it->size() > kMaxArpeggioSteps)
      error(joinField(where, "arpeggio"), "has " + std::to_string(it->size()) + " steps; at most " +
                                              std::to_string(kMaxArpeggioSteps) + " are allowed");
    // The errors above do not leave the function, so the loop tests the type again and stops at
    // the limit: an overlong list still has its first kMaxArpeggioSteps steps checked.
    for (std::size_t i = 0; it->is_array() && i < std::min(it->size(), kMaxArpeggioSteps); ++i) {
      const std::string w = joinField(where, "arpeggio") + "[" + std::to_string(i) + "]";
      const Json& step = (*it)[i];
      if (!step.is_object()) {
        error(w, "must be an object {\"time\", \"ratio\"}");
        continue;
      }
      onlyKeys(step, w, {"time", "ratio"});
      PitchStep p;
      number(step, "time", w, p.time, kEffectTime, true);
      number(step, "ratio", w, p.ratio, Range{0.01f, 100.f}, true);
      // Times may be equal but must not go back: 0.1 followed by 0.05 is reported at
      // "arpeggio[1].time". The comparison is with the last step added, as entries that are not
      // objects are skipped.
      if (!t.arpeggio.empty() && p.time < t.arpeggio.back().time)
        error(w + ".time", "is before the step before it");
      t.arpeggio.push_back(p);
    }
  }
  number(j, "duty", where, t.duty, Range{0.01f, 0.99f});
  number(j, "dutySweep", where, t.dutySweep, kAnyFinite);
  number(j, "repeat", where, t.repeat, kEffectTime);
  if (const Json* f = object(j, "lowPass", where)) {
    const std::string w = joinField(where, "lowPass");
    onlyKeys(*f, w, {"cutoff", "resonance", "sweep"});
    number(*f, "cutoff", w, t.lowPassCutoff, kAudible, true);
    number(*f, "resonance", w, t.lowPassResonance, Range{0.f, 0.95f});
    number(*f, "sweep", w, t.lowPassSweep, kAnyFinite);
  }
  if (const Json* f = object(j, "highPass", where)) {
    const std::string w = joinField(where, "highPass");
    onlyKeys(*f, w, {"cutoff", "sweep"});
    number(*f, "cutoff", w, t.highPassCutoff, kAudible, true);
    number(*f, "sweep", w, t.highPassSweep, kAnyFinite);
  }
  number(j, "gain", where, t.gain, Range{0.f, 4.f});
  float seed = 1.f;
  // The upper bound of 1e9 fits in 32 bits, so the conversion cannot overflow; a fraction is
  // dropped, so 2.7 gives 2.
  if (number(j, "seed", where, seed, Range{0.f, 1e9f})) t.seed = std::uint32_t(seed);
  return t;
}

Envelope Parser::effectEnvelope(const Json& j, const std::string& where, float& hold) {
  Envelope e;
  onlyKeys(j, where, {"attack", "sustain", "punch", "decay"});
  float sustain = 0.f;
  number(j, "attack", where, e.attack, kEffectTime);
  number(j, "sustain", where, sustain, kEffectTime);
  number(j, "punch", where, e.punch, Range{0.f, 4.f});
  number(j, "decay", where, e.release, kEffectTime);
  hold = e.attack + sustain;
  if (hold + e.release <= 0.f) error(where, "has no length: give attack, sustain or decay");
  return e;
}

// Here "sustain" is a level from 0 to 1 and "decay" a stage of its own, unlike in
// effectEnvelope(). No length is demanded, because addTrack() sets how long each note is held.
Envelope Parser::instrumentEnvelope(const Json& j, const std::string& where) {
  Envelope e;
  onlyKeys(j, where, {"attack", "decay", "sustain", "release"});
  number(j, "attack", where, e.attack, kEffectTime);
  number(j, "decay", where, e.decay, kEffectTime);
  number(j, "sustain", where, e.sustainLevel, kUnit);
  number(j, "release", where, e.release, kEffectTime);
  return e;
}

void Parser::effect(const Json& j, SoundDefinition& def) {
  onlyKeys(j, "", {"kind", "peak", "layers"});
  const auto it = j.find("layers");
  if (it == j.end() || !it->is_array() || it->empty()) {
    error("layers", "must be a non-empty list of tones");
    return;
  }
  // Too many layers end the reading at once, so none of them is checked or stored.
  if (it->size() > kMaxVoices) {
    error("layers", "has " + std::to_string(it->size()) + " layers; at most " + std::to_string(kMaxVoices) +
                        " are allowed");
    return;
  }
  for (std::size_t i = 0; i < it->size(); ++i) {
    const std::string where = "layers[" + std::to_string(i) + "]";
    const Json& layer = (*it)[i];
    if (!layer.is_object()) {
      error(where, "must be an object {...}");
      continue;
    }
    onlyKeys(layer, where,
             {"start", "envelope", "wave", "frequency", "slide", "slideAccel", "minFrequency", "maxFrequency",
              "vibrato", "tremolo", "arpeggio", "duty", "dutySweep", "repeat", "lowPass", "highPass", "gain",
              "seed"});
    EffectLayer l;
    number(layer, "start", where, l.start, kEffectTime);
    l.tone = tone(layer, where);
    if (const Json* env = object(layer, "envelope", where, true))
      l.envelope = effectEnvelope(*env, joinField(where, "envelope"), l.hold);
    // A millisecond of slack: 59.9 + 0.1 in floats is a hair above 60.
    if (const double end = double(l.start) + l.hold + l.envelope.release; end > kMaxEffectSeconds + 1e-3) {
      std::ostringstream s;
      s << "ends " << end << " s into the sound; an effect lasts at most " << kMaxEffectSeconds << " s";
      error(where, s.str());
    }
    // A layer with errors is added as well; it goes no further, since parseSoundDefinition() then
    // returns no definition.
    def.layers.push_back(std::move(l));
  }
}

// Splits the text at white space. A list of strings makes one continuous track, but numbering
// starts again in each string so that errors point to the right place: in ["C4 -", "E4 ."] the E4
// is the third step of the track and is reported as step 1 of entry [1].
std::vector<Parser::Step> Parser::trackSteps(const Json& j, const std::string& where) {
  std::vector<Step> out;
  auto split = [&](const std::string& text, const std::string& w) {
    std::istringstream in(text);
    int number = 0;
    for (std::string token; in >> token;)
      out.push_back({token, w, ++number});
  };
  if (j.is_string()) {
    split(j.get<std::string>(), where);
  } else if (j.is_array()) {
    for (std::size_t i = 0; i < j.size(); ++i) {
      const std::string w = where + "[" + std::to_string(i) + "]";
      if (j[i].is_string())
        split(j[i].get<std::string>(), w);
      else
        error(w, "must be a string of steps");
    }
  } else {
    error(where, "must be a string of steps or a list of them");
  }
  return out;
}

// Puts the frequencies one step sounds into `out`: a single note, each note of a chord, or the
// instrument's own for 'x'. After false, `out` may hold the first notes of a bad chord and must
// not be used.
bool Parser::stepFrequencies(const Step& s, const Instrument& inst, std::vector<float>& out) {
  out.clear();
  if (s.token == "x") {
    // tone.frequency has a value even when the file gives none, so only hasFrequency tells whether
    // 'x' has a pitch to play.
    if (!inst.hasFrequency) {
      error(s.where, "step " + std::to_string(s.number) + ": 'x' needs a \"frequency\" on the instrument '" +
                         inst.name + "'");
      return false;
    }
    out.push_back(inst.tone.frequency);
    return true;
  }
  std::size_t begin = 0;
  // `<=` lets a trailing '+' through for one more round: in "C4+" begin reaches 3, the size, the
  // note is empty and the step is refused. With `<` it would pass as a plain C4.
  while (begin <= s.token.size()) {
    const std::size_t plus = s.token.find('+', begin);
    const std::string note = s.token.substr(begin, plus == std::string::npos ? plus : plus - begin);
    const float f = noteFrequency(note);
    if (f <= 0.f) {
      error(s.where,
            "step " + std::to_string(s.number) + ": '" + s.token +
                "' is not a note (\"G4\", \"F#3\", \"Bb2\"), a chord (\"G3+B3+D4\"), '-', '.' or 'x'");
      return false;
    }
    // Tested before the note is added, so a chord of exactly kMaxChordNotes is accepted.
    if (out.size() == kMaxChordNotes) {
      error(s.where, "step " + std::to_string(s.number) + ": '" + s.token + "' has more than " +
                         std::to_string(kMaxChordNotes) + " notes");
      return false;
    }
    out.push_back(f);
    if (plus == std::string::npos) break;
    begin = plus + 1;
  }
  return true;
}

// Writes one track of a section as notes, repeated until the section is full: 4 steps in a section
// of 16 are laid 4 times. `steps` must not be empty and its size must divide sectionSteps; music()
// checks both. `offset` is the tune's step at which the section starts.
void Parser::addTrack(MusicScore& score, std::size_t instrument, const std::vector<Step>& steps,
                      int sectionSteps, int offset) {
  const float step = score.stepSeconds();
  const int n = int(steps.size());
  constexpr std::size_t kNone = std::size_t(-1);
  for (int tile = 0; tile < sectionSteps / n; ++tile) {
    // An index and not a pointer, because adding a note may move the list. It starts afresh with
    // each repeat, so a hold never reaches back into the pass before.
    std::size_t open = kNone;  // index of the note a '-' extends
    for (int i = 0; i < n; ++i) {
      const Step& s = steps[std::size_t(i)];
      if (s.token == "-") {
        if (open != kNone)
          score.notes[open].hold += step;
        else if (tile == 0)
          error(s.where,
                "step " + std::to_string(s.number) + ": '-' holds a note, but no note comes before it");
        continue;
      }
      // Any step but '-' ends the open note, so a hold after a rest, as in "C4 . -", has nothing
      // to extend and is an error.
      open = kNone;
      if (s.token == ".") continue;
      NoteEvent e;
      if (!stepFrequencies(s, score.instruments[instrument], e.frequencies)) continue;
      e.instrument = instrument;
      // Worked out from the step's place and not by adding up, so rounding does not build up along
      // the tune. With steps of 0.125 s, offset 16, the second pass of a 4-step track and i = 2,
      // the note starts at 22 * 0.125 = 2.75 s.
      e.start = float(offset + tile * n + i) * step;
      e.hold = step;
      open = score.notes.size();
      score.notes.push_back(std::move(e));
    }
    // Later repeats hold the same steps and would report the same errors again. An error from an
    // earlier track ends the repeats too, so each track is still checked once.
    if (!ok()) return;
  }
}

// Reads tempo and instruments first, then lays the sections out in the order given, with
// score.steps as the running length of the tune.
void Parser::music(const Json& j, MusicScore& score) {
  onlyKeys(j, "", {"kind", "peak", "tempo", "stepsPerBeat", "instruments", "sections", "order", "echo"});
  number(j, "tempo", "", score.tempo, Range{20.f, 400.f}, true);
  float spb = float(score.stepsPerBeat);
  if (number(j, "stepsPerBeat", "", spb, Range{1.f, 16.f})) {
    if (spb != std::floor(spb)) error("stepsPerBeat", "must be a whole number");
    score.stepsPerBeat = int(spb);
  }
  if (const Json* echo = object(j, "echo", "")) {
    onlyKeys(*echo, "echo", {"delay", "feedback"});
    number(*echo, "delay", "echo", score.echoDelay, Range{0.f, 4.f}, true);
    number(*echo, "feedback", "echo", score.echoFeedback, Range{0.f, 0.9f}, true);
  }
  const Json* instruments = object(j, "instruments", "", true);
  if (instruments && instruments->size() > kMaxVoices) {
    error("instruments", "has " + std::to_string(instruments->size()) + " instruments; at most " +
                             std::to_string(kMaxVoices) + " are allowed");
    return;
  }
  // When "instruments" is missing, the default iterator is never compared, as the pointer is
  // tested first. The library keeps object keys sorted, so instrument indices follow the names and
  // not their order in the file.
  for (auto it = instruments ? instruments->begin() : Json::const_iterator();
       instruments && it != instruments->end(); ++it) {
    const std::string where = "instruments." + it.key();
    if (!it->is_object()) {
      error(where, "must be an object {...}");
      continue;
    }
    onlyKeys(*it, where,
             {"envelope", "echo", "wave", "frequency", "slide", "slideAccel", "minFrequency", "maxFrequency",
              "vibrato", "tremolo", "arpeggio", "duty", "dutySweep", "repeat", "lowPass", "highPass", "gain",
              "seed"});
    Instrument inst;
    inst.name = it.key();
    inst.tone = tone(*it, where);
    // Records whether the file gave a frequency, which the default in inst.tone would otherwise
    // hide from stepFrequencies().
    inst.hasFrequency = it->contains("frequency");
    number(*it, "echo", where, inst.tone.echo, kUnit);
    if (const Json* env = object(*it, "envelope", where, true))
      inst.envelope = instrumentEnvelope(*env, joinField(where, "envelope"));
    score.instruments.push_back(std::move(inst));
  }
  const Json* sections = object(j, "sections", "", true);
  const auto order = j.find("order");
  if (order == j.end() || !order->is_array() || order->empty()) {
    error("order", "must be a non-empty list of section names");
    return;
  }
  // Sections are read only when all before them is good. An instrument skipped for an error would
  // otherwise make each track that names it fail as "not one of the instruments".
  if (!ok() || !sections) return;

  for (std::size_t k = 0; k < order->size(); ++k) {
    const std::string where = "order[" + std::to_string(k) + "]";
    const Json& name = (*order)[k];
    // A name that is not a string is treated like an unknown section, so get() is never called on
    // it.
    const auto section = name.is_string() ? sections->find(name.get<std::string>()) : sections->end();
    if (section == sections->end() || !section->is_object()) {
      error(where, "must name one of the sections");
      continue;
    }
    const std::string sectionWhere = "sections." + name.get<std::string>();
    // Tracks are collected first and laid out in a second loop, because the section is as long as
    // its longest track, known only when all have been split.
    std::vector<std::pair<std::size_t, std::vector<Step>>> tracks;
    int sectionSteps = 0;
    for (auto t = section->begin(); t != section->end(); ++t) {
      const std::string trackWhere = sectionWhere + "." + t.key();
      const auto inst = std::find_if(score.instruments.begin(), score.instruments.end(),
                                     [&](const Instrument& i) { return i.name == t.key(); });
      if (inst == score.instruments.end()) {
        error(trackWhere, "is not one of the instruments");
        continue;
      }
      std::vector<Step> steps = trackSteps(*t, trackWhere);
      if (steps.empty()) {
        error(trackWhere, "has no steps");
        continue;
      }
      sectionSteps = std::max(sectionSteps, int(steps.size()));
      tracks.emplace_back(std::size_t(inst - score.instruments.begin()), std::move(steps));
    }
    for (const auto& [instrument, steps] : tracks) {
      const std::string trackWhere = sectionWhere + "." + score.instruments[instrument].name;
      // With a longest track of 16 steps, tracks of 1, 2, 4, 8 or 16 fit and one of 6 does not.
      // Empty tracks were left out above, so the divisor is never 0.
      if (sectionSteps % int(steps.size()) != 0) {
        error(trackWhere, std::to_string(steps.size()) + " steps do not divide the section's " +
                              std::to_string(sectionSteps) +
                              " (a shorter track repeats to fill its section)");
        continue;
      }
      addTrack(score, instrument, steps, sectionSteps, score.steps);
    }
    if (tracks.empty()) error(sectionWhere, "has no tracks");
    // Added only after all tracks are laid out, since each of them takes the old value as its
    // offset. A section named twice is written twice: with 16 steps, ["A", "A"] starts at 0 and at
    // 16.
    score.steps += sectionSteps;
    // Checked after every section, so a long order stops at the first one that passes the limit.
    if (const double seconds = double(score.steps) * score.stepSeconds(); seconds > kMaxMusicSeconds) {
      std::ostringstream s;
      s << "the tune runs " << seconds << " s by here; a tune lasts at most " << kMaxMusicSeconds
        << " s before it loops";
      error(where, s.str());
      return;
    }
  }
}

}  // namespace

// Music lasts exactly its steps, so a release or echo sounding past the last step does not count.
// Layers may overlap, so an effect ends with the latest one: ends at 0.3 and 0.4 s give 0.4.
double SoundDefinition::length() const {
  if (kind == SoundKind::Music) return double(music.steps) * music.stepSeconds();
  double end = 0.0;
  for (const EffectLayer& l : layers)
    end = std::max(end, double(l.start) + l.hold + l.envelope.release);
  return end;
}

std::string_view soundKindName(SoundKind kind) {
  return kind == SoundKind::Music ? "Music" : "SFX";
}

// `file` is not opened here: it only prefixes the errors and gives the name, so
// "Sounds/Button.json" is named "Button".
std::optional<SoundDefinition> parseSoundDefinition(const std::string& file, std::string_view jsonText,
                                                    std::vector<std::string>& errors) {
  Parser p(file, errors);
  Json j;
  try {
    j = Json::parse(jsonText.begin(), jsonText.end());
  } catch (const Json::exception& e) {  // syntax, and numbers beyond a double (1e400)
    p.error("", std::string("bad JSON: ") + e.what());
    return std::nullopt;
  }
  if (!j.is_object()) {
    p.error("", "a sound definition is an object {\"kind\": ..., ...}");
    return std::nullopt;
  }
  SoundDefinition def;
  def.name = std::filesystem::path(file).stem().string();
  const auto kind = j.find("kind");
  // Nothing more is checked without a valid kind, because it decides which fields are allowed.
  if (kind == j.end() || !kind->is_string() || (*kind != "SFX" && *kind != "Music")) {
    p.error("kind", "must be \"SFX\" or \"Music\"");
    return std::nullopt;
  }
  def.kind = *kind == "Music" ? SoundKind::Music : SoundKind::SFX;
  p.number(j, "peak", "", def.peak, Range{0.f, 1.f, true});
  if (def.kind == SoundKind::Music)
    p.music(j, def.music);
  else
    p.effect(j, def);
  // Asked only when all else is good, so a definition left incomplete by an error is not also
  // reported as having no length.
  if (p.ok() && def.length() <= 0.0) p.error("", "the sound has no length");
  if (!p.ok()) return std::nullopt;
  return def;
}

std::optional<SoundDefinition> loadSoundDefinition(const std::filesystem::path& assetDir,
                                                   std::string_view resourcePath,
                                                   std::vector<std::string>& errors) {
  const std::string path(resourcePath);
  // A leading '/' must be refused because joining an absolute path would replace assetDir
  // altogether. ".." is refused anywhere, even inside a name such as "a..b".
  const bool valid = !path.empty() && path.front() != '/' && path.find('\\') == std::string::npos &&
                     path.find("..") == std::string::npos && path.find("//") == std::string::npos &&
                     path.back() != '/';
  if (!valid) {
    errors.push_back("'" + path + "' is not a resource path");
    return std::nullopt;
  }
  const std::string file = (assetDir / (path + ".json")).string();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    errors.push_back(file + ": no such sound definition");
    return std::nullopt;
  }
  std::stringstream text;
  // An empty file leaves the text empty, which parseSoundDefinition() then reports as bad JSON.
  text << in.rdbuf();
  return parseSoundDefinition(file, text.str(), errors);
}

}  // namespace furrow
