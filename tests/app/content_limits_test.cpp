// Every duration and count in content has a ceiling: a value at the ceiling loads, one just above it
// (or a keyboard slip such as 2^31) is refused with the file and the entry named, and quickly, because
// nothing is made before the check.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/anim/animatable_property.h"
#include "platform/anim/animation_library.h"
#include "platform/audio/sound_definition.h"
#include "platform/audio/synthesizer.h"
#include "platform/core/log.h"
#include "support/test_world.h"

namespace {

// Puts one error on each line, so that the limits test can look for the file and the entry with
// plain searches over a single text. An empty list gives an empty string.
std::string joined(const std::vector<std::string>& errors) {
  std::string all;
  for (const auto& e : errors)
    all += e + "\n";
  return all;
}

/// Loads content with `value` put where the limit applies: nullopt when it loads, else its errors.
using Loader = std::function<std::optional<std::string>(const std::string& value)>;

// The path given here is only a label for the errors, since the JSON comes from memory. The sound
// cases expect this same path in their `file` column, so the two must change together.
std::optional<std::string> sound(const std::string& json) {
  std::vector<std::string> errors;
  if (furrow::parseSoundDefinition("Sounds/Limit.json", json, errors)) return std::nullopt;
  return joined(errors);
}

// The separator goes before every item but the first: "A4", 3 and "+" give "A4+A4+A4". A count of
// zero gives an empty string.
std::string repeated(const std::string& item, int n, const std::string& separator) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += (i ? separator : "") + item;
  return out;
}

// The lambda copies both halves because it is kept in the table and called long after the
// arguments are gone. It closes the layer list and the definition itself, so `after` has to close
// only what `before` opened inside the layer.
Loader effect(const std::string& before, const std::string& after) {
  return [=](const std::string& v) {
    return sound(R"({"kind": "SFX", "layers": [)" + before + v + after + "]}");
  };
}

/// A tune at 20 beats a minute, one step a beat: each step lasts 3 s.
std::optional<std::string> tune(const std::string& instruments, const std::string& track) {
  // The only section plays the instrument named "i", so `instruments` must define that name. At 3
  // s a step, a track of 100 notes lasts 300 s and one of 101 lasts 303 s, the two sides of the
  // tune length case.
  return sound(R"({"kind": "Music", "tempo": 20, "stepsPerBeat": 1, "instruments": {)" + instruments +
               R"(}, "sections": {"s": {"i": ")" + track + R"("}}, "order": ["s"]})");
}

// The errors are fetched under the path the text was loaded with, so the same `path` has to go to
// both calls.
std::optional<std::string> templateErrors(test::World& w, const std::string& path, const std::string& json) {
  if (w.engine.templates().loadFromText(path, json)) return std::nullopt;
  return joined(w.engine.templates().errors(path));
}

// One row of the table: `load` is called once for each value, and a refusal must contain both
// `file` and `entry`. These are matched as substrings, so an entry may be just the start of a
// message, such as "layers: has".
struct Limit {
  const char* what;
  std::vector<std::string> loads;    ///< values at or just below the ceiling
  std::vector<std::string> refused;  ///< just above it, and far above
  Loader load;
  const char* entry;  ///< what the error names beside the file
  const char* file;
};

TEST(ContentLimits, AtTheCeilingLoadsAboveItIsRefusedNamingFileAndEntry) {
  test::World w;
  // The pool case names this template as its prefab, so it is put in the world before the cases
  // run.
  w.templ("T/Shot", R"({"name": "Shot"})");
  furrow::Log log;
  log.setConsoleLevel(furrow::LogLevel::Error);
  furrow::AnimatablePropertyRegistry properties;
  furrow::AnimationLibrary anims(log, {}, properties);
  const std::string tone = R"({"wave": "sine", "envelope": {"decay": 0.1}})";
  const std::string instrument = R"({"wave": "sine", "envelope": {"release": 0.1}})";
  // Shared by the template and clip cases, so every value loads under a path of its own, such as
  // "T/Limit1", and never meets an earlier value's content or errors. Their `file` column
  // therefore holds only the part before the number.
  int serial = 0;
  const auto templ = [&](const std::string& component) {
    // `component` is captured by copy because the returned lambda outlives the call that made it;
    // the world and the serial are locals of the test and outlive the table.
    return [&, component](const std::string& v) {
      std::string c = component;
      // Works on a fresh copy, so the '@' is still there for the next value. A component without
      // an '@' would make `replace` throw, as `find` then returns npos.
      c.replace(c.find('@'), 1, v);
      return templateErrors(w, "T/Limit" + std::to_string(++serial), R"({"name": "L", "components": [)" + c + "]}");
    };
  };

  // Values are text so that they reach the parser exactly as written, even 1e30 or 2147483648,
  // which an int cannot hold. The count cases that build repeated text pass theirs through
  // `std::stoi` and need values within int. A layer's end is a sum: starting at 30, a sustain of
  // 29.9 ends at 59.9 and loads, while 30.01 ends at 60.01 and is refused though each part is
  // under 60.
  const Limit limits[] = {
      {"an envelope's sustain", {"60", "59.9"}, {"60.01", "100000", "2147483648"},
       effect(R"({"wave": "sine", "envelope": {"sustain": )", "}}"), "layers[0].envelope.sustain", "Sounds/Limit.json"},
      {"an envelope's attack", {"60"}, {"60.01", "2147483648"},
       effect(R"({"wave": "sine", "envelope": {"attack": )", "}}"), "layers[0].envelope.attack", "Sounds/Limit.json"},
      {"an envelope's decay", {"60"}, {"60.01"},
       effect(R"({"wave": "sine", "envelope": {"decay": )", "}}"), "layers[0].envelope.decay", "Sounds/Limit.json"},
      {"a layer's start", {"59.9"}, {"60.01", "1e30"},
       effect(R"({"wave": "sine", "envelope": {"decay": 0.1}, "start": )", "}"), "layers[0].start", "Sounds/Limit.json"},
      {"where a layer ends", {"29.9"}, {"30.01"},
       effect(R"({"wave": "sine", "start": 30, "envelope": {"sustain": )", "}}"), "layers[0]: ends", "Sounds/Limit.json"},
      {"a tone's repeat", {"60"}, {"60.01"},
       effect(R"({"wave": "sine", "envelope": {"decay": 0.1}, "repeat": )", "}"), "layers[0].repeat", "Sounds/Limit.json"},
      {"an arpeggio step's time", {"60"}, {"60.01"},
       effect(R"({"wave": "sine", "envelope": {"decay": 0.1}, "arpeggio": [{"ratio": 2, "time": )", "}]}"),
       "layers[0].arpeggio[0].time", "Sounds/Limit.json"},
      {"an instrument's release", {"60"}, {"60.01", "2147483648"},
       [](const std::string& v) { return tune(R"("i": {"wave": "sine", "envelope": {"release": )" + v + "}}", "A4"); },
       "instruments.i.envelope.release", "Sounds/Limit.json"},
      {"the layers of an effect", {"32"}, {"33", "5000"},
       [&](const std::string& v) { return sound(R"({"kind": "SFX", "layers": [)" + repeated(tone, std::stoi(v), ",") + "]}"); },
       "layers: has", "Sounds/Limit.json"},
      {"the steps of an arpeggio", {"64"}, {"65", "100000"},
       [](const std::string& v) {
         // Steps of time 0 add no length, so it is the number of steps that the refusal is about.
         return sound(R"({"kind": "SFX", "layers": [{"wave": "sine", "envelope": {"decay": 0.1}, "arpeggio": [)" +
                      repeated(R"({"time": 0, "ratio": 1})", std::stoi(v), ",") + "]}]}");
       },
       "layers[0].arpeggio: has", "Sounds/Limit.json"},
      {"the instruments of a tune", {"32"}, {"33"},
       [&](const std::string& v) {
         std::string list;
         // The first instrument is "i", the one the section plays; the rest are "x1", "x2" and so
         // on, distinct so that no JSON key appears twice.
         for (int i = 0; i < std::stoi(v); ++i)
           list += (i ? ", \"" : "\"") + (i ? "x" + std::to_string(i) : std::string("i")) + "\": " + instrument;
         return tune(list, "A4");
       },
       "instruments: has", "Sounds/Limit.json"},
      {"the notes of a chord", {"8"}, {"9"},
       [](const std::string& v) { return tune(R"("i": {"wave": "sine", "envelope": {"release": 0.1}})", repeated("A4", std::stoi(v), "+")); },
       "sections.s.i: step 1", "Sounds/Limit.json"},
      {"the length of a tune (3 s a step)", {"100"}, {"101", "20000"},
       [](const std::string& v) { return tune(R"("i": {"wave": "sine", "envelope": {"release": 0.1}})", repeated("A4", std::stoi(v), " ")); },
       "order[0]: the tune runs", "Sounds/Limit.json"},
      {"a pool's size", {"1000"}, {"1001", "2147483647"},
       templ(R"({"type": "ObjectPooler", "pools": [{"tag": "pb", "prefab": "T/Shot", "size": @}]})"),
       "pools[0] ('pb'): size must be from 1 to 1000", "T/Limit"},
      {"an effect's maxParticles", {"10000"}, {"10001", "2147483647"},
       templ(R"({"type": "ParticleSystem", "maxParticles": @})"), "maxParticles must be from 0 to 10000", "T/Limit"},
      {"an effect's rate", {"10000"}, {"10001", "1e30"},
       templ(R"({"type": "ParticleSystem", "rateOverTime": @})"), "rateOverTime must be from 0 to 10000", "T/Limit"},
      {"a burst's count", {"10000"}, {"10001", "2147483647"},
       templ(R"({"type": "ParticleSystem", "bursts": [{"time": 0, "count": @}]})"), "bursts[0].count must be", "T/Limit"},
      {"a particle's lifetime", {"60"}, {"60.01", "1e30"},
       templ(R"({"type": "ParticleSystem", "startLifetime": [1, @]})"), "startLifetime must be at most 60 s", "T/Limit"},
      {"an effect's cycle", {"60"}, {"60.01"},
       templ(R"({"type": "ParticleSystem", "duration": @})"), "duration must be from 0 to 60 s", "T/Limit"},
      {"a crowd's agents", {"1000"}, {"1001", "2147483647"},
       templ(R"({"type": "NavSurface", "maxAgents": @})"), "maxAgents must be from 1 to 1000", "T/Limit"},
      {"an animation clip's length", {"600"}, {"600.01", "1e30"},
       [&](const std::string& v) -> std::optional<std::string> {
         const std::string path = "Clips/Limit" + std::to_string(++serial);
         if (anims.loadClipFromText(path, R"({"length": )" + v + "}")) return std::nullopt;
         return joined(anims.errors(path));
       },
       "length: must be at most 600 s", "Clips/Limit"},
  };
  const auto started = std::chrono::steady_clock::now();
  for (const Limit& l : limits) {
    for (const std::string& v : l.loads) {
      SCOPED_TRACE(std::string(l.what) + " = " + v);
      const auto errors = l.load(v);
      // The streamed message is evaluated only when the expectation fails, so the empty optional
      // of a value that loaded is never dereferenced.
      EXPECT_FALSE(errors) << *errors;
    }
    for (const std::string& v : l.refused) {
      SCOPED_TRACE(std::string(l.what) + " = " + v);
      const auto errors = l.load(v);
      // A value that loads has no errors to search, so this records the failure and goes on to the
      // next value instead of dereferencing an empty optional.
      if (!errors) {
        ADD_FAILURE() << "accepted";
        continue;
      }
      EXPECT_NE(errors->find(l.file), std::string::npos) << *errors;
      EXPECT_NE(errors->find(l.entry), std::string::npos) << *errors;
    }
  }
  // One bound covers every value of every row, including the time spent building the long texts.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "something was made first";
}

TEST(ContentLimits, TheSynthesizerKeepsADefinitionMadeInCodeWithinItsLimits) {
  furrow::SoundDefinition def;
  furrow::EffectLayer layer;
  layer.hold = 1e6f;  // past the parser's checks: a definition built in code
  def.layers.push_back(layer);
  // Both requests are far out of range: a million seconds at 1,073,741,824 samples a second would
  // be about 10^15 samples. The clip must come back with the rate and the length each cut to its
  // maximum.
  const furrow::ClipPtr clip = furrow::synthesize(def, "Huge", 1 << 30);
  EXPECT_EQ(clip->sampleRate(), furrow::kMaxSampleRate);
  EXPECT_NEAR(clip->length(), furrow::kMaxEffectSeconds, 0.01);
}

}  // namespace
