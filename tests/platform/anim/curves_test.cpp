// Property curves: position, rotation, scale and active flag on the entity and its children, properties
// other layers register, and crossfades between states.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "anim_world.h"

using furrow::Animator;
using furrow::Entity;
using furrow::Quat;
using furrow::Vec3;
using furrow::Vec4;

namespace {

/// |dot| of two unit quaternions: 1 when they turn the same way.
float sameRotation(const Quat& a, const Quat& b) {
  return std::abs(glm::dot(a, b));
}

/// A component of another layer (a UI gauge) with properties it registers for clips.
class Gauge : public furrow::Component {
  FURROW_COMPONENT(Gauge)
 public:
  float fill = 0.f;
  furrow::Color tint{1.f};
};

class CurvesTest : public ::testing::Test {
 protected:
  /// "Thing" with the children "Model/Arm" and "Flag" (and a Gauge on "Model"), playing `json`.
  Animator* rig(const std::string& json, bool gauge = false) {
    const std::string path = w.controller("Rig", json);
    Entity* thing = e.createEntity("Thing");
    Entity* model = e.createEntity("Model", thing);
    e.createEntity("Arm", model);
    e.createEntity("Flag", thing);
    if (gauge) model->addComponent<Gauge>();
    auto* a = thing->addComponent<Animator>();
    a->setController(path);
    return a;
  }
  Entity* at(const char* path) { return e.find(std::string("Thing/") + path); }

  animtest::World w;
  furrow::Engine& e = w.engine;
};

TEST_F(CurvesTest, CurvesSetPositionRotationScaleAndActiveFlagByRelativePath) {
  furrow::LogCapture log(e.log());
  Animator* a = rig(R"({"states": [{"name": "Move", "clip": {"length": 1, "curves": [
    {"path": "", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [2, 0, 0]}]},
    {"path": "Model/Arm", "property": "rotation",
     "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 360, 0]}]},
    {"path": "Model", "property": "scale", "keys": [{"time": 0.5, "value": [1, 1, 1]}, {"time": 1, "value": [3, 3, 3]}]},
    {"path": "Flag", "property": "active", "keys": [{"time": 0, "value": true}, {"time": 0.5, "value": false}]},
    {"path": "Missing", "property": "active", "keys": [{"time": 0, "value": false}]}
  ]}}]})");
  Entity& thing = a->entity();

  w.frames(20);  // 0.444 s
  EXPECT_NEAR(thing.transform().localPosition().x, 2.f * 20 * animtest::kFrame, 1e-4);
  EXPECT_NEAR(sameRotation(at("Model/Arm")->transform().localRotation(), furrow::eulerToQuat({0, 160, 0})),
              1.f, 1e-5);
  EXPECT_FLOAT_EQ(at("Model")->transform().localScale().y, 1.f);  // held before its first key
  EXPECT_TRUE(at("Flag")->activeSelf());

  w.frames(20);  // 0.889 s: the Euler keys make a whole turn, not the short way back to 0
  EXPECT_NEAR(sameRotation(at("Model/Arm")->transform().localRotation(), furrow::eulerToQuat({0, 320, 0})),
              1.f, 1e-5);
  EXPECT_NEAR(at("Model")->transform().localScale().z, 1.f + 2.f * (40 * animtest::kFrame - 0.5f) / 0.5f,
              1e-4);
  EXPECT_FALSE(e.find("Thing/Flag"));  // deactivated at 0.5 s
  EXPECT_FALSE(thing.transform().find("Flag")->activeSelf());

  w.frames(20);  // past the end: the last keys hold
  EXPECT_FLOAT_EQ(thing.transform().localPosition().x, 2.f);
  EXPECT_FLOAT_EQ(at("Model")->transform().localScale().x, 3.f);
  EXPECT_EQ(log.count("animates 'Missing', which is not below it"), 1);
}

TEST_F(CurvesTest, AStateLeftInALongFrameShowsItsLastKeysFirst) {
  Animator* a = rig(R"({
    "states": [
      {"name": "Slide", "clip": {"length": 1, "curves": [{"property": "position",
        "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [2, 0, 0]}]}]}},
      {"name": "Rest"}],
    "transitions": [{"from": "Slide", "to": "Rest", "exitTime": 1}]})");
  w.frames(1, 0.7f);
  EXPECT_NEAR(a->entity().transform().localPosition().x, 1.4f, 1e-5);
  w.frames(1, 0.7f);  // Slide ends at 1.0 inside the frame; Rest animates nothing
  EXPECT_EQ(a->currentState(), "Rest");
  EXPECT_FLOAT_EQ(a->entity().transform().localPosition().x, 2.f);
}

TEST_F(CurvesTest, RegisteredPropertiesAnimateAndCrossfadesBlendFromTheValuesAtTheTransition) {
  auto& props = w.anim->properties();
  props.addFloat<Gauge>(
      "fill", [](const Gauge& g) { return g.fill; }, [](Gauge& g, float v) { g.fill = v; });
  props.addColor<Gauge>(
      "tint", [](const Gauge& g) { return g.tint; }, [](Gauge& g, const furrow::Color& c) { g.tint = c; });
  Animator* a = rig(R"({
    "parameters": [{"name": "drain", "type": "trigger"}],
    "states": [
      {"name": "Full", "clip": {"length": 0, "curves": [
        {"path": "Model", "component": "Gauge", "property": "fill", "keys": [{"time": 0, "value": 1}]},
        {"path": "Model", "component": "Gauge", "property": "tint", "keys": [{"time": 0, "value": "#ff0000"}]}]}},
      {"name": "Empty", "clip": {"length": 1, "curves": [
        {"path": "Model", "component": "Gauge", "property": "fill", "keys": [{"time": 0, "value": 0}]},
        {"path": "Model", "component": "Gauge", "property": "tint", "keys": [{"time": 0, "value": [0, 0, 1, 0.5]}]}]}}],
    "transitions": [{"from": "Full", "to": "Empty", "duration": 0.4, "conditions": [{"param": "drain"}]}]})",
                    true);
  auto* gauge = at("Model")->getComponent<Gauge>();
  w.frames(2);
  EXPECT_FLOAT_EQ(gauge->fill, 1.f);
  EXPECT_EQ(gauge->tint, Vec4(1, 0, 0, 1));

  a->setTrigger("drain");
  w.frames(9);  // 0.2 s of a 0.4 s crossfade
  EXPECT_TRUE(a->isInTransition());
  EXPECT_NEAR(gauge->fill, 0.5f, 1e-3);
  EXPECT_NEAR(gauge->tint.r, 0.5f, 1e-3);
  EXPECT_NEAR(gauge->tint.b, 0.5f, 1e-3);
  EXPECT_NEAR(gauge->tint.a, 0.75f, 1e-3);
  w.frames(10);
  EXPECT_FALSE(a->isInTransition());
  EXPECT_FLOAT_EQ(gauge->fill, 0.f);
  EXPECT_EQ(gauge->tint, Vec4(0, 0, 1, 0.5f));
}

TEST_F(CurvesTest, APlaybackSpeedOfZeroFreezesThePose) {
  Animator* a = rig(R"({"states": [{"name": "Spin", "clip": {"length": 1, "loop": true, "curves": [
    {"path": "Model", "property": "rotation",
     "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 360, 0]}]}]}}]})");
  w.frames(10);
  const Quat before = at("Model")->transform().localRotation();
  a->speed = 0.f;  // a stun freezes the model
  w.frames(30);
  EXPECT_NEAR(sameRotation(at("Model")->transform().localRotation(), before), 1.f, 1e-6);
  a->speed = 1.f;
  w.frames(1);
  EXPECT_NEAR(sameRotation(at("Model")->transform().localRotation(), furrow::eulerToQuat({0, 88, 0})), 1.f,
              1e-5);
}

// A curve remembers where it found its keys last; times that go back (a loop's new pass, a restart),
// jump ahead, stand still or sit exactly on a key still find the keys around them.
TEST_F(CurvesTest, SamplingFindsTheKeysAroundAnyTimeWhateverWasAskedBefore) {
  furrow::AnimationCurve curve;
  curve.accessor = w.anim->properties().find("", "position");
  curve.times = {0.f, 0.2f, 0.2f, 0.5f, 1.f};  // a step at 0.2: two keys at one time
  curve.values = {Vec4(0.f), Vec4(2.f), Vec4(10.f), Vec4(16.f), Vec4(6.f)};
  struct Case {
    float time;
    float x;
  };
  const Case cases[] = {{-1.f, 0.f}, {0.f, 0.f},    {0.1f, 1.f},  {0.2f, 10.f}, {0.35f, 13.f}, {0.5f, 16.f},
                        {0.75f, 11.f}, {2.f, 6.f},  {0.35f, 13.f}, {0.1f, 1.f},  {0.1f, 1.f},   {1.f, 6.f},
                        {0.f, 0.f},  {0.75f, 11.f}, {0.19f, 1.9f}, {-1.f, 0.f}};
  std::size_t next = 0;
  for (const Case& c : cases) {
    const Vec4 raw = curve.sampleRaw(c.time, next);
    EXPECT_NEAR(raw.x, c.x, 1e-5f) << "at " << c.time;
    std::size_t fresh = 0;
    EXPECT_EQ(raw, curve.sampleRaw(c.time, fresh)) << "at " << c.time << ": the same as a first search";
    EXPECT_EQ(next, fresh) << "at " << c.time;
  }
}

}  // namespace
