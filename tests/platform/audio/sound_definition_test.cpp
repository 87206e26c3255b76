// Sound definitions: what the files mean (notes, holds, repeats, lengths), and bad data as errors that
// name the file and the field.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/sound_definition.h"
#include "support/platform_world.h"

using furrow::SoundDefinition;
using furrow::SoundKind;
using ::testing::HasSubstr;

namespace {

// Gives JSON texts to parseSoundDefinition and checks either the definition that comes back or the
// error texts. parse() is for texts that must be accepted, errorsOf() for texts that must be
// refused, and tune() wraps a few tracks in a complete piece so that a case spells out only what
// it is about. The parsing tests read no file: kFile is just a path that supplies the definition's
// name and the start of each expected error. Only the last test goes to disk, through
// loadSoundDefinition.
const std::string kFile = "/assets/Sounds/Test.json";

// Joins the errors into one text, one per line, so a case can search for its message wherever it
// stands among them. A text that parses after all is reported here, with the JSON itself.
std::string errorsOf(const std::string& json) {
  std::vector<std::string> errors;
  EXPECT_FALSE(furrow::parseSoundDefinition(kFile, json, errors).has_value()) << json;
  std::string all;
  for (const auto& e : errors)
    all += e + "\n";
  return all;
}

SoundDefinition parse(const std::string& json) {
  std::vector<std::string> errors;
  auto def = furrow::parseSoundDefinition(kFile, json, errors);
  // The message operand is evaluated only when the check fails, and then errors has at least one
  // entry, so front() is valid.
  EXPECT_TRUE(errors.empty()) << errors.front();
  return def.value_or(SoundDefinition{});
}

/// A tune of one section "s" with `track`, for the instruments "i" (a tone) and "d" (a drum).
std::string tune(const std::string& track) {
  // Only "d" has a frequency, so an 'x' step is valid for it, while "i" has to be given note
  // names. One of the error cases relies on "i" lacking it.
  return R"({"kind": "Music", "tempo": 120, "stepsPerBeat": 2, "instruments": {
      "i": {"wave": "sine", "envelope": {"release": 0.1}},
      "d": {"wave": "noise", "frequency": 5000, "envelope": {"decay": 0.05, "sustain": 0}}},
      "sections": {"s": {)" +
         track + R"(}}, "order": ["s"]})";
}

TEST(SoundDefinition, AnEffectLastsUntilItsLastLayerHasFaded) {
  const SoundDefinition def = parse(R"({"kind": "SFX", "layers": [
      {"wave": "sine", "envelope": {"attack": 0.01, "sustain": 0.1, "decay": 0.2}},
      {"start": 0.25, "wave": "noise", "envelope": {"sustain": 0.05, "decay": 0.1}}]})");
  EXPECT_EQ(def.name, "Test");
  EXPECT_EQ(def.kind, SoundKind::SFX);
  EXPECT_FALSE(def.loops());
  // The layers overlap, so the length is the latest end and not a sum: the first ends at 0.01 +
  // 0.1 + 0.2 = 0.31 s, the second at 0.25 + 0.05 + 0.1 = 0.4 s.
  EXPECT_NEAR(def.length(), 0.4, 1e-6);
  // The hold takes in the attack: 0.01 + 0.1 = 0.11 s, after which the decay begins.
  EXPECT_NEAR(def.layers[0].hold, 0.11f, 1e-6f);
}

// The two strings of "i" join into 4 + 4 = 8 steps, and the 2 steps of "d" repeat four times to
// fill them, with hits at steps 0, 2, 4 and 6. Each '-' lengthens the note before it: A4 lasts 3
// steps, 0.75 s, and the chord at step 5 starts at 1.25 s and lasts 2 steps, 0.5 s.
TEST(SoundDefinition, TracksBecomeNotesHeldForTheirStepsAndShortTracksRepeat) {
  // 120 beats a minute, two steps a beat: a step is 0.25 s.
  const SoundDefinition def = parse(tune(R"("i": ["A4 - - C4", ". A4+E5 - ."], "d": "x .")"));
  EXPECT_EQ(def.kind, SoundKind::Music);
  EXPECT_TRUE(def.loops());
  EXPECT_EQ(def.music.steps, 8);
  EXPECT_NEAR(def.length(), 2.0, 1e-6);
  struct Want {
    std::size_t instrument;
    float start, hold;
    std::vector<float> frequencies;
  };
  // The instrument numbers are this table's own, 0 for "i" and 1 for "d", and are matched by name
  // below. They are not positions in the parsed instrument list.
  const std::vector<Want> want = {
      {1, 0.f, 0.25f, {5000.f}},          {1, 0.5f, 0.25f, {5000.f}}, {1, 1.f, 0.25f, {5000.f}},
      {1, 1.5f, 0.25f, {5000.f}},         {0, 0.f, 0.75f, {440.f}},   {0, 0.75f, 0.25f, {261.63f}},
      {0, 1.25f, 0.5f, {440.f, 659.26f}},
  };
  // Stops the test on a wrong count, since the loop indexes both lists with the same k.
  ASSERT_EQ(def.music.notes.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    // Instruments are read in name order ("d" before "i"), and so are a section's tracks.
    const auto& n = def.music.notes[k];
    EXPECT_EQ(def.music.instruments[n.instrument].name, want[k].instrument == 0 ? "i" : "d");
    EXPECT_NEAR(n.start, want[k].start, 1e-5f) << k;
    EXPECT_NEAR(n.hold, want[k].hold, 1e-5f) << k;
    ASSERT_EQ(n.frequencies.size(), want[k].frequencies.size()) << k;
    for (std::size_t f = 0; f < n.frequencies.size(); ++f)
      EXPECT_NEAR(n.frequencies[f], want[k].frequencies[f], 0.01f) << k;
  }
}

TEST(SoundDefinition, BadDataIsAnErrorNamingTheFileAndTheField) {
  struct Case {
    std::string json;
    // Left empty when the error concerns the text as a whole; the message is then expected right
    // after the file name.
    std::string field;
    std::string problem;
  };
  // Opens a layer list that each case using it must close with "]}".
  const std::string layer = R"({"kind": "SFX", "layers": [)";
  // Indexes in field names count from 0 and steps in messages from 1: in ["A4 -", "C4 H4"] the bad
  // note is in string [1], at step 2. For the length error, "i" sets the section to 4 steps, and
  // the 3 steps of "d" cannot repeat a whole number of times to fill them.
  const Case cases[] = {
      {"{", "", "bad JSON"},
      {R"({"kind": "Noise", "layers": []})", "kind", "must be \"SFX\" or \"Music\""},
      {R"({"kind": "SFX", "layers": []})", "layers", "non-empty list"},
      {layer + R"({"wave": "sine"}]})", "layers[0].envelope", "missing"},
      {layer + R"({"envelope": {}}]})", "layers[0].envelope", "has no length"},
      {layer + R"({"envelope": {"decay": -1}}]})", "layers[0].envelope.decay", "from 0 to 60"},
      {layer + R"({"envelope": {"decay": "long"}}]})", "layers[0].envelope.decay", "must be a number"},
      {layer + R"({"envelope": {"decay": 1}}, {"wav": "sine", "envelope": {"decay": 1}}]})", "layers[1].wav",
       "unknown field"},
      {layer + R"({"wave": "piano", "envelope": {"decay": 1}}]})", "layers[0].wave", "must be one of"},
      {layer + R"({"frequency": 0, "envelope": {"decay": 1}}]})", "layers[0].frequency", "from 1 to 22000"},
      {layer + R"({"lowPass": {"resonance": 0.5}, "envelope": {"decay": 1}}]})", "layers[0].lowPass.cutoff",
       "missing"},
      {layer + R"({"arpeggio": [{"time": 0.2, "ratio": 2}, {"time": 0.1, "ratio": 2}],
                   "envelope": {"decay": 1}}]})",
       "layers[0].arpeggio[1].time", "before the step before it"},
      {tune(R"("i": ["A4 -", "C4 H4"])"), "sections.s.i[1]", "step 2: 'H4' is not a note"},
      {tune(R"("i": "- A4")"), "sections.s.i", "step 1: '-' holds a note, but no note comes before it"},
      {tune(R"("i": "A4 . . .", "d": "x . x")"), "sections.s.d", "3 steps do not divide the section's 4"},
      {tune(R"("i": "x .")"), "sections.s.i", "'x' needs a \"frequency\" on the instrument 'i'"},
      {tune(R"("flute": "A4")"), "sections.s.flute", "is not one of the instruments"},
      {R"({"kind": "Music", "tempo": 120, "instruments": {}, "sections": {"s": {}}, "order": ["s", "z"]})",
       "order[1]", "must name one of the sections"},
      {R"({"kind": "Music", "instruments": {}, "sections": {}, "order": ["s"]})", "tempo", "missing"},
  };
  for (const Case& c : cases) {
    const std::string errors = errorsOf(c.json);
    // The ": " after the field pins the whole field name, so an error on layers[0].envelope.decay
    // does not satisfy a case that expects layers[0].envelope. Since this is a substring search, a
    // text may give other errors as well.
    EXPECT_THAT(errors, HasSubstr(kFile + ": " + (c.field.empty() ? "" : c.field + ": "))) << c.json;
    EXPECT_THAT(errors, HasSubstr(c.problem)) << c.json;
  }
}

TEST(SoundDefinition, LoadingNamesTheFileThatIsMissingOrOutsideTheAssets) {
  std::vector<std::string> errors;
  EXPECT_FALSE(furrow::loadSoundDefinition(test::platformFixtures(), "Sounds/NoSuchSound", errors));
  // Guards the index below, and also requires that a missing file is reported once only.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("Sounds/NoSuchSound.json: no such sound definition"));
  errors.clear();
  // A path that climbs out with ".." is refused for its form, with a different message from that
  // of a missing file.
  EXPECT_FALSE(furrow::loadSoundDefinition(test::platformFixtures(), "../Sounds/Chime", errors));
  EXPECT_THAT(errors.at(0), HasSubstr("is not a resource path"));
}

}  // namespace
