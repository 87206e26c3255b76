// The built-in player: its decisions on hand-made sights, its hands on a real joystick and button, the
// shell made first for a launch into a scene of its own, and whole runs of the real game headless.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/autopilot.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "platform/nav/nav_surface.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layers.h"
#include "platform/render/screen.h"
#include "platform/services/world_services.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/floating_joystick.h"
#include "platform/ui/ui_components.h"
#include "battle/scene_index.h"
#include "player/player_movement.h"
#include "player/player_script.h"
#include "player/player_vitals.h"
#include "shell/audio_manager.h"
#include "shell/ddol.h"
#include "shell/player_attributes.h"
#include "shell/shell_world.h"
#include "support/run_furrow.h"

namespace fs = std::filesystem;

namespace {

using autopilot::Autopilot;
using autopilot::Decision;
using autopilot::Seen;
using furrow::Vec2;
using furrow::Vec3;
using Kind = Decision::Kind;

constexpr float kFrame = 1.f / 45.f;

/// Counts the clicks of a button.
class TapProbe : public furrow::Component {
  FURROW_COMPONENT(TapProbe)
 public:
  int clicks = 0;
  void Clicked() { ++clicks; }
  static void declareOperations(furrow::OperationList<TapProbe>& ops) { ops.add("Clicked", &TapProbe::Clicked); }
};

float dot(const Vec3& a, const Vec3& b) {
  return a.x * b.x + a.z * b.z;
}

/// An engine with the input layer, the scripted hands and the UI's event system, as the game has them.
/// The tests call the built-in player's steps themselves.
struct Hands {
  Hands() : events(engine) {
    engine.log().setConsoleLevel(furrow::LogLevel::Error);
    engine.setService(&screen);
    furrow::ui::registerUiComponents(engine.components());
    furrow::WorldServices::registerComponents(engine.components());
    engine.components().add<TapProbe>();
    input.addSource(&script);
    engine.addSubsystem(&input);
    engine.setService(&input);
    events.setPointerSource([this] { return furrow::ui::PointerSample{input.pointerIsDown(), input.pointerPosition()}; });
    engine.addSubsystem(&events);
  }
  ~Hands() { engine.removeSubsystem(&input); }
  void frames(int n) {
    for (int i = 0; i < n; ++i)
      engine.runFrame(kFrame);
  }

  furrow::Engine engine{FURROW_TEST_ASSETS};
  furrow::Screen screen;
  furrow::Input input;
  furrow::ScriptedInput script;
  Autopilot pilot{engine, script};
  furrow::ui::EventSystem events;
};

/// A battle in the open: the farmhand at the origin.
Seen battle() {
  Seen s;
  s.inBattle = s.alive = true;
  s.enemiesAlive = true;
  s.exit = Vec3(0, 0, 20);
  return s;
}

Seen::Enemy enemyAt(Vec3 p, Vec3 forward = {0, 0, 1}, bool aiming = false, float reach = Autopilot::kDangerRadius) {
  Seen::Enemy e;
  e.position = p;
  e.forward = forward;
  e.aiming = aiming;
  e.reach = reach;
  return e;
}

TEST(AutopilotDecisions, StandsToThrowAtASafeDistanceAndRunsFromCloseEnemies) {
  Hands h;
  Autopilot& p = h.pilot;
  Seen s = battle();
  s.enemies = {enemyAt({0, 0, 9}), enemyAt({-7, 0, 6})};
  EXPECT_EQ(p.decide(s, 1).kind, Kind::Stand);

  // One comes close from the north-east: run, away from it.
  s.enemies = {enemyAt({2, 0, 2}), enemyAt({-12, 0, 12})};
  Decision d = p.decide(s, 2);
  ASSERT_EQ(d.kind, Kind::Move) << d.why;
  EXPECT_LT(dot(d.direction, Vec3(0.7071f, 0, 0.7071f)), -0.3f) << "away from the close one";
  EXPECT_NEAR(glm::length(d.direction), 1.f, 1e-4f);

  // It falls behind at once, but a run lasts a moment before the player looks again.
  s.enemies = {enemyAt({9, 0, 9})};
  EXPECT_EQ(p.decide(s, 3).kind, Kind::Move);
  EXPECT_EQ(p.decide(s, 2 + Autopilot::kMinRunFrames + 1).kind, Kind::Stand);

  // Still too close after the run: keep running until it is safe.
  s.enemies = {enemyAt({0, 0, Autopilot::kDangerRadius + 0.5f})};
  EXPECT_EQ(p.decide(s, 100).kind, Kind::Stand) << "not close enough to run";
  s.enemies = {enemyAt({0, 0, Autopilot::kDangerRadius - 0.5f})};
  EXPECT_EQ(p.decide(s, 101).kind, Kind::Move);
  s.enemies = {enemyAt({0, 0, Autopilot::kSafeRadius - 1.f})};
  EXPECT_EQ(p.decide(s, 200).kind, Kind::Move) << "inside the safe radius";
  s.enemies = {enemyAt({0, 0, Autopilot::kSafeRadius + 0.5f})};
  EXPECT_EQ(p.decide(s, 201).kind, Kind::Stand);
}

// Pinned against a wall by an enemy that stands touching it, running away goes nowhere: after a while
// the player stands and throws, then tries running again. A lunger pinning it in a corner aims at it all
// the time (its rushes cannot move it closer), and stays lined up through the stand: the player stands
// all the same, else it ran on the spot for ever and neither side was ever hurt again.
TEST(AutopilotDecisions, ACorneredPlayerStandsToThrowThenRunsAgain) {
  const struct {
    const char* enemy;
    Seen::Enemy pinning;
  } cases[] = {
      {"a chaser", enemyAt({0, 0, 0.9f})},
      {"a lunger lined up", enemyAt({0.5f, 0, 0.75f}, {-0.55f, 0, -0.83f}, true, 6.75f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.enemy);
    Hands h;
    Autopilot& p = h.pilot;
    Seen s = battle();
    s.enemies = {c.pinning};
    long long frame = 10;
    for (int i = 0; i <= Autopilot::kStuckFrames; ++i)
      ASSERT_EQ(p.decide(s, frame++).kind, Kind::Move) << "decision " << i << ": still trying to get away";
    Decision d = p.decide(s, frame++);
    EXPECT_EQ(d.kind, Kind::Stand);
    EXPECT_EQ(d.why, "cornered: throw");
    for (int i = 1; i < Autopilot::kHoldGroundFrames - 1; ++i) ASSERT_EQ(p.decide(s, frame++).kind, Kind::Stand) << i;
    frame += 2;
    EXPECT_EQ(p.decide(s, frame).kind, Kind::Move) << "the stand is over: it tries again";
    // A farmhand that gets away counts afresh.
    s.player = Vec3(3, 0, 0);
    EXPECT_EQ(p.decide(s, frame + 1).kind, Kind::Move);
  }
}

// Something on the line that the walls do not show (a crop row, a pumpkin) can eat every throw while
// the enemy behind it waits: standing there forever neither side is hurt. After a long stand that hurt
// nobody the player moves across the line for a moment and stands again; a stand that pays stays put.
TEST(AutopilotDecisions, AStandThatHurtsNobodyMovesToAnotherSpot) {
  const struct {
    const char* what;
    int hurtEvery;  // frames between two hits on the enemy (0: never)
    bool moves;
  } cases[] = {
      {"throws that never tell", 0, true},
      {"throws that tell now and then", 200, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Hands h;
    Autopilot& p = h.pilot;
    Seen s = battle();
    s.enemies = {enemyAt({0, 0, 9})};
    s.enemies[0].health = 1000.f;
    long long frame = 1;
    for (int i = 0; i <= Autopilot::kFruitlessStandFrames; ++i, ++frame) {
      if (c.hurtEvery && i % c.hurtEvery == 0) s.enemies[0].health -= 10.f;
      ASSERT_EQ(p.decide(s, frame).kind, Kind::Stand) << i;
    }
    const Decision d = p.decide(s, frame++);
    if (!c.moves) {
      EXPECT_EQ(d.kind, Kind::Stand);
      continue;
    }
    ASSERT_EQ(d.kind, Kind::Move);
    EXPECT_EQ(d.why, "another spot");
    EXPECT_NEAR(std::abs(d.direction.x), 1.f, 1e-4f) << "across the line to the enemy, not at it or away";
    for (int i = 1; i < Autopilot::kShiftFrames; ++i) ASSERT_EQ(p.decide(s, frame++).kind, Kind::Move) << i;
    EXPECT_EQ(p.decide(s, frame++).kind, Kind::Stand) << "and stands again at the new spot";
    for (int i = 0; i < Autopilot::kFruitlessStandFrames - Autopilot::kShiftFrames - 2; ++i)
      ASSERT_EQ(p.decide(s, frame++).kind, Kind::Stand) << "the new spot gets as long: " << i;
  }
}

TEST(AutopilotDecisions, StepsOffTheLineOfALungerThatAimsAtIt) {
  Hands h;
  Seen s = battle();
  // Eight units south, facing north, aiming: lined up on the farmhand.
  s.enemies = {enemyAt({0, 0, -8}, {0, 0, 1}, true)};
  Decision d = h.pilot.decide(s, 1);
  ASSERT_EQ(d.kind, Kind::Move);
  EXPECT_EQ(d.why, "off its line");
  EXPECT_LT(std::abs(d.direction.z), 0.5f) << "sideways, not along its line";
  // Its rush set off, slightly to the farmhand's left: straight to the right, off the line.
  Hands hr;
  Seen r = battle();
  r.enemies = {enemyAt({-0.5f, 0, -5}, {0, 0, 1}, false, 6.75f)};
  r.enemies[0].rushing = true;
  r.enemies[0].rushLength = 6.6f;
  d = hr.pilot.decide(r, 1);
  ASSERT_EQ(d.kind, Kind::Move);
  EXPECT_EQ(d.why, "sidestep");
  EXPECT_NEAR(d.direction.x, 1.f, 1e-4f);
  // Past its end, or well to the side, a rush is no matter.
  r.enemies[0].position = Vec3(-3, 0, -5);
  EXPECT_NE(hr.pilot.decide(r, 100).why, "sidestep");
  // Aiming elsewhere, or only walking, it is no danger at that distance.
  Hands h2;
  s.enemies = {enemyAt({0, 0, -8}, {1, 0, 0}, true)};
  EXPECT_EQ(h2.pilot.decide(s, 1).kind, Kind::Stand);
  Hands h3;
  s.enemies = {enemyAt({0, 0, -8}, {0, 0, 1}, false)};
  EXPECT_EQ(h3.pilot.decide(s, 1).kind, Kind::Stand);
  // A lunger is kept out of the distance it rushes from.
  Hands h4;
  s.enemies = {enemyAt({0, 0, -6}, {0, 0, 1}, false, 6.75f)};
  const Decision away = h4.pilot.decide(s, 1);
  ASSERT_EQ(away.kind, Kind::Move);
  EXPECT_GT(away.direction.z, 0.5f);
}

TEST(AutopilotDecisions, GetsOffThornsAndDoesNotRunIntoThem) {
  Hands h;
  Seen s = battle();
  s.enemies = {enemyAt({0, 0, 10})};
  s.hazards = {{Vec3(0.5f, 0, 0), 1.5f}};
  Decision d = h.pilot.decide(s, 1);
  ASSERT_EQ(d.kind, Kind::Move);
  EXPECT_EQ(d.why, "out of the danger");
  EXPECT_GT(glm::distance(s.player + d.direction * 3.f, Vec3(0.5f, 0, 0)), 2.3f);
  // Running from a close enemy to the west, with thorns to the east: not into the thorns.
  Hands h2;
  Seen t = battle();
  t.enemies = {enemyAt({-2, 0, 0})};
  t.hazards = {{Vec3(3, 0, 0), 1.5f}};
  d = h2.pilot.decide(t, 1);
  ASSERT_EQ(d.kind, Kind::Move);
  EXPECT_GT(glm::distance(t.player + d.direction * 3.f, Vec3(3, 0, 0)), 2.3f);
  EXPECT_GT(glm::distance(t.player + d.direction * 3.f, Vec3(-2, 0, 0)), 3.f);
}

TEST(AutopilotDecisions, StepsOutOfABeamLineBeforeItFiresAndNotAlongIt) {
  // A strip 12 units long and 0.8 wide each side, from (0, 0, -6) running north through the farmhand.
  Seen::Hazard beam{Vec3(0, 0, -6), 0.8f, Vec3(0, 0, 1), 12.f};
  struct Case {
    Vec3 at;
    bool covered;
  } cases[] = {{{0, 0, 0}, true},  {{0.7f, 0, 5}, true}, {{1.0f, 0, 0}, false},
               {{0, 0, 6.5f}, true}, {{0, 0, 7.5f}, false}, {{0, 0, -7}, false}};
  for (const auto& c : cases) EXPECT_EQ(beam.covers(c.at, 0.f), c.covered) << c.at.x << "," << c.at.z;
  Hands h;
  Seen s = battle();
  s.enemies = {enemyAt({0, 0, 12})};
  s.hazards = {beam};
  const Decision d = h.pilot.decide(s, 1);
  ASSERT_EQ(d.kind, Kind::Move);
  // Sideways, off the line: not along it, where the strip goes on.
  EXPECT_GT(std::abs(d.direction.x), 0.7f);
  EXPECT_FALSE(beam.covers(s.player + d.direction * 3.f, 0.f));
}

TEST(AutopilotDecisions, AfterTheFightWaitsForTheGateAndTheCoinsThenTakesTheAngelAndTheWayOut) {
  Hands h;
  Autopilot& p = h.pilot;
  Seen s = battle();
  s.gate = Vec3(0, 0, 15);
  // The last enemy is dying: the gate is still shut.
  EXPECT_EQ(p.decide(s, 10).kind, Kind::Stand);
  EXPECT_EQ(p.decide(s, 10 + Autopilot::kQuietFrames - 1).kind, Kind::Stand);
  // The gate opened: coins are coming.
  s.enemiesAlive = false;
  s.coins = 4;
  const long long cleared = 10 + Autopilot::kQuietFrames - 1;
  EXPECT_EQ(p.decide(s, cleared + 1).why, "coins");
  // An angel light beside the farmhand comes first.
  s.coins = 0;
  s.angels = {Vec3(-5, 0, 0)};
  Decision d = p.decide(s, cleared + 2);
  ASSERT_EQ(d.kind, Kind::Move);
  EXPECT_NEAR(d.direction.x, -1.f, 1e-4f);
  s.angels.clear();
  d = p.decide(s, cleared + 3);
  ASSERT_EQ(d.kind, Kind::Move);
  EXPECT_EQ(d.why, "gate");
  EXPECT_NEAR(d.direction.z, 1.f, 1e-4f);
  // Past the gate: on to the way out.
  s.player = Vec3(0, 0, 15.5f);
  EXPECT_EQ(p.decide(s, cleared + 4).why, "exit");

  // Coins that never come do not keep it waiting.
  Hands h2;
  Seen t = battle();
  t.enemiesAlive = false;
  t.coins = 2;
  EXPECT_EQ(h2.pilot.decide(t, 1).kind, Kind::Stand);
  EXPECT_EQ(h2.pilot.decide(t, 1 + Autopilot::kCoinWaitFrames).kind, Kind::Move);
  // A room without a gate or enemies (the starting room, a tutorial room) is walked out of at once.
  Hands h3;
  Seen u = battle();
  u.enemiesAlive = false;
  EXPECT_EQ(h3.pilot.decide(u, 1).why, "exit");
}

TEST(AutopilotDecisions, ChoosesByPreferenceRetriesAndHealsWhenLow) {
  Hands h;
  Autopilot& p = h.pilot;
  Seen s = battle();
  s.choiceOpen = true;
  s.buttons = {{"Stun", {100, 500}}, {"Three Way", {360, 500}}, {"Clone", {620, 500}}};
  EXPECT_EQ(p.decide(s, 50).kind, Kind::Idle) << "reads the cards first";
  EXPECT_EQ(p.decide(s, 50 + Autopilot::kReadChoiceFrames - 1).kind, Kind::Idle);
  const long long read = 50 + Autopilot::kReadChoiceFrames;
  Decision d = p.decide(s, read);
  ASSERT_EQ(d.kind, Kind::Tap);
  EXPECT_EQ(d.tap, Vec2(360, 500));
  EXPECT_EQ(p.decide(s, read + 1).kind, Kind::Idle) << "gives the screen time to react";
  EXPECT_EQ(p.decide(s, read + Autopilot::kTapRetryFrames).kind, Kind::Tap) << "and taps again";

  s.buttons = {{"Heal Up", {100, 500}}, {"Heal", {360, 500}}};
  s.health = 0.9f;
  EXPECT_EQ(p.decide(s, 200).tap, Vec2(100, 500));
  s.health = 0.3f;
  EXPECT_EQ(p.decide(s, 300).tap, Vec2(360, 500));
  // Unknown names come after the known ones, in the order offered.
  s.buttons = {{"Mystery", {100, 500}}, {"Lucky", {360, 500}}};
  EXPECT_EQ(p.decide(s, 400).tap, Vec2(360, 500));

  // Outside a battle, after death, and when the run is over: hands off.
  for (auto change : {+[](Seen& x) { x.inBattle = false; }, +[](Seen& x) { x.alive = false; },
                      +[](Seen& x) { x.ended = true; }}) {
    Seen t = battle();
    t.enemies = {enemyAt({1, 0, 1})};
    change(t);
    EXPECT_EQ(p.decide(t, 500).kind, Kind::Idle);
  }
}

/// The end screen as seen: a revive offer with the buttons `offered` side by side, or (none offered) the
/// tally, with the way back once the loot is done.
Seen endScreen(const std::vector<std::string>& offered, bool lootDone = false) {
  Seen s = battle();
  s.alive = false;
  s.ended = true;
  Seen::EndScreen es;
  for (std::size_t i = 0; i < offered.size(); ++i)
    es.revive.push_back({offered[i], Vec2(200.f + 300.f * float(i), 1200.f)});
  es.lootDone = lootDone;
  if (lootDone) es.menuButton = Vec2(720, 300);
  s.endScreen = es;
  return s;
}

TEST(AutopilotBetweenRuns, TakesTheReviveAsSetTriesTheNextWhenOneCannotBePaidAndElseDeclines) {
  struct Case {
    std::string setting;
    std::vector<std::string> offered;
    std::vector<std::string> taps;  // while the offer stays up
  };
  const std::vector<Case> cases{
      {"none", {"CrystalsRevive", "VideoRevive", "NoThanks"}, {"NoThanks", "NoThanks"}},
      {"video", {"CrystalsRevive", "VideoRevive", "NoThanks"}, {"VideoRevive", "NoThanks"}},
      {"video", {"CrystalsRevive", "HarvestPointsRevive", "NoThanks"}, {"NoThanks"}},
      {"crystals", {"CrystalsRevive", "VideoRevive", "NoThanks"}, {"CrystalsRevive", "NoThanks"}},
      {"harvest", {"CrystalsRevive", "HarvestPointsRevive", "NoThanks"}, {"HarvestPointsRevive", "NoThanks"}},
      {"any", {"CrystalsRevive", "HarvestPointsRevive", "NoThanks"},
       {"CrystalsRevive", "HarvestPointsRevive", "NoThanks"}},
      {"any", {"CrystalsRevive", "VideoRevive", "NoThanks"}, {"VideoRevive", "CrystalsRevive", "NoThanks"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    Hands h;
    Autopilot p(h.engine, h.script, {1, autopilot::reviveButtons(c.setting)});
    const Seen s = endScreen(c.offered);
    std::vector<std::string> taps;
    long long first = -1, previous = -1000;
    for (long long frame = 1; frame < 400 && taps.size() < c.taps.size(); ++frame) {
      const Decision d = p.decide(s, frame);
      if (d.kind != Kind::Tap) continue;
      if (first < 0) first = frame;
      EXPECT_GE(frame - previous, Autopilot::kTapRetryFrames) << "gives the screen time to react";
      previous = frame;
      for (const auto& b : s.endScreen->revive)
        if (b.screen == d.tap) taps.push_back(b.label);
    }
    EXPECT_EQ(taps, c.taps);
    EXPECT_GE(first, 1 + Autopilot::kSettleFrames) << "looks at the offer before tapping";
    EXPECT_EQ(p.runsEnded(), 0);
  }
  EXPECT_TRUE(autopilot::reviveButtons("none").empty());
}

TEST(AutopilotBetweenRuns, WaitsThroughTheTallyGoesBackPlaysAgainAndStopsAfterTheRunsAsked) {
  Hands h;
  Autopilot p(h.engine, h.script, {2, {}});
  long long frame = 1;
  // Decides on `s` frame after frame until a tap (at most `limit` frames): the frames before it and
  // the tap, or -1.
  auto untilTap = [&](const Seen& s, int limit) -> std::pair<int, Decision> {
    for (int i = 0; i < limit; ++i) {
      const Decision d = p.decide(s, frame++);
      if (d.kind == Kind::Tap) return {i, d};
    }
    return {-1, Decision{}};
  };
  EXPECT_EQ(untilTap(endScreen({}), 300).first, -1) << "the tally and the loot are watched, hands off";
  EXPECT_EQ(p.runsEnded(), 0);
  const Seen done = endScreen({}, true);
  auto [waited, back] = untilTap(done, 300);
  EXPECT_GE(waited, Autopilot::kSettleFrames);
  EXPECT_EQ(back.tap, Vec2(720, 300)) << "back to the farm";
  EXPECT_EQ(p.runsEnded(), 1) << "counted once, however long the screen stays";
  // The scene change is on its way: no second tap at once, but one later if the screen stays.
  EXPECT_EQ(untilTap(done, Autopilot::kSceneTapRetryFrames - 1).first, -1);
  EXPECT_EQ(untilTap(done, 2).second.tap, Vec2(720, 300));
  EXPECT_EQ(p.runsEnded(), 1);

  Seen menu;
  menu.playButton = Vec2(720, 500);
  auto [inMenu, play] = untilTap(menu, 300);
  EXPECT_GE(inMenu, Autopilot::kSettleFrames);
  EXPECT_EQ(play.tap, Vec2(720, 500));

  // The second run: the fight as before, then its end screen.
  Seen fight = battle();
  fight.enemies = {enemyAt({0, 0, 9})};
  EXPECT_EQ(p.decide(fight, frame++).kind, Kind::Stand);
  EXPECT_EQ(untilTap(endScreen({}, true), 300).first, -1) << "all runs played: no way back";
  EXPECT_EQ(p.runsEnded(), 2);
  EXPECT_EQ(untilTap(menu, 300).first, -1);
  EXPECT_EQ(p.decide(menu, frame).why, "all runs played");
}

TEST(AutopilotDecisions, RunsAlongTheFloorNotIntoAWall) {
  Hands h;
  furrow::WorldServices services(h.engine);
  furrow::Entity* room = h.engine.createEntity("Room");
  room->addComponent<furrow::NavSurface>();
  auto box = [&](const char* name, Vec3 at, Vec3 size, int layer) {
    furrow::Entity* e = h.engine.createEntity(name, room);
    e->transform().setLocalPosition(at);
    e->setLayer(layer);
    e->addComponent<furrow::BoxCollider>()->setSize(size);
  };
  box("Floor", {0, -0.5f, 0}, {20, 1, 30}, furrow::layers::kGround);
  box("WallBack", {0, 1, -14.5f}, {20, 2, 1}, furrow::layers::kWall);
  box("WallLeft", {-9.5f, 1, 0}, {1, 2, 30}, furrow::layers::kWall);
  h.frames(1);
  // In the back-left corner with an enemy coming from the front-right: straight away is the corner.
  Seen s = battle();
  s.player = Vec3(-8, 0, -13);
  s.enemies = {enemyAt({-6, 0, -11})};
  const Decision d = h.pilot.decide(s, 1);
  ASSERT_EQ(d.kind, Kind::Move);
  std::vector<Vec3> path;
  ASSERT_TRUE(services.nav().findPath(s.player, s.player + d.direction * 3.f, path));
  EXPECT_LT(glm::distance(path.back(), s.player + d.direction * 3.f), 0.5f) << "the way it runs is open";
  EXPECT_TRUE(d.direction.x > -0.3f && d.direction.z > -0.3f) << "along a wall, out of the corner";
}

constexpr const char* kScreen = R"({
  "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}, {"type": "TapProbe"}],
  "children": [
    {"name": "Floating Joystick", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.6], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [1, 1, 1, 0]},
      {"type": "FloatingJoystick", "background": {"ref": "Floating Joystick/Background"},
       "handle": {"ref": "Floating Joystick/Background/Handle"}, "deadZone": 0.2}],
     "children": [{"name": "Background", "components": [{"type": "RectTransform", "sizeDelta": [400, 400]}, {"type": "Image"}],
       "children": [{"name": "Handle", "components": [{"type": "RectTransform", "sizeDelta": [160, 160]}, {"type": "Image"}]}]}]},
    {"name": "Pause", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 0.3], "anchorMax": [0.5, 0.3], "sizeDelta": [1440, 300]},
      {"type": "Image"}, {"type": "Button", "onClick": [{"target": {"ref": "."}, "operation": "Clicked"}]}]}
  ]})";

TEST(AutopilotHands, SteersTheJoystickAroundAButtonAndTapsButtons) {
  Hands h;
  const furrow::Template* t = h.engine.templates().loadFromText("T/Screen", kScreen);
  ASSERT_NE(t, nullptr);
  furrow::Entity* canvas = h.engine.instantiate(*t);
  h.frames(1);
  auto* stick = canvas->transform().find("Floating Joystick")->getComponent<furrow::ui::FloatingJoystick>();
  auto* pause = canvas->transform().find("Pause")->getComponent<furrow::ui::Button>();
  auto* probe = canvas->getComponent<TapProbe>();

  const Seen seen = h.pilot.look();
  ASSERT_TRUE(seen.stickPress);
  EXPECT_FALSE(canvas->transform().find("Pause")->getComponent<furrow::ui::RectTransform>()->containsScreenPoint(
      *seen.stickPress))
      << "the press avoids the button lying over the stick's area";

  Decision east{Kind::Move, Vec3(1, 0, 0), {}, "test"};
  for (int i = 0; i < 3; ++i) {
    h.pilot.act(east, h.pilot.look());
    h.frames(1);
  }
  EXPECT_TRUE(stick->isHeld());
  EXPECT_NEAR(stick->Horizontal(), 1.f, 1e-3f);
  EXPECT_NEAR(stick->Vertical(), 0.f, 1e-3f);
  Decision north{Kind::Move, Vec3(0, 0, 1), {}, "test"};
  h.pilot.act(north, h.pilot.look());
  h.frames(1);
  EXPECT_NEAR(stick->Vertical(), 1.f, 1e-3f) << "up on the screen is north in the room";
  Decision stand{Kind::Stand, {}, {}, "test"};
  h.pilot.act(stand, h.pilot.look());
  h.frames(1);
  EXPECT_FALSE(stick->isHeld());
  EXPECT_EQ(stick->value(), Vec2(0.f));

  // A tap: down in one frame, up in the next, so the button sees a click.
  auto* rt = canvas->transform().find("Pause")->getComponent<furrow::ui::RectTransform>();
  const auto c = rt->worldCorners();
  const Vec2 centre = (Vec2(c[0].x, c[0].y) + Vec2(c[2].x, c[2].y)) * 0.5f;
  h.pilot.act({Kind::Tap, {}, centre, "test"}, h.pilot.look());
  h.frames(1);
  EXPECT_TRUE(pause->isPressed());
  EXPECT_EQ(probe->clicks, 0);
  h.pilot.act({Kind::Idle, {}, {}, "test"}, h.pilot.look());
  h.frames(1);
  EXPECT_EQ(probe->clicks, 1);
  EXPECT_FALSE(h.input.pointerIsDown());
}

TEST(Launch, AStartSceneOfItsOwnComesAfterTheShellWithoutTheRouting) {
  test::ShellWorld w;
  std::vector<int> loads;
  w.engine.addSceneLoadedListener([&](int index, const std::string&) { loads.push_back(index); });
  // A first launch would route into the tutorial battle; asked for the menu, the menu it is.
  DDOL::startScene = 1;
  ASSERT_TRUE(w.engine.loadSceneNow("bootstrap"));
  w.frames(3);
  EXPECT_EQ(w.engine.currentSceneIndex(), 1);
  EXPECT_THAT(loads, ::testing::ElementsAre(0, 1));
  EXPECT_EQ(DDOL::startScene, -1) << "used once";
  ASSERT_NE(PlayerAttributes::pa, nullptr);
  EXPECT_TRUE(PlayerAttributes::pa->entity().isPersistent());
  EXPECT_EQ(PlayerAttributes::pa->health, 150) << "a first launch still gets the first run's loadout";
  ASSERT_NE(AudioManager::instance, nullptr);
}

TEST(Launch, AStartLoadoutReplacesTheFirstRunsOnceAndIsNotStored) {
  test::ShellWorld w;
  DDOL::startScene = scenes::kBattle;
  DDOL::startPower = 400;
  DDOL::startHealth = 2000;
  ASSERT_TRUE(w.engine.loadSceneNow("bootstrap"));
  w.frames(5);
  ASSERT_NE(PlayerScript::player, nullptr);
  EXPECT_EQ(PlayerScript::player->movement().power, 400);
  EXPECT_EQ(PlayerScript::player->vitals().healthMax, 2000);
  EXPECT_EQ(DDOL::startPower, -1) << "used once";
  EXPECT_EQ(DDOL::startHealth, -1);
  for (const char* key : {"power", "health", "Power", "Health"}) EXPECT_FALSE(w.engine.store().hasKey(key)) << key;
}

}  // namespace

namespace {

using test::freshFolder;
using test::runFurrow;
using test::slurp;

/// A data folder whose store says the tutorial was played (or not), with the rows `more` (SQL values
/// of the prefs table) stored too.
fs::path dataFolder(const fs::path& dir, bool tutorialPlayed, const std::string& more = "") {
  const fs::path d = dir / "D";
  fs::create_directories(d);
  if (!tutorialPlayed && more.empty()) return d;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open((d / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
  std::string rows = tutorialPlayed ? "('FirstTime','int',1)" : "";
  if (!more.empty()) rows += (rows.empty() ? "" : ",") + more;
  const std::string sql =
      "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','float','string')), "
      "value); INSERT INTO prefs VALUES" + rows + ";";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  return d;
}

/// An int of the store in `data`; `fallback` when it is not there.
long long storedInt(const fs::path& data, const std::string& key, long long fallback = -1) {
  sqlite3* db = nullptr;
  long long value = fallback;
  if (sqlite3_open_v2((data / "prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return value;
}

/// The names of the items in the owned-items file of `data`, as furrow-inventory dumps them.
std::vector<std::string> ownedItems(const fs::path& data, const fs::path& dir) {
  EXPECT_EQ(test::runProgram(FURROW_INVENTORY_BINARY, {"dump", (data / "InventoryOwnedFile.txt").string()}, dir), 0)
      << slurp(dir / "stderr.txt");
  std::vector<std::string> names;
  for (const auto& item : nlohmann::json::parse(slurp(dir / "stdout.txt"))) names.push_back(item["name"]);
  return names;
}

/// Plays headless from the launch with the built-in player and `args`; the report.
nlohmann::ordered_json launch(const fs::path& dir, const fs::path& data, std::vector<std::string> args) {
  args.insert(args.begin(), {"--headless", "--autoplay", "--data-dir", data.string(), "--report",
                             (dir / "r.json").string(), "--log-file", (dir / "log.txt").string()});
  const int rc = runFurrow(args, dir);
  EXPECT_EQ(rc, 0) << slurp(dir / "stderr.txt");
  if (!fs::exists(dir / "r.json")) {
    ADD_FAILURE() << "no report; log:\n" << slurp(dir / "log.txt");
    return {};
  }
  return nlohmann::ordered_json::parse(slurp(dir / "r.json"));
}

/// Checks that the store and the owned-items file of `data` hold what the runs of `report` banked and
/// looted, on top of `startBalance` harvest points (less `spent`).
void expectBanked(const nlohmann::ordered_json& report, const fs::path& data, const fs::path& dir,
                  long long startBalance, long long spent = 0) {
  long long banked = 0;
  std::vector<std::string> looted;
  for (const auto& run : report["runs"]) {
    banked += run["harvestPointsBanked"].get<long long>();
    for (const auto& name : run["itemsLooted"]) looted.push_back(name);
    EXPECT_EQ(run["harvestPointsBanked"], run["coins"]) << "the tally banks the run's coins: " << run.dump();
  }
  EXPECT_EQ(storedInt(data, "HarvestPoints", 0), startBalance - spent + banked);
  EXPECT_EQ(storedInt(data, "PlayerLevel", 1), report["runs"].back()["accountLevel"].get<long long>());
  EXPECT_EQ(ownedItems(data, dir), looted);
}

/// Plays one run headless with the built-in player (to its end, or for `frames` frames); its report.
nlohmann::ordered_json autoplay(const std::string& name, bool tutorialPlayed, const std::string& seed,
                                const std::string& frames = "", const std::string& pets = "") {
  const fs::path dir = freshFolder(name);
  const fs::path data = dataFolder(dir, tutorialPlayed);
  std::vector<std::string> args{"--headless", "--autoplay", "--scene", "battle", "--chapter", "1", "--seed", seed,
                                "--data-dir", data.string(), "--report", (dir / "r.json").string(), "--log-file",
                                (dir / "log.txt").string()};
  if (!frames.empty()) args.insert(args.end(), {"--frames", frames});
  if (!pets.empty()) args.insert(args.end(), {"--pets", pets});
  const int rc = runFurrow(args, dir);
  EXPECT_EQ(rc, 0) << slurp(dir / "stderr.txt");
  if (!fs::exists(dir / "r.json")) {
    ADD_FAILURE() << "no report; log:\n" << slurp(dir / "log.txt");
    return {};
  }
  return nlohmann::ordered_json::parse(slurp(dir / "r.json"));
}

TEST(Autoplay, PlaysAChapterOneRunToItsEndTheSameWayForTheSameSeed) {
  const nlohmann::ordered_json first = autoplay("autoplay-a", true, "7");
  ASSERT_TRUE(first.contains("runs"));
  ASSERT_EQ(first["runs"].size(), 1u);
  const auto& run = first["runs"][0];
  std::vector<std::string> keys;
  for (const auto& [key, value] : run.items())
    if (key != "killed") keys.push_back(key);
  EXPECT_THAT(keys, ::testing::ElementsAre("chapter", "seed", "tutorial", "stageReached", "maxStage", "cleared",
                                           "died", "revived", "ended", "kills", "killsBy", "coins", "level", "abilities",
                                           "harvestPointsBanked", "accountLevel", "itemsLooted", "frames",
                                           "gameSeconds", "loadout", "damageTaken", "rooms"));
  EXPECT_EQ(run.contains("killed"), run["died"].get<bool>()) << "what killed the farmhand, only when it died";
  EXPECT_EQ(run["loadout"]["power"], 50) << "the first run's loadout";
  // The rooms in order, each entered at its stage, the last the one the run ended in.
  const auto& rooms = run["rooms"];
  ASSERT_FALSE(rooms.empty());
  for (std::size_t i = 1; i < rooms.size(); ++i) {
    EXPECT_EQ(rooms[i]["stage"].get<int>(), rooms[i - 1]["stage"].get<int>() + 1) << rooms.dump();
    EXPECT_GT(rooms[i - 1]["seconds"].get<double>(), 0.0);
  }
  EXPECT_EQ(rooms.back()["stage"], run["stageReached"]);
  EXPECT_EQ(rooms[1]["room"].get<std::string>().rfind("Chapter1/Level", 0), 0u) << rooms.dump();
  int taken = 0;
  for (const auto& [source, amount] : run["damageTaken"].items()) {
    EXPECT_NE(source, "unknown") << "every blow in chapter 1 tells what dealt it";
    taken += amount.get<int>();
  }
  if (run["died"] == true) {
    EXPECT_GE(taken, run["loadout"]["health"].get<int>());
    EXPECT_TRUE(run["damageTaken"].contains(run["killed"]["by"].get<std::string>())) << run.dump();
    EXPECT_EQ(run["killed"]["room"], rooms.back()["room"]);
  }
  EXPECT_EQ(run["chapter"], 1);
  EXPECT_EQ(run["seed"], 7);
  EXPECT_EQ(run["tutorial"], false);
  EXPECT_EQ(run["maxStage"], 30);
  EXPECT_EQ(run["ended"], true) << "the run ends by itself, by death or by the chapter's clear";
  EXPECT_TRUE(run["cleared"] != run["died"]) << run.dump();
  EXPECT_GE(run["stageReached"].get<int>(), 3) << "several rooms cleared: " << run.dump();
  EXPECT_GT(run["kills"].get<int>(), 0);
  nlohmann::ordered_json allTheFarmhands = {{"farmhand", run["kills"]}, {"pet1", 0}, {"pet2", 0}, {"clones", 0}};
  EXPECT_EQ(run["killsBy"], allTheFarmhands) << "without pets or clones every kill is the farmhand's";
  EXPECT_GT(run["coins"].get<int>(), 0);
  EXPECT_EQ(run["revived"], false) << "revives are declined unless asked";
  EXPECT_EQ(run["harvestPointsBanked"], run["coins"]);
  EXPECT_GT(run["accountLevel"].get<int>(), 1) << "the tally came before the launch stopped";
  EXPECT_GT(run["frames"].get<long long>(), 0);
  EXPECT_GT(run["gameSeconds"].get<double>(), 0.0);
  EXPECT_TRUE(first["wallSeconds"].is_number());

  const nlohmann::ordered_json again = autoplay("autoplay-b", true, "7");
  ASSERT_TRUE(again.contains("runs"));
  EXPECT_EQ(again["runs"], first["runs"]) << "the same seed plays the same run";
}

TEST(Autoplay, PetsBroughtIntoTheBattleFightAndTheReportCountsTheirKills) {
  const nlohmann::ordered_json report = autoplay("autoplay-pets", true, "7", "", "dog,cat");
  ASSERT_TRUE(report.contains("runs"));
  const auto& run = report["runs"][0];
  EXPECT_EQ(run["ended"], true) << run.dump();
  const auto& by = run["killsBy"];
  EXPECT_GT(by["pet1"].get<int>(), 0) << "the dog kills: " << run.dump();
  EXPECT_GT(by["pet2"].get<int>(), 0) << "the cat's explosions kill: " << run.dump();
  EXPECT_EQ(by["farmhand"].get<int>() + by["pet1"].get<int>() + by["pet2"].get<int>() + by["clones"].get<int>(),
            run["kills"].get<int>())
      << "each kill is counted once, for who dealt it";
}

TEST(Autoplay, FightsEveryChaptersBossRoomToItsEndWithAStrongLoadout) {
  // Each chapter's last room straight away: the big chaser, the farmer and the pear, with their
  // minions, bombs, tears and waves.
  struct Case {
    int chapter;
    const char* boss;
  };
  for (const Case& c : {Case{1, "BigChaser"}, Case{2, "InvadingFarmer"}, Case{3, "Pear"},
                        Case{4, "InvadingFarmer"}, Case{5, "Pear"}}) {
    const std::string name = "boss-room-" + std::to_string(c.chapter);
    const fs::path dir = freshFolder(name);
    const fs::path data = dataFolder(dir, true);
    const int rc = runFurrow({"--headless", "--autoplay", "--scene", "battle", "--chapter", std::to_string(c.chapter),
                              "--stage", "50", "--seed", "2", "--loadout", "600,4000", "--data-dir", data.string(),
                              "--report", (dir / "r.json").string(), "--log-file", (dir / "log.txt").string()},
                             dir);
    EXPECT_EQ(rc, 0) << slurp(dir / "stderr.txt");
    ASSERT_TRUE(fs::exists(dir / "r.json")) << slurp(dir / "log.txt");
    const auto report = nlohmann::ordered_json::parse(slurp(dir / "r.json"));
    ASSERT_EQ(report["runs"].size(), 1u);
    const auto& run = report["runs"][0];
    EXPECT_EQ(run["stageReached"], run["maxStage"]) << run.dump();
    EXPECT_EQ(run["rooms"].back()["room"], "Chapter" + std::to_string(c.chapter) + "/LevelBoss1");
    EXPECT_EQ(run["boss"], c.boss);
    EXPECT_EQ(run["bossDied"], true) << run.dump();
    EXPECT_EQ(run["ended"], true);
    EXPECT_EQ(run["cleared"], true) << run.dump();
    for (const auto& [source, amount] : run["damageTaken"].items())
      EXPECT_NE(source, "unknown") << "every blow of a boss room tells what dealt it";
  }
}

TEST(Autoplay, AFirstLaunchPlaysThroughTheTutorialRoomsIntoTheChapter) {
  // Two and a half minutes of play: the four tutorial rooms and the first rooms of the chapter.
  const nlohmann::ordered_json report = autoplay("autoplay-tutorial", false, "3", "7000");
  ASSERT_TRUE(report.contains("runs"));
  ASSERT_EQ(report["runs"].size(), 1u);
  const auto& run = report["runs"][0];
  EXPECT_EQ(run["tutorial"], true);
  EXPECT_EQ(run["died"], false);
  EXPECT_EQ(run["ended"], false) << "stopped by --frames";
  EXPECT_GE(run["stageReached"].get<int>(), 2) << "past the tutorial rooms: " << run.dump();
  EXPECT_GT(run["kills"].get<int>(), 0);
}

// Chapter 5 from the menu (stored as the selected chapter): short runs. The experience stored is close to a
// level, so the tally raises it.
constexpr const char* kShortRuns = "('ChapterEntered','int',4),('CurrentExp','float',90.0)";

TEST(Autoplay, PlaysRunsInARowFromTheLaunchAndTheStoreKeepsWhatTheyBanked) {
  const fs::path dir = freshFolder("autoplay-runs");
  const fs::path data = dataFolder(dir, true, kShortRuns);
  const auto report = launch(dir, data, {"--runs", "2", "--seed", "5"});
  ASSERT_TRUE(report.contains("runs"));
  ASSERT_EQ(report["runs"].size(), 2u) << report.dump();
  for (const auto& run : report["runs"]) {
    EXPECT_EQ(run["chapter"], 5) << "from the menu's play button, with the profile's chapter";
    EXPECT_EQ(run["tutorial"], false);
    EXPECT_EQ(run["ended"], true) << run.dump();
    EXPECT_EQ(run["died"], true);
    EXPECT_EQ(run["revived"], false);
    EXPECT_TRUE(run["itemsLooted"].is_array());
  }
  EXPECT_GE(report["runs"][1]["accountLevel"], report["runs"][0]["accountLevel"]);
  EXPECT_GT(report["runs"][1]["accountLevel"].get<int>(), 1) << report.dump();
  expectBanked(report, data, dir, 0);
  const std::string log = slurp(dir / "log.txt");
  EXPECT_THAT(log, ::testing::HasSubstr("no thanks"));
  EXPECT_THAT(log, ::testing::HasSubstr("back to the farm"));
  EXPECT_THAT(log, ::testing::HasSubstr("run 2 of 2 is over"));

  // The same seed, the same runs.
  const fs::path again = freshFolder("autoplay-runs-again");
  const auto second = launch(again, dataFolder(again, true, kShortRuns), {"--runs", "2", "--seed", "5"});
  ASSERT_TRUE(second.contains("runs"));
  EXPECT_EQ(second["runs"], report["runs"]);
}

TEST(Autoplay, TakesTheReviveItIsToldToAndThePriceIsPaidFromTheStore) {
  // Crystals pay for a revive on every offer (each shows the crystal button), and the video is free.
  // Launched into the battle: after the first run the way back leads to the menu and play to the battle.
  const fs::path dir = freshFolder("autoplay-revive");
  const fs::path data = dataFolder(dir, true, "('Crystals','int',100),('HarvestPoints','int',1000)");
  const auto report =
      launch(dir, data, {"--scene", "battle", "--chapter", "5", "--runs", "2", "--revive", "any", "--seed", "5"});
  ASSERT_TRUE(report.contains("runs"));
  ASSERT_EQ(report["runs"].size(), 2u) << report.dump();
  for (const auto& run : report["runs"]) {
    EXPECT_EQ(run["chapter"], 5);
    EXPECT_EQ(run["revived"], true) << run.dump();
    EXPECT_EQ(run["died"], true);
    EXPECT_EQ(run["ended"], true) << "died again after the revive";
  }
  const std::string log = slurp(dir / "log.txt");
  long long paidInCrystals = 0;
  for (std::size_t at = log.find("revive: CrystalsRevive"); at != std::string::npos;
       at = log.find("revive: CrystalsRevive", at + 1))
    ++paidInCrystals;
  EXPECT_EQ(storedInt(data, "Crystals"), 100 - 30 * paidInCrystals);
  expectBanked(report, data, dir, 1000);
}

TEST(Autoplay, WithTheMetaPlanItDoesTheMenusProgressionAndTheReportTellsIt) {
  // A pass level and an achievement to claim, harvest points for one talent, too little energy.
  const fs::path dir = freshFolder("autoplay-meta");
  const fs::path data = dataFolder(dir, true,
                                   std::string(kShortRuns) + ",('HarvestPoints','int',1200),('Energy','int',5),"
                                   "('BattlePassLevel','int',1),('ScouredGreensProgress','int',30)");
  const auto report = launch(dir, data, {"--runs", "2", "--seed", "5", "--meta", "all"});
  ASSERT_TRUE(report.contains("runs"));
  ASSERT_EQ(report["runs"].size(), 2u) << report.dump();
  const auto& first = report["runs"][0];
  EXPECT_THAT(first["menuActions"].get<std::vector<std::string>>(),
              ::testing::ElementsAre("pass reward 1 normal", "pass reward 1 paid", "achievement Scoured Greens",
                                     "talent 0", "video refill"));
  EXPECT_EQ(first["energyBefore"], 15) << "5 and the video's 10";
  EXPECT_EQ(first["loadout"]["power"], 55) << "the power talent's 10 per cent";
  EXPECT_EQ(first["loadout"]["health"], 150);
  for (const char* key : {"pet1Power", "pet2Power"}) EXPECT_TRUE(first["loadout"][key].is_number()) << key;
  EXPECT_EQ(storedInt(data, "Purchased0", 0), 1);
  EXPECT_EQ(storedInt(data, "NormalRewardCollected1", 0), 1);
  // The next visit claims the achievement's second tier (30 of 20).
  EXPECT_THAT(report["runs"][1]["menuActions"].get<std::vector<std::string>>(),
              ::testing::Contains("achievement Scoured Greens"));
  EXPECT_EQ(storedInt(data, "ScouredGreensTier", 0), 2);
  EXPECT_EQ(storedInt(data, "Crystals", 0), 20 + 10 + 20) << "the pass's 20 and the achievement's 10 and 20";
}

}  // namespace

/// The items in an inventory file of `data`, as furrow-inventory dumps them.
nlohmann::json inventoryFile(const fs::path& data, const fs::path& dir, const std::string& file) {
  EXPECT_EQ(test::runProgram(FURROW_INVENTORY_BINARY, {"dump", (data / file).string()}, dir), 0)
      << slurp(dir / "stderr.txt");
  return nlohmann::json::parse(slurp(dir / "stdout.txt"));
}

TEST(Autoplay, WithMetaAllItWorksTheFarmBetweenRunsAndTheReportSaysWhat) {
  const fs::path dir = freshFolder("autoplay-meta");
  const fs::path data =
      dataFolder(dir, true, std::string(kShortRuns) + ",('Crystals','int',3500),('HarvestPoints','int',3000)");
  const auto report = launch(dir, data, {"--runs", "2", "--seed", "4", "--meta", "all"});
  ASSERT_EQ(report["runs"].size(), 2u) << report.dump();
  long long chestCost = 0, upgradeCost = 0, banked = 0, talentCost = 0;
  std::size_t fromChests = 0, looted = 0;
  int talents = 0;
  bool granted = false;  // an achievement or a pass reward paid crystals or harvest points
  std::set<std::string> equippedNames;
  for (const auto& run : report["runs"]) {
    ASSERT_TRUE(run["menuActions"].is_array()) << run.dump();
    banked += run["harvestPointsBanked"].get<long long>();
    looted += run["itemsLooted"].size();
    for (const auto& a : run["menuActions"]) {
      const std::string action = a;
      int cost = 0, level = 0;
      char kind[32] = {};
      if (std::sscanf(action.c_str(), "chest %31s for %d crystals", kind, &cost) == 2) {
        chestCost += cost;
        fromChests += std::size_t(std::count(action.begin(), action.end(), '(')) ;
      } else if (action.rfind("upgrade ", 0) == 0) {
        ASSERT_EQ(std::sscanf(action.c_str() + action.find(" to level "), " to level %d for %d", &level, &cost), 2) << action;
        upgradeCost += cost;
      } else if (action.rfind("talent ", 0) == 0) {
        talentCost += 500 + 500 * talents++;  // the shared price starts at 500 and rises by 500
      } else if (action.rfind("achievement ", 0) == 0 || action.rfind("pass reward ", 0) == 0) {
        granted = true;
      } else if (action != "video refill" && action.rfind("waited ", 0) != 0) {
        ASSERT_EQ(action.rfind("equip ", 0), 0u) << action;
        equippedNames.insert(action.substr(6, action.find(" (") - 6));
      }
    }
  }
  EXPECT_GT(chestCost, 0) << "the crystals paid for chests";
  EXPECT_GT(upgradeCost, 0);
  EXPECT_GT(talents, 0) << "the upgrades left the next talent's price, and it was bought";
  if (granted) {
    EXPECT_GE(storedInt(data, "Crystals"), 3500 - chestCost);
    EXPECT_GE(storedInt(data, "HarvestPoints"), 3000 + banked - upgradeCost - talentCost);
  } else {
    EXPECT_EQ(storedInt(data, "Crystals"), 3500 - chestCost);
    EXPECT_EQ(storedInt(data, "HarvestPoints"), 3000 + banked - upgradeCost - talentCost);
  }
  const auto owned = inventoryFile(data, dir, "InventoryOwnedFile.txt");
  const auto equipped = inventoryFile(data, dir, "InventoryEquippedFile.txt");
  EXPECT_EQ(owned.size() + equipped.size(), fromChests + looted);
  EXPECT_FALSE(equipped.empty());
  for (const auto& it : equipped) EXPECT_TRUE(equippedNames.count(it["name"])) << it.dump();

  // Without --meta the report has no menu actions and the menu is left alone.
  const fs::path plain = freshFolder("autoplay-meta-none");
  const fs::path plainData = dataFolder(plain, true, std::string(kShortRuns) + ",('Crystals','int',3500)");
  const auto none = launch(plain, plainData, {"--runs", "1", "--seed", "4"});
  ASSERT_EQ(none["runs"].size(), 1u);
  EXPECT_FALSE(none["runs"][0].contains("menuActions"));
  EXPECT_EQ(storedInt(plainData, "Crystals"), 3500);
}

// Every later chapter played from its first room on the first run's loadout: the run ends by itself in
// the chapter's own rooms (its kinds hit hard there, so it is short).
class AutoplayChapter : public ::testing::TestWithParam<int> {};

TEST_P(AutoplayChapter, ARunOfTheChapterEndsByItselfInItsOwnRooms) {
  const std::string chapter = std::to_string(GetParam());
  const fs::path dir = freshFolder("autoplay-chapter-" + chapter);
  const auto report = launch(dir, dataFolder(dir, true), {"--scene", "battle", "--chapter", chapter, "--seed", "3"});
  ASSERT_EQ(report["runs"].size(), 1u);
  const auto& run = report["runs"][0];
  EXPECT_EQ(run["chapter"], GetParam());
  EXPECT_EQ(run["ended"], true) << run.dump();
  EXPECT_TRUE(run["cleared"] != run["died"]) << run.dump();
  EXPECT_GE(run["stageReached"].get<int>(), 2) << "a room cleared at least";
  for (const auto& room : run["rooms"]) {
    const std::string name = room["room"];
    if (name == "StartingStage") continue;
    EXPECT_EQ(name.rfind("Chapter" + chapter + "/", 0), 0u) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(LaterChapters, AutoplayChapter, ::testing::Values(2, 3, 4, 5),
                         [](const auto& info) { return "Chapter" + std::to_string(info.param); });
