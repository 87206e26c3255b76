// Animators: transitions on triggers, bools, floats and ints; events at their keyframes, once per pass;
// scaled and real time; speed parameters; relays on a "Model" child; the state dump.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "anim_world.h"
#include "platform/core/state_dump.h"

using animtest::callNames;
using animtest::frameOf;
using animtest::kFrame;
using furrow::Animator;
using furrow::Entity;
using ::testing::ElementsAre;

namespace {

// Idle loops; "enemy" throws from any state; a throw returns to Idle at its end; "running" runs and
// "idle" stops running.
constexpr const char* kPlayerLike = R"({
  "parameters": [{"name": "enemy", "type": "trigger"}, {"name": "running", "type": "trigger"},
                 {"name": "idle", "type": "trigger"}, {"name": "revived", "type": "bool"},
                 {"name": "dead", "type": "bool"}],
  "states": [
    {"name": "Idle", "clip": {"length": 1, "loop": true}},
    {"name": "Run", "clip": {"length": 0.5, "loop": true}},
    {"name": "Throw", "clip": {"length": 0.5}},
    {"name": "Dead", "clip": {"length": 1}}
  ],
  "transitions": [
    {"from": "*", "to": "Dead", "conditions": [{"param": "dead", "value": true}]},
    {"from": "Dead", "to": "Idle", "conditions": [{"param": "revived"}, {"param": "dead", "value": false}]},
    {"from": "Idle", "to": "Throw", "conditions": [{"param": "enemy"}]},
    {"from": "Idle", "to": "Run", "conditions": [{"param": "running"}]},
    {"from": "Run", "to": "Idle", "conditions": [{"param": "idle"}]},
    {"from": "Throw", "to": "Idle", "exitTime": 1}
  ]
})";

class AnimatorTest : public ::testing::Test {
 protected:
  animtest::World w;
  furrow::Engine& e = w.engine;
};

TEST_F(AnimatorTest, TriggerFiresItsTransitionAndStaysSetUntilOneConsumesIt) {
  Animator* a = w.animated(w.controller("Player", kPlayerLike));
  w.frames(3);
  EXPECT_EQ(a->currentState(), "Idle");

  a->setTrigger("running");
  w.frames(1);
  EXPECT_EQ(a->currentState(), "Run");
  EXPECT_FALSE(a->getTrigger("running"));  // consumed by Idle -> Run

  // Run has no transition on "enemy": the trigger waits, and fires as soon as Idle is back.
  a->setTrigger("enemy");
  w.frames(5);
  EXPECT_EQ(a->currentState(), "Run");
  EXPECT_TRUE(a->getTrigger("enemy"));
  a->setTrigger("idle");
  w.frames(1);
  EXPECT_EQ(a->currentState(), "Throw");  // Run -> Idle -> Throw in one update
  EXPECT_FALSE(a->getTrigger("enemy"));

  w.frames(21);  // 0.49 s of a 0.5 s throw (it played a frame already)
  EXPECT_EQ(a->currentState(), "Throw");
  w.frames(1);
  EXPECT_EQ(a->currentState(), "Idle");

  a->setTrigger("running");
  a->resetTrigger("running");
  w.frames(2);
  EXPECT_EQ(a->currentState(), "Idle");
}

TEST_F(AnimatorTest, BoolsLeadInAndOutAndAnAnyStateTransitionDoesNotRestartItsTarget) {
  Animator* a = w.animated(w.controller("Player", kPlayerLike));
  a->setTrigger("running");
  w.frames(2);
  a->setBool("dead", true);
  w.frames(1);
  EXPECT_EQ(a->currentState(), "Dead");
  w.frames(20);
  // The bool still holds, but the any-state transition does not fire into the state it leads to.
  EXPECT_EQ(a->currentState(), "Dead");
  EXPECT_NEAR(a->stateTime(), 21 * kFrame, 1e-4);

  a->setBool("revived", true);  // needs "dead" false as well
  w.frames(3);
  EXPECT_EQ(a->currentState(), "Dead");
  a->setBool("dead", false);
  w.frames(1);
  EXPECT_EQ(a->currentState(), "Idle");
  EXPECT_TRUE(a->getBool("revived"));  // bools are not consumed
}

TEST_F(AnimatorTest, FloatAndIntConditionsCompareWithTheirThresholds) {
  const std::string c = w.controller("Numbers", R"({
    "parameters": [{"name": "speed", "type": "float"}, {"name": "mode", "type": "int", "default": 1}],
    "states": [{"name": "Idle"}, {"name": "Run"}, {"name": "Special"}],
    "transitions": [
      {"from": "*", "to": "Special", "conditions": [{"param": "mode", "op": "==", "value": 3}]},
      {"from": "Special", "to": "Idle", "conditions": [{"param": "mode", "op": "!=", "value": 3}]},
      {"from": "Idle", "to": "Run", "conditions": [{"param": "speed", "op": ">", "value": 0.5},
                                                   {"param": "mode", "op": "<", "value": 2}]},
      {"from": "Run", "to": "Idle", "conditions": [{"param": "speed", "op": "<", "value": 0.1}]}
    ]})");
  Animator* a = w.animated(c);
  struct Step {
    float speed;
    int mode;
    const char* state;
  };
  const Step steps[] = {{0.5f, 1, "Idle"},    {0.6f, 1, "Run"},  {0.3f, 1, "Run"},
                        {0.05f, 1, "Idle"},   {0.6f, 2, "Idle"}, {0.6f, 3, "Special"},
                        {0.6f, 3, "Special"}, {0.6f, 0, "Run"}};  // Special -> Idle -> Run in one update
  for (const Step& s : steps) {
    a->setFloat("speed", s.speed);
    a->setInt("mode", s.mode);
    w.frames(1);
    EXPECT_EQ(a->currentState(), s.state) << "speed " << s.speed << ", mode " << s.mode;
  }
  EXPECT_FLOAT_EQ(a->getFloat("speed"), 0.6f);
  EXPECT_EQ(a->getInt("mode"), 0);
}

TEST_F(AnimatorTest, EventsFireAtTheirKeyframesInTimeOrderExactlyOnce) {
  Animator* a = w.animated(w.controller("Events", R"({
    "states": [{"name": "Play", "clip": {"length": 1, "events": [
      {"time": 0.3, "operation": "Count", "int": 3},
      {"time": 0.1, "operation": "Mark", "string": "first"},
      {"time": 0.25, "operation": "Scale", "float": 2.5},
      {"time": 0.25, "operation": "Mark", "string": "same time, listed later"},
      {"time": 0, "operation": "Mark", "string": "start"},
      {"time": 0.99, "operation": "Mark", "string": "end"}]}}]})"));
  w.frames(90);  // twice the clip: it does not loop
  EXPECT_THAT(callNames(),
              ElementsAre("start", "first", "Scale 2.500000", "same time, listed later", "Count 3", "end"));
  // Frame n ends at n / 45 s: an event fires in the first frame that reaches its time.
  EXPECT_EQ(frameOf("start"), 1);
  EXPECT_EQ(frameOf("first"), 5);     // 0.1 s = 4.5 frames
  EXPECT_EQ(frameOf("Count 3"), 14);  // 13.5
  EXPECT_EQ(frameOf("end"), 45);      // 44.55
  EXPECT_GT(a->normalizedTime(), 1.9f);
}

TEST_F(AnimatorTest, LoopingClipFiresEveryPassAndALongFrameSkipsNone) {
  const std::string c = w.controller("Loop", R"({
    "states": [{"name": "Loop", "clip": {"length": 0.5, "loop": true, "events": [
      {"time": 0, "operation": "Mark", "string": "wrap"},
      {"time": 0.4, "operation": "Mark", "string": "late"}]}}]})");
  w.animated(c);
  w.frames(50);  // 1.11 s: passes begin at 0, 0.5 and 1.0
  EXPECT_THAT(callNames(), ElementsAre("wrap", "late", "wrap", "late", "wrap"));

  animtest::calls().clear();
  e.destroy(e.find("Thing"));
  w.frames(1);
  w.animated(c);
  w.frames(1, 1.3f);  // one hitch of 1.3 s
  EXPECT_THAT(callNames(), ElementsAre("wrap", "late", "wrap", "late", "wrap"));
  w.frames(1, 0.05f);  // 1.35: nothing new
  w.frames(1, 0.1f);   // 1.45: the third pass's "late"
  EXPECT_EQ(callNames().size(), 6u);
  EXPECT_EQ(callNames().back(), "late");
}

// A leaves at its end (exit time 1) for B, whose events follow in the same frame; the events of A past
// the moment it is left never fire.
constexpr const char* kHandOver = R"({
  "parameters": [{"name": "skip", "type": "trigger"}],
  "states": [
    {"name": "A", "clip": {"length": 1, "events": [
      {"time": 0.5, "operation": "Mark", "string": "A.mid"},
      {"time": 1, "operation": "Mark", "string": "A.end"}]}},
    {"name": "B", "clip": {"length": 1, "events": [
      {"time": 0, "operation": "Mark", "string": "B.start"},
      {"time": 0.2, "operation": "Mark", "string": "B.early"},
      {"time": 0.6, "operation": "Mark", "string": "B.late"}]}},
    {"name": "C", "clip": {"length": 1, "events": [{"time": 0, "operation": "Mark", "string": "C.start"}]}}
  ],
  "transitions": [
    {"from": "A", "to": "B", "exitTime": 1},
    {"from": "A", "to": "C", "conditions": [{"param": "skip"}]}
  ]
})";

TEST_F(AnimatorTest, ATransitionInsideAFrameEndsTheOldStatesEventsAndStartsTheNewOnes) {
  Animator* a = w.animated(w.controller("HandOver", kHandOver));
  w.frames(1, 1.3f);
  EXPECT_THAT(callNames(), ElementsAre("A.mid", "A.end", "B.start", "B.early"));
  EXPECT_EQ(a->currentState(), "B");
  EXPECT_NEAR(a->stateTime(), 0.3f, 1e-5);
  w.frames(1, 0.4f);
  EXPECT_THAT(callNames(), ElementsAre("A.mid", "A.end", "B.start", "B.early", "B.late"));
}

TEST_F(AnimatorTest, ATriggerTransitionLeavesBeforeTheRestOfTheStatePlays) {
  Animator* a = w.animated(w.controller("HandOver", kHandOver));
  w.frames(18);  // 0.4 s into A
  a->setTrigger("skip");
  w.frames(30);
  EXPECT_EQ(a->currentState(), "C");
  EXPECT_THAT(callNames(), ElementsAre("C.start"));
}

TEST_F(AnimatorTest, ALoopingStateWithAnExitTimeLeavesAtThatPointOfTheNextPass) {
  Animator* a = w.animated(w.controller("LoopExit", R"({
    "parameters": [{"name": "stop", "type": "bool"}],
    "states": [
      {"name": "Walk", "clip": {"length": 1, "loop": true,
                                 "events": [{"time": 0.9, "operation": "Mark", "string": "step"}]}},
      {"name": "Stand"}],
    "transitions": [{"from": "Walk", "to": "Stand", "exitTime": 0.5,
                     "conditions": [{"param": "stop", "value": true}]}]})"));
  w.frames(32);  // 0.71 s: past this pass's exit point
  a->setBool("stop", true);
  w.frames(1);
  EXPECT_EQ(a->currentState(), "Walk");
  w.frames(34);  // 1.49 s
  EXPECT_EQ(a->currentState(), "Walk");
  w.frames(1);  // 1.51 s
  EXPECT_EQ(a->currentState(), "Stand");
  EXPECT_THAT(callNames(), ElementsAre("step"));
}

TEST_F(AnimatorTest, RealTimeControllersRunAtTimeScaleZeroAndScaledOnesWait) {
  auto makeFader = [&](const std::string& name, const std::string& mode) {
    Entity* fader = e.createEntity(name);
    e.createEntity("Cover", fader);
    fader->addComponent<animtest::EventLog>();
    auto* a = fader->addComponent<Animator>();
    a->updateMode = mode;
    a->setController("Animation/Examples/Fader");
    return a;
  };
  Animator* real = makeFader("Fader", "");  // the asset says "real"
  Animator* scaled = makeFader("Frozen", "scaled");
  ASSERT_EQ(real->effectiveUpdateMode(), furrow::AnimUpdateMode::Real);
  e.time().setTimeScale(0.f);
  w.frames(2);
  EXPECT_FALSE(e.find("Fader")->transform().find("Cover")->activeSelf());

  real->setTrigger("appear");
  scaled->setTrigger("appear");
  w.frames(1);
  EXPECT_TRUE(e.find("Fader")->transform().find("Cover")->activeSelf());
  w.frames(22);  // 0.51 s of real time
  EXPECT_THAT(callNames(), ElementsAre("ChangeScene"));
  EXPECT_EQ(real->currentState(), "Shown");
  EXPECT_FLOAT_EQ(e.find("Fader")->transform().find("Cover")->transform().localScale().x, 1.f);

  real->setTrigger("disappear");
  w.frames(30);
  EXPECT_THAT(callNames(), ElementsAre("ChangeScene", "Hide"));
  EXPECT_FALSE(e.find("Fader"));  // Hide deactivated it: find sees active entities only

  // The scaled twin took its transition (no time is needed for that) but has not played a moment.
  EXPECT_EQ(scaled->currentState(), "Appear");
  EXPECT_FLOAT_EQ(scaled->stateTime(), 0.f);
}

// Frames until "throw" fires at clip time 0.5: state speed × the speed parameter × the animator's speed.
TEST_F(AnimatorTest, SpeedParametersAndPlaybackSpeedScaleClipTime) {
  struct Case {
    float stateSpeed, multiplier, playback;
    long long frame;  // -1: never
  };
  const Case cases[] = {{1, 1, 1, 23},     // 0.5 s = 22.5 frames
                        {1, 2, 1, 12},     // 0.25 s
                        {0.5f, 2, 1, 23},  // 0.5 s
                        {1, 1.5f, 2, 8},   // 0.167 s = 7.5 frames
                        {1, 2, 0, -1},     // frozen
                        {1, -1, 1, -1}};   // a negative multiplier holds the pose
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = w.controller("Speed" + std::to_string(n++), R"({
      "parameters": [{"name": "throwSpeedMultiplier", "type": "float", "default": 1}],
      "states": [{"name": "Throw", "speed": )" + std::to_string(c.stateSpeed) +
                                                                             R"(,
                  "speedParameter": "throwSpeedMultiplier",
                  "clip": {"length": 1, "events": [{"time": 0.5, "operation": "Mark", "string": "throw"}]}}]})");
    animtest::calls().clear();
    const long long start = e.time().frameCount();
    Animator* a = w.animated(path);
    a->setFloat("throwSpeedMultiplier", c.multiplier);
    a->speed = c.playback;
    w.frames(40);
    const long long at = frameOf("throw");
    EXPECT_EQ(at < 0 ? -1 : at - start, c.frame)
        << "state speed " << c.stateSpeed << ", multiplier " << c.multiplier << ", playback " << c.playback;
    e.destroy(&a->entity());
  }
}

// The shape of the character: the controller sits on the "Model" child, and a relay there forwards
// the throw clip's events to the component on the root.
class Thrower : public furrow::Component {
  FURROW_COMPONENT(Thrower)
 public:
  std::vector<std::string> calls;
  void SetThrowPoints() { calls.push_back("SetThrowPoints"); }
  void ThrowWeapon() { calls.push_back("ThrowWeapon"); }
  void FinishThrow() { calls.push_back("FinishThrow"); }
};

class ThrowRelay : public furrow::Component {
  FURROW_COMPONENT(ThrowRelay)
 public:
  static void declareOperations(furrow::OperationList<ThrowRelay>& ops) {
    ops.add("SetThrowPoints", &ThrowRelay::SetThrowPoints);
    ops.add("ThrowWeapon", &ThrowRelay::ThrowWeapon);
    ops.add("FinishThrow", &ThrowRelay::FinishThrow);
  }
  void onCreate() override { thrower = entity().transform().parent()->getComponent<Thrower>(); }
  void SetThrowPoints() { thrower->SetThrowPoints(); }
  void ThrowWeapon() { thrower->ThrowWeapon(); }
  void FinishThrow() { thrower->FinishThrow(); }
  furrow::Ref<Thrower> thrower;
};

TEST_F(AnimatorTest, ARelayOnTheModelChildForwardsEventsToTheRoot) {
  e.components().add<Thrower>();
  e.components().add<ThrowRelay>();
  const furrow::Template* t = e.templates().loadFromText("Test/Player", R"({
    "name": "Player", "components": [{"type": "Thrower"}],
    "children": [{"name": "Model",
                  "components": [{"type": "Animator", "controller": "Animation/Examples/Throw"},
                                 {"type": "ThrowRelay"}],
                  "children": [{"name": "Arm"}]}]})");
  ASSERT_TRUE(t);
  Entity* player = e.instantiate(*t);
  auto* anim = player->transform().find("Model")->getComponent<Animator>();
  auto* thrower = player->getComponent<Thrower>();

  anim->setFloat("throwSpeedMultiplier", 2.f);  // the whole 0.6 s clip in 0.3 s
  anim->setTrigger("enemy");
  w.frames(6);  // clip time 0.267 s: the arm swings up towards its 90° key at 0.3 s
  EXPECT_THAT(thrower->calls, ElementsAre("SetThrowPoints"));
  const furrow::Vec3 arm = player->transform().find("Model/Arm")->transform().localEulerAngles();
  EXPECT_NEAR(arm.x, 80.f, 0.1f);
  w.frames(7);  // 0.578 s
  EXPECT_THAT(thrower->calls, ElementsAre("SetThrowPoints", "ThrowWeapon", "FinishThrow"));
  EXPECT_EQ(anim->currentState(), "Throw");
  w.frames(1);
  EXPECT_EQ(anim->currentState(), "Idle");

  anim->setTrigger("enemy");  // any state: throws again
  w.frames(14);
  EXPECT_EQ(thrower->calls.size(), 6u);
}

TEST_F(AnimatorTest, ListsParametersDumpsItsStateAndStartsOverWhenReEnabled) {
  Animator* a = w.animated(w.controller("Player", kPlayerLike));
  std::vector<std::string> names;
  for (const auto& p : a->parameters())
    names.push_back(p.name + ":" + std::string(furrow::animParameterTypeName(p.type)));
  EXPECT_THAT(names,
              ElementsAre("enemy:trigger", "running:trigger", "idle:trigger", "revived:bool", "dead:bool"));
  EXPECT_TRUE(a->hasParameter("dead"));
  EXPECT_FALSE(a->hasParameter("attack"));

  a->setTrigger("running");
  a->setBool("revived", true);
  w.frames(3);
  const auto dump = furrow::dumpFields(*a);
  EXPECT_EQ(dump["controller"], "Animation/Test/Player");
  EXPECT_EQ(dump["state"], "Run");
  EXPECT_NEAR(dump["stateTime"].get<double>(), 3 * kFrame, 1e-4);
  EXPECT_EQ(dump["parameters"]["revived"], true);
  EXPECT_EQ(dump["parameters"]["running"], false);

  a->entity().setActive(false);
  a->setBool("dead", true);  // no effect: it starts over when enabled again
  a->entity().setActive(true);
  EXPECT_EQ(a->currentState(), "Idle");
  EXPECT_FALSE(a->getBool("revived"));
  EXPECT_FALSE(a->getBool("dead"));
}

TEST_F(AnimatorTest, UnknownParametersAndEventsWithoutReceiverAreLoggedOnce) {
  furrow::LogCapture log(e.log());
  Animator* a = w.animated(w.controller("Lonely", R"({
    "parameters": [{"name": "go", "type": "bool"}],
    "states": [{"name": "S", "clip": {"length": 0.1, "loop": true,
                                       "events": [{"time": 0.05, "operation": "Nobody"}]}}]})"));
  a->setTrigger("attack");
  a->setTrigger("attack");
  a->setFloat("go", 1.f);
  EXPECT_FALSE(a->getBool("attack"));
  w.frames(20);
  EXPECT_EQ(log.count("no parameter 'attack'"), 1);
  EXPECT_EQ(log.count("'go' of 'Animation/Test/Lonely' is a bool, not a float"), 1);
  EXPECT_EQ(log.count("no component on it has the operation 'Nobody'"), 1);
}

TEST_F(AnimatorTest, AnEventThatHidesItsEntityEndsTheUpdate) {
  Animator* a = w.animated(w.controller("Hide", R"({
    "states": [{"name": "S", "clip": {"length": 1, "events": [
      {"time": 0.2, "operation": "Hide"}, {"time": 0.4, "operation": "Mark", "string": "after"}]}}]})"));
  w.frames(1, 0.6f);
  EXPECT_THAT(callNames(), ElementsAre("Hide"));
  EXPECT_EQ(w.anim->animatorCount(), 0u);
  a->entity().setActive(true);  // starts over from the beginning of the clip
  w.frames(1, 0.3f);
  EXPECT_THAT(callNames(), ElementsAre("Hide", "Hide"));
}

/// Its "Switch" event replaces the controller its animator plays by one loaded anew from text, so
/// that the animator holds the last reference to the one playing.
class Switcher : public furrow::Component {
  FURROW_COMPONENT(Switcher)
 public:
  static void declareOperations(furrow::OperationList<Switcher>& ops) { ops.add("Switch", &Switcher::Switch); }
  void Switch(const std::string& json) {
    auto* a = entity().getComponent<Animator>();
    auto& library = engine().service<furrow::AnimationSystem>()->library();
    library.loadControllerFromText(a->controller, R"({"states": [{"name": "Gone"}]})");
    library.loadControllerFromText("Animation/Test/Next", json);
    a->setController("Animation/Test/Next");
  }
};

// An event that gives its animator another controller ends the update of the old one: its later
// events do not fire, and the new one plays from the next frame, from its start.
TEST_F(AnimatorTest, AnEventThatSwitchesTheControllerEndsTheOldOnesUpdate) {
  e.components().add<Switcher>();
  Animator* a = w.animated(w.controller("Old", R"({"states": [{"name": "S", "clip": {"length": 1, "events": [
      {"time": 0.1, "operation": "Switch", "string":
        "{\"states\": [{\"name\": \"New\", \"clip\": {\"length\": 1, \"events\": [{\"time\": 0, \"operation\": \"Mark\", \"string\": \"new\"}]}}]}"},
      {"time": 0.2, "operation": "Mark", "string": "old"}]}}]})"));
  a->entity().addComponent<Switcher>();
  w.frames(1, 0.5f);
  EXPECT_TRUE(callNames().empty());
  EXPECT_EQ(a->currentState(), "New");
  w.frames(1);
  EXPECT_THAT(callNames(), ElementsAre("new"));
}

// Animators run in the order they were enabled, also after others left the animation step in the
// middle of the list and came back: one that comes back runs after the rest.
TEST_F(AnimatorTest, AnimatorsKeepTheirOrderWhenOthersLeaveAndComeBack) {
  std::vector<Animator*> all;
  for (const std::string name : {"A", "B", "C", "D", "E"})
    all.push_back(w.animated(w.controller("Order" + name, R"({"states": [{"name": "S", "clip": {"length": 0.1,
        "loop": true, "events": [{"time": 0.05, "operation": "Mark", "string": ")" + name + R"("}]}}]})"),
                             name));
  auto frame = [&] {
    animtest::calls().clear();
    w.frames(1, 0.1f);
    return callNames();
  };
  EXPECT_THAT(frame(), ElementsAre("A", "B", "C", "D", "E"));
  all[1]->entity().setActive(false);
  all[3]->entity().setActive(false);
  EXPECT_THAT(frame(), ElementsAre("A", "C", "E"));
  all[1]->entity().setActive(true);
  EXPECT_THAT(frame(), ElementsAre("A", "C", "E", "B"));
  e.destroy(&all[0]->entity());
  all[4]->entity().setActive(false);
  all[3]->entity().setActive(true);
  EXPECT_THAT(frame(), ElementsAre("C", "B", "D"));
  EXPECT_THAT(frame(), ElementsAre("C", "B", "D"));
  EXPECT_EQ(w.anim->animatorCount(), 3u);
}

}  // namespace
