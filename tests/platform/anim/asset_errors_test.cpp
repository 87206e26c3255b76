// Controller and clip assets: files by resource path, and load errors that name the file and the field.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "anim_world.h"

using ::testing::HasSubstr;

namespace {

// Feeds broken controller, clip and template JSON to the loaders and checks that the reported text
// leads to the faulty file and field; one test loads the example assets instead and checks that
// they are shared. gtest builds a new fixture, and with it a new world, for each test, so assets
// loaded from text in one test do not reach the next. The helper loads text under one fixed path
// and then reads back the errors kept for that path, so the load has to come first.
class AssetErrorsTest : public ::testing::Test {
 protected:
  /// The load errors of `json` as a controller, one per line.
  std::string controllerErrors(const std::string& json) {
    // Non-fatal on purpose: gtest's ASSERT macros return without a value, which does not compile
    // in a function that returns a string.
    EXPECT_EQ(w.anim->library().loadControllerFromText("Animation/T/Bad", json), nullptr);
    std::string all;
    // Joined, the lines can be searched for one message whatever its position. With no errors the
    // result is empty, and a search for any real text fails.
    for (const auto& line : w.anim->library().errors("Animation/T/Bad"))
      all += line + "\n";
    return all;
  }
  animtest::World w;
};

TEST_F(AssetErrorsTest, FilesLoadByResourcePathAndAreShared) {
  auto& lib = w.anim->library();
  const auto fader = lib.controller("Animation/Examples/Fader");
  // Fatal, because the lines below dereference the result.
  ASSERT_TRUE(fader);
  EXPECT_EQ(fader->updateMode, furrow::AnimUpdateMode::Real);
  // The JSON names its default state, but the loaded controller holds an index into `states`.
  EXPECT_EQ(fader->states[std::size_t(fader->defaultState)].name, "Hidden");
  // A clip reached through a state and the same clip asked for by path must compare equal: one
  // shared clip, not two loads.
  EXPECT_EQ(fader->states[1].clip, lib.clip("Animation/Examples/FadeIn"));
  EXPECT_EQ(lib.controller("Animation/Examples/Fader"), fader);
  EXPECT_FALSE(lib.controller("Animation/Examples/Nothing"));
  // The failed request above comes first so that there is an error to read; front() on an empty
  // list is undefined.
  EXPECT_THAT(lib.errors("Animation/Examples/Nothing").front(),
              HasSubstr("Animation/Examples/Nothing.json: no such animation asset"));
}

TEST_F(AssetErrorsTest, BadControllerDataIsALoadErrorNamingFileAndField) {
  // `error` is a fragment, found anywhere in the joined errors, so a case may leave out the file
  // name.
  struct Case {
    const char* json;
    const char* error;
  };
  // Indices count from 0, and a repeat is reported where it recurs: two states named 'A' give
  // states[1].name. A clip written inside a state extends the same path, so a key at 0.2 after one
  // at 0.5 is reported at states[0].clip.curves[0].keys[1].time.
  const Case cases[] = {
      {R"({"states": [)", "Bad.json: bad JSON"},
      {R"({"states": []})", "Bad.json: states: a controller needs at least one state"},
      {R"({"updateMode": "unscaled", "states": [{"name": "A"}]})",
       "Bad.json: updateMode: expected \"scaled\" or \"real\""},
      {R"({"states": [{"name": "A", "speeed": 2}]})", "Bad.json: states[0].speeed: unknown field"},
      {R"({"states": [{"name": "A", "speed": -1}]})", "states[0].speed: must not be negative"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "states[1].name: 'A' is listed twice"},
      {R"({"parameters": [{"name": "x", "type": "double"}], "states": [{"name": "A"}]})",
       "parameters[0].type: expected \"trigger\", \"bool\", \"float\" or \"int\""},
      {R"({"parameters": [{"name": "t", "type": "trigger", "default": true}], "states": [{"name": "A"}]})",
       "parameters[0].default: a trigger has no default"},
      {R"({"parameters": [{"name": "t", "type": "trigger"}],
           "states": [{"name": "A", "speedParameter": "t"}]})",
       "states[0].speedParameter: 't' is not a float"},
      {R"({"states": [{"name": "A"}], "defaultState": "B"})", "defaultState: no state 'B'"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Run", "exitTime": 1}]})",
       "transitions[0].to: no state 'Run'"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
       "transitions[0]: a transition needs conditions or an exit time"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "*", "to": "A", "exitTime": 1}]})",
       "transitions[0].exitTime: a transition from any state (\"*\") has no exit time"},
      {R"({"parameters": [{"name": "running", "type": "trigger"}], "states": [{"name": "A"}],
           "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "runing"}]}]})",
       "transitions[0].conditions[0].param: no parameter 'runing'"},
      {R"({"parameters": [{"name": "speed", "type": "float"}], "states": [{"name": "A"}],
           "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "speed", "value": 1}]}]})",
       "transitions[0].conditions[0].op: a float condition needs \"op\": \">\" or \"<\""},
      {R"({"parameters": [{"name": "mode", "type": "int"}], "states": [{"name": "A"}],
           "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "mode", "op": "==", "value": 1.5}]}]})",
       "transitions[0].conditions[0].value: expected a whole number"},
      {R"({"states": [{"name": "A", "clip": "Animation/Examples/Nope"}]})",
       "states[0].clip: the clip 'Animation/Examples/Nope' could not be loaded"},
      {R"({"states": [{"name": "A", "clip": {"loop": true}}]})", "states[0].clip.length: missing"},
      {R"({"states": [{"name": "A", "clip": {"length": 0, "loop": true}}]})",
       "states[0].clip.loop: a looping clip needs a length above 0"},
      {R"({"states": [{"name": "A", "clip": {"length": 1, "events": [{"time": 1.5, "operation": "Hit"}]}}]})",
       "states[0].clip.events[0].time: must lie within the clip (0 to its length)"},
      {R"({"states": [{"name": "A", "clip": {"length": 1, "events": [{"time": 0.5}]}}]})",
       "states[0].clip.events[0].operation: missing"},
      {R"({"states": [{"name": "A", "clip": {"length": 1,
           "events": [{"time": 0.5, "operation": "Hit", "int": 1, "string": "x"}]}}]})",
       "states[0].clip.events[0]: an event takes at most one argument"},
      {R"({"states": [{"name": "A", "clip": {"length": 1, "curves": [
           {"component": "Image", "property": "color", "keys": [{"time": 0, "value": [1, 1, 1]}]}]}}]})",
       "states[0].clip.curves[0].property: no animatable property 'color' of 'Image'"},
      {R"({"states": [{"name": "A", "clip": {"length": 1, "curves": [{"property": "position",
           "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": 2}]}]}}]})",
       "states[0].clip.curves[0].keys[1].value: expected [x, y, z]"},
      {R"({"states": [{"name": "A", "clip": {"length": 1, "curves": [{"property": "active",
           "keys": [{"time": 0.5, "value": true}, {"time": 0.2, "value": false}]}]}}]})",
       "states[0].clip.curves[0].keys[1].time: keys must be in time order"},
  };
  for (const Case& c : cases) {
    // The cases share one world and one path, so this also shows that a failed load does not stand
    // in for the next text under the same name.
    const std::string errors = controllerErrors(c.json);
    // The JSON is printed on failure to tell the cases apart, and the loop goes on to the rest.
    EXPECT_THAT(errors, HasSubstr(c.error)) << c.json;
    // Text loaded from memory is still reported under the fixture file its resource path stands
    // for.
    EXPECT_THAT(errors, HasSubstr("fixtures/Animation/T/Bad.json: ")) << c.json;
  }
}

TEST_F(AssetErrorsTest, AClipFileNamesItsOwnFileAndTheControllerThatUsesIt) {
  auto& lib = w.anim->library();
  EXPECT_FALSE(lib.loadClipFromText("Animation/T/BadClip", R"({"length": 1, "lopp": true})"));
  EXPECT_THAT(lib.errors("Animation/T/BadClip").front(),
              HasSubstr("Animation/T/BadClip.json: lopp: unknown field"));
  // The controller comes second: it refers to the clip by path, and the last check needs the
  // failure from the load above.
  const std::string errors =
      controllerErrors(R"({"states": [{"name": "A", "clip": "Animation/T/BadClip"}]})");
  EXPECT_THAT(errors,
              HasSubstr("Bad.json: states[0].clip: the clip 'Animation/T/BadClip' could not be loaded"));
  // The clip's own error travels with the controller's, so the cause can be read without asking
  // for the clip's errors.
  EXPECT_THAT(errors, HasSubstr("BadClip.json: lopp: unknown field"));
}

TEST_F(AssetErrorsTest, ATemplateWithABrokenControllerFailsToLoad) {
  furrow::Engine& e = w.engine;
  // Called for its effect, with the returned text ignored: it leaves a broken controller under the
  // path that the template below names.
  controllerErrors(R"({"states": [{"name": "A", "speed": "fast"}]})");
  EXPECT_FALSE(e.templates().loadFromText("T/Enemy", R"({"name": "Enemy", "children": [{"name": "Model",
      "components": [{"type": "Animator", "controller": "Animation/T/Bad"}]}]})"));
  // Fatal, since front() on an empty list is undefined.
  ASSERT_FALSE(e.templates().errors("T/Enemy").empty());
  const std::string error = e.templates().errors("T/Enemy").front();
  EXPECT_THAT(
      error,
      HasSubstr("T/Enemy.json: Enemy/Model: Animator: controller: 'Animation/T/Bad' could not be loaded"));
  // Searched in the same single error as above: one message has to give both the place in the
  // template (entity path, component, field) and the cause inside the controller.
  EXPECT_THAT(error, HasSubstr("Bad.json: states[0].speed: expected a number"));

  // A bad value on the component itself fails the template too, here on the root entity, so the
  // entity path is just its name.
  EXPECT_FALSE(e.templates().loadFromText("T/Odd", R"({"name": "Odd",
      "components": [{"type": "Animator", "updateMode": "sometimes"}]})"));
  EXPECT_THAT(e.templates().errors("T/Odd").front(), HasSubstr("Odd: Animator: updateMode: expected"));
  // The counterpart to the failures: with a valid controller and a numeric speed the template
  // loads, so an Animator in a template is not refused as such.
  EXPECT_TRUE(e.templates().loadFromText("T/Fine", R"({"name": "Fine",
      "components": [{"type": "Animator", "controller": "Animation/Examples/Throw", "speed": 0.5}]})"));
}

}  // namespace
