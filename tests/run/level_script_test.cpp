// The stage sequencer on the real battle scene, with small rooms of the tests' own at the rooms'
// resource paths: the chain of rooms, the tutorial, the gate, the end of a run and its records, the
// time ramps, the camera and the room triggers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "player/cheese_shield_pivot.h"
#include "player/player_script.h"
#include "player/player_vitals.h"
#include "run/camera_script.h"
#include "run/end_screen_script.h"
#include "run/level_progressor.h"
#include "run/level_script.h"
#include "run/run_world.h"
#include "shell/player_attributes.h"
#include "shell/store_keys.h"

using furrow::Entity;
using furrow::Vec3;

namespace {

// --- small rooms -------------------------------------------------------------------------------------

const char* kFloor =
    R"({"name": "Floor", "layer": 9, "position": [0, -0.5, 10], "components": [{"type": "BoxCollider", "size": [16, 1, 40]}]})";
// The trigger spans z 28.25 to 30.75 (centre 29.5, depth 2.5), beyond the gate's door at z 25, so
// a farmhand has to get past the door to reach it. Tests that place the farmhand in or out of it
// depend on these numbers.
const char* kProgressor =
    R"({"name": "Progressor", "layer": 18, "position": [0, 1, 29.5],
        "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3.5, 2, 2.5]}, {"type": "LevelProgressor"}]})";

// The name is pasted into the JSON as it stands, so it must hold no quotes or backslashes. The
// door is a child named DoorCollider, which the gate tests look up by that path to see whether the
// way is blocked.
std::string gate(const std::string& name) {
  return R"({"name": ")" + name + R"(", "position": [0, 0, 25],
    "components": [{"type": "Animator", "controller": "Animation/Battle/Gate"}],
    "children": [{"name": "DoorCollider", "layer": 8, "components": [{"type": "BoxCollider", "size": [3.5, 2, 0.5]}]}]})";
}

/// A normal, angel or boss room: gate, entry, stage number, progressor, and one "Enemy" when asked.
std::string room(const std::string& name, bool withEnemy = false, bool withGate = true) {
  std::string mapPrefab = R"({"name": "MapPrefab", "children": [)";
  // The comma goes in together with the gate, because the BU entry always follows; without this
  // pairing a gateless room would be invalid JSON.
  if (withGate) mapPrefab += gate("MapSprite") + ",";
  mapPrefab += R"({"name": "BU", "position": [0, 0, -12]},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
     "children": [{"name": "StageText", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "0"}]}]}]})";
  std::string children = mapPrefab + "," + kFloor + "," + kProgressor;
  // The enemy is only a tagged entity with no components: the tag alone is what makes it count as
  // an enemy.
  if (withEnemy) children += R"(, {"name": "Dummy", "tag": "Enemy", "position": [0, 0, 10]})";
  return R"({"name": ")" + name + R"(", "children": [)" + children + "]}";
}

/// A tutorial room: gate and entry at the root, and a hint area around the entry.
std::string tutorialRoom(const std::string& name) {
  // Unlike in room(), the gate and BU sit directly under the root, with no MapPrefab between, so
  // paths such as "MapPrefab/MapSprite" do not apply here. HintZone covers z -3 to 3, and its "go"
  // reference names the Hint entity, which starts switched off.
  return R"({"name": ")" + name + R"(", "children": [)" + gate("MapSprite") +
         R"(, {"name": "BU", "position": [0, 0, -12]}, )" + kFloor + "," + kProgressor +
         R"(, {"name": "HintZone", "layer": 18, "position": [0, 1, 0],
               "components": [{"type": "BoxCollider", "isTrigger": true, "size": [16, 2, 6]},
                              {"type": "TutorialCollider", "go": {"ref": "Hint"}}]},
             {"name": "Hint", "active": false}]})";
}

// The starting room has neither gate nor stage label, so stageText() gives "(none)" for it.
std::string startingRoom() {
  return R"({"name": "Start", "children": [{"name": "MapPrefab", "children": [{"name": "BU", "position": [0, 0, -12]}]}, )" +
         std::string(kFloor) + "," + kProgressor + "]}";
}

/// The sandbox with the starting room, the tutorial and normal/angel/boss rooms for `chapters`.
void writeRooms(const test::AssetSandbox& assets, std::vector<int> chapters, bool enemies = false) {
  assets.write("Stages/StartingStage", startingRoom());
  for (int i = 1; i <= 4; ++i)
    assets.write("Stages/Tutorial" + std::to_string(i), tutorialRoom("Tutorial" + std::to_string(i)));
  // Two normal rooms per chapter are enough for a chain of any length, since the sequencer reuses
  // them. Both carry the name "Normal", so a test can check the kind of room without knowing which
  // of the two was picked. Angel rooms get no enemy even when enemies are asked for.
  for (int c : chapters) {
    const std::string folder = "Stages/Chapter" + std::to_string(c) + "/";
    assets.write(folder + "Level1", room("Normal", enemies));
    assets.write(folder + "Level2", room("Normal", enemies));
    assets.write(folder + "LevelAngel1", room("Angel"));
    assets.write(folder + "LevelBoss1", room("Boss", enemies));
  }
}

/// The farmhand's body, for the room triggers: the real template's when it has one.
void ensureBody(Entity& player) {
  // Each part is added only when it is missing, so a template that brings its own body or collider
  // keeps it and does not end up with two.
  if (!player.getComponent<furrow::RigidBody>()) player.addComponent<furrow::RigidBody>();
  if (!player.getComponent<furrow::Collider>()) player.addComponent<furrow::CapsuleCollider>();
}

// Loads the battle scene once in its constructor and keeps the handles the tests work with.
// Settings that are read while the scene loads, such as LevelScript::startStage or the room files,
// must be in place before a Battle is constructed; fields like angelStage or stage are changed
// afterwards through ls.
class Battle {
 public:
  /// A battle in chapter `chapterEntered` + 1; FirstTime as given (the tutorial plays when 0).
  Battle(const test::AssetSandbox& assets, int chapterEntered, bool firstTimeDone)
      : w(assets.dir()), pa(w.profile(chapterEntered)) {
    // FirstTime has to be in the store before the scene loads, because the choice between the
    // starting room and the first tutorial room is made during loading.
    w.engine.store().setInt(keys::FirstTime, firstTimeDone ? 1 : 0);
    // An EXPECT and not an ASSERT: the fatal form returns from the enclosing function, which
    // GoogleTest does not allow in a constructor.
    EXPECT_TRUE(w.engine.loadSceneNow("battle")) << w.errors();
    w.frames(1);
    ls = LevelScript::ls;
  }

  Entity* player() const { return ls->Player(); }
  PlayerScript* ps() const { return player()->getComponent<PlayerScript>(); }
  // The entity is looked up through its parent's transform, which finds it while it is switched
  // off as well; passGate() relies on that when it waits for the transition to hide.
  furrow::Animator* transition() const {
    return w.engine.find("Canvas")->transform().find("LevelTransition")->getComponent<furrow::Animator>();
  }
  /// Passes the current room's gate: the next room is entered under the transition.
  void passGate() {
    // The old room is remembered because CreateNextStage() only starts the transition; the swap
    // comes some frames later and shows as a change of CurrentStage().
    Entity* before = ls->CurrentStage();
    ls->CreateNextStage();
    // When the gate was the last one, no swap follows. Leaving here avoids waiting in vain, and
    // `entered` keeps the value from the room before.
    if (ls->HasEnded()) return;
    w.framesUntil([&] { return ls->CurrentStage() != before; }, 120);
    // A failure here returns from passGate() only; the calling test goes on with its next line.
    ASSERT_NE(ls->CurrentStage(), before) << "the rooms were not swapped";
    // Read as soon as the swap is seen, before the transition runs out, so that physics has little
    // time to move the farmhand from the entry position.
    entered = player()->transform().position();
    w.framesUntil([&] { return !transition()->entity().activeSelf(); }, 120);
  }
  std::string stageText(Entity& room) const {
    Entity* label = room.transform().find("MapPrefab/Canvas/StageText");
    return label ? label->getComponent<furrow::ui::Text>()->text : "(none)";
  }

  // Must stay declared before `pa`: members are initialised in declaration order, and `pa` is
  // bound to the profile that `w` creates.
  test::RunWorld w;
  PlayerAttributes& pa;
  LevelScript* ls = nullptr;
  /// Where the farmhand was put in the last room entered.
  Vec3 entered{0.f};
};

/// Positions compared to 2 cm: the farmhand's body may have settled a little.
void expectNear(const Vec3& actual, const Vec3& expected, const std::string& what = {}) {
  EXPECT_NEAR(actual.x, expected.x, 0.02f) << what;
  EXPECT_NEAR(actual.y, expected.y, 0.02f) << what;
  EXPECT_NEAR(actual.z, expected.z, 0.02f) << what;
}

// --- the chain of rooms ----------------------------------------------------------------------------

TEST(LevelScriptChain, Chapter3RunsFortyRoomsWithTheAngelAfterListedStagesAndTheBossLast) {
  test::AssetSandbox assets(false);
  writeRooms(assets, {3});
  Battle b(assets, 2, true);
  LevelScript& ls = *b.ls;
  // Set after loading but before the first gate. A 9 here puts the angel room at number 10, that
  // is, after stage 9 has been played.
  ls.angelStage = {9};
  EXPECT_EQ(ls.chapter, 3);
  EXPECT_EQ(ls.maxStage, 40);
  // Only Level1 and Level2 count; the angel and boss rooms are kept in lists of their own.
  EXPECT_EQ(ls.StageList().size(), 2u);
  EXPECT_EQ(ls.CurrentStage()->name(), "Start");
  EXPECT_EQ(ls.CurrentStage()->transform().position(), Vec3(0.f));
  expectNear(b.player()->transform().position(), Vec3(0.f));
  ASSERT_NE(ls.NextStage(), nullptr);
  EXPECT_FALSE(ls.NextStage()->activeSelf());
  EXPECT_EQ(ls.NextStage()->transform().position(), Vec3(20.f, 0.f, 0.f));
  EXPECT_EQ(b.stageText(*ls.NextStage()), "1");
  EXPECT_FALSE(ls.enemiesAlive);

  for (int n = 1; n <= 40; ++n) {
    // Cleared before each gate, so that finding it true afterwards proves that entering this very
    // room set it, not an earlier one.
    CheeseShieldPivot::activateCheeseShield = false;
    b.passGate();
    ASSERT_EQ(ls.stage, n);
    Entity& current = *ls.CurrentStage();
    const std::string expected = n == 10 ? "Angel" : n == 40 ? "Boss" : "Normal";
    EXPECT_EQ(current.name(), expected) << "room " << n;
    EXPECT_TRUE(current.activeSelf());
    // Rooms stand 20 apart along x by their number: room 1 at 20, room 10 at 200, the boss room at
    // 800. The floors are 16 wide, which leaves a gap of 4 between neighbours.
    EXPECT_EQ(current.transform().position(), Vec3(20.f * float(n), 0.f, 0.f)) << "room " << n;
    EXPECT_EQ(b.stageText(current), std::to_string(n));
    expectNear(b.entered, Vec3(20.f * float(n), 1.1f, -1.f), "room " + std::to_string(n));
    EXPECT_TRUE(ls.enemiesAlive);
    EXPECT_TRUE(CheeseShieldPivot::activateCheeseShield);
    ASSERT_NE(ls.NextStage(), nullptr);
    EXPECT_FALSE(ls.NextStage()->activeSelf());
    // A next room is prepared even behind the boss room, at x 820. That is why two rooms, not one,
    // are counted after the loop.
    EXPECT_EQ(ls.NextStage()->transform().position().x, 20.f * float(n + 1));
  }
  // Exactly the two rooms are left: the boss room and the one prepared behind it.
  b.w.frames(1);
  int rooms = 0;
  for (Entity* root : b.w.engine.roots())
    if (root->name() == "Normal" || root->name() == "Angel" || root->name() == "Boss" ||
        root->name() == "Start")
      ++rooms;
  EXPECT_EQ(rooms, 2);

  // Passing the boss room's gate clears the chapter.
  b.ps()->vitals().healthPoints = 100;
  // With stage at maxStage, the same call that brought each earlier room ends the run instead. The
  // farmhand is alive at this point, which makes it a clear and not a death.
  ls.CreateNextStage();
  EXPECT_TRUE(ls.HasEnded());
  EXPECT_EQ(b.w.engine.store().getInt(keys::chapterUnlock(3)), 1);
  // The unlock key takes the chapter number counted from 1, while chapterCleared is indexed from
  // 0, so chapter 3 is entry 2.
  EXPECT_TRUE(b.pa.chapterCleared[2]);
  EXPECT_TRUE(b.pa.cleared);
  b.w.frames(1);
  Entity* screen = b.w.engine.find("Canvas/EndScreen");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->getComponent<furrow::Animator>()->currentState(), "Tally");
}

TEST(LevelScriptChain, ARunStartedInFrontOfARoomSkipsTheRoomsBeforeItAndTheTutorialOnce) {
  test::AssetSandbox assets(false);
  writeRooms(assets, {2});
  // Chapter 2 has 30 rooms: 30 is the boss room itself, 99 is cut down to min(99, 30) = 30 and
  // lands there too, and 12 is an ordinary room in between.
  for (auto [start, expected] : {std::pair{30, "Boss"}, std::pair{99, "Boss"}, std::pair{12, "Normal"}}) {
    // Static, so it outlives a Battle. It is read during the scene load and set back to 0, which
    // keeps one pass of the loop from leaking into the next or into later tests.
    LevelScript::startStage = start;
    Battle b(assets, 1, false);  // even on a first launch: no tutorial
    LevelScript& ls = *b.ls;
    EXPECT_EQ(LevelScript::startStage, 0) << "used once";
    EXPECT_EQ(ls.StartStage(), std::min(start, 30));
    EXPECT_EQ(ls.CurrentStage()->name(), "Start");
    ASSERT_NE(ls.NextStage(), nullptr);
    const int room = std::min(start, 30);
    EXPECT_EQ(ls.NextStage()->name(), expected) << start;
    EXPECT_EQ(b.stageText(*ls.NextStage()), std::to_string(room));
    b.passGate();
    // The first gate takes stage straight from the starting room to the chosen number, with no
    // counting up through the rooms skipped.
    EXPECT_EQ(ls.stage, room);
    EXPECT_EQ(ls.CurrentStage()->name(), expected);
    EXPECT_EQ(b.w.engine.store().getInt(keys::FirstTime, 0), 0) << "nothing stored of it";
  }
}

TEST(LevelScriptChain, TutorialPlaysFourRoomsAndStoresFirstTimeOnEnteringTheThird) {
  test::AssetSandbox assets(false);
  writeRooms(assets, {1});
  Battle b(assets, 0, false);
  LevelScript& ls = *b.ls;
  furrow::KeyValueStore& store = b.w.engine.store();
  EXPECT_EQ(ls.CurrentStage()->name(), "Tutorial1");
  expectNear(b.player()->transform().position(), Vec3(0.f, 1.2f, 0.f));
  EXPECT_EQ(ls.NextStage()->name(), "Tutorial2");
  // Tutorial rooms are laid out towards negative x, away from the chapter's rooms, which go
  // towards positive x.
  EXPECT_EQ(ls.NextStage()->transform().position(), Vec3(-20.f, 0.f, 0.f));
  EXPECT_EQ(ls.TutorialStageNo(), 1);

  struct Step {
    const char* room;
    float x;
    int firstTime;
    int stage;
  };
  // Stage stays 0 through Tutorial3 and becomes 1 on entering Tutorial4, so the last tutorial room
  // takes the place of room 1. The first normal room is therefore stage 2 at x 2 * 20 = 40, and x
  // 20 is never entered. FirstTime turns 1 at Tutorial3: a run broken off before that gets the
  // tutorial again.
  const Step steps[] = {{"Tutorial2", -20.f, 0, 0},
                        {"Tutorial3", -40.f, 1, 0},
                        {"Tutorial4", -60.f, 1, 1},
                        {"Normal", 40.f, 1, 2},
                        {"Normal", 60.f, 1, 3}};
  for (const Step& s : steps) {
    b.passGate();
    EXPECT_EQ(ls.CurrentStage()->name(), s.room);
    EXPECT_EQ(ls.CurrentStage()->transform().position().x, s.x) << s.room;
    expectNear(b.entered, Vec3(s.x, 1.1f, -1.f), s.room);
    EXPECT_EQ(store.getInt(keys::FirstTime), s.firstTime) << s.room;
    EXPECT_EQ(ls.stage, s.stage) << s.room;
  }
}

TEST(LevelScriptChain, TransitionCoversTheScreenSwapsMidWayAndHidesAtTheEnd) {
  test::AssetSandbox assets(false);
  writeRooms(assets, {1});
  Battle b(assets, 0, true);
  LevelScript& ls = *b.ls;
  Entity* start = ls.CurrentStage();
  Entity* player = b.player();
  // The progressor is a trigger, so the farmhand needs a body and a collider for the contact to be
  // noticed.
  ensureBody(*player);
  b.w.frames(2);

  // The farmhand walks into the progressor beyond the way out.
  player->transform().setPosition(Vec3(0.f, 1.f, 29.5f));
  b.w.framesUntil([&] { return b.transition()->entity().activeSelf(); }, 10);
  furrow::Animator* anim = b.transition();
  ASSERT_TRUE(anim->entity().activeSelf());
  EXPECT_FALSE(b.ps()->vitals().canLevelUp);
  // The stage number goes up when the transition starts, while the old room is still the current
  // one; code reading both during the transition sees them differ.
  EXPECT_EQ(ls.stage, 1);
  b.w.frames(5);
  EXPECT_EQ(anim->currentState(), "Transition");
  EXPECT_EQ(ls.CurrentStage(), start) << "the rooms are swapped only under the covered screen";
  // Walking about in the trigger does not ask again.
  player->transform().setPosition(Vec3(0.f, 1.f, 29.f));
  // The move to z 29 stays within the trigger's 28.25 to 30.75. A second request would raise stage
  // to 2, which the last check of this test would catch. The swap must take at least 8 further
  // frames, on top of those already run.
  const int swapFrames = b.w.framesUntil([&] { return ls.CurrentStage() != start; }, 60);
  EXPECT_GE(swapFrames, 8);
  EXPECT_EQ(ls.CurrentStage()->transform().position().x, 20.f);
  b.w.framesUntil([&] { return !anim->entity().activeSelf(); }, 60);
  EXPECT_FALSE(anim->entity().activeSelf());
  EXPECT_TRUE(b.ps()->vitals().canLevelUp);
  EXPECT_EQ(ls.stage, 1);
}

TEST(LevelScriptChain, WithoutAProfileChapterOneIsPlayedAndFirstTimeComesFromTheStore) {
  test::AssetSandbox assets(false);
  writeRooms(assets, {1});
  for (int firstTime : {0, 1}) {
    // Built directly and without calling profile(), which leaves PlayerAttributes::pa null; Battle
    // cannot be used here because it always makes a profile.
    test::RunWorld w(assets.dir());
    w.engine.store().setInt(keys::FirstTime, firstTime);
    ASSERT_EQ(PlayerAttributes::pa, nullptr);
    ASSERT_TRUE(w.engine.loadSceneNow("battle")) << w.errors();
    w.frames(1);
    ASSERT_NE(LevelScript::ls, nullptr);
    EXPECT_EQ(LevelScript::ls->chapter, 1);
    EXPECT_EQ(LevelScript::ls->maxStage, 30);
    EXPECT_EQ(LevelScript::ls->CurrentStage()->name(), firstTime ? "Start" : "Tutorial1");
  }
}

// --- the gate ----------------------------------------------------------------------------------------

TEST(LevelScriptGate, EnemyCheckOpensTheGateOnlyWhenNoEnemyIsLeft) {
  test::AssetSandbox assets(false);
  writeRooms(assets, {1}, true);
  Battle b(assets, 0, true);
  LevelScript& ls = *b.ls;
  b.passGate();
  Entity& current = *ls.CurrentStage();
  Entity* gate = current.transform().find("MapPrefab/MapSprite");
  Entity* door = gate->transform().find("DoorCollider");
  Entity* enemy = current.transform().find("Dummy");
  ASSERT_TRUE(ls.enemiesAlive);

  // The dummy still carries its tag, so this check must change nothing. The frame that follows
  // gives the animator the chance to leave "Closed" if the gate had been opened wrongly.
  ls.EnemyCheck();
  b.w.frames(1);
  EXPECT_TRUE(ls.enemiesAlive);
  EXPECT_TRUE(door->activeSelf());
  EXPECT_EQ(gate->getComponent<furrow::Animator>()->currentState(), "Closed");

  // Only the tag changes; the entity itself stays in the room. The gate opening now shows that
  // enemies are counted by tag and not by their presence.
  enemy->setTag("Untagged");  // a dying enemy has lost its tag when it reports
  ls.EnemyCheck();
  b.w.frames(1);
  EXPECT_FALSE(ls.enemiesAlive);
  EXPECT_FALSE(door->activeSelf());
  EXPECT_EQ(gate->getComponent<furrow::Animator>()->currentState(), "Opening");
  // The prepared room's gate stays shut.
  Entity* nextDoor = ls.NextStage()->transform().find("MapPrefab/MapSprite/DoorCollider");
  EXPECT_TRUE(nextDoor->activeSelf());
}

// --- the end of a run ------------------------------------------------------------------------------

TEST(LevelScriptEnd, RecordsTheHighScoreAndTheChapterAsTheRunEnds) {
  // One way for a run to end, with what must be on screen and in the store afterwards. For the
  // stored values -1 means that the key must be absent, which is different from a stored 0.
  struct Case {
    const char* what;
    int chapterEntered;
    int highscore;
    int stage;
    bool clearedBefore;
    bool alive;    // the chapter's last gate was passed
    bool revived;  // died after the revive
    const char* screenState;
    int storedHighscore;  // -1: not stored
    const char* progressKey;
    int storedProgress;  // -1: not stored
    int storedUnlock;    // -1: not stored
  };
  // The high score and progress are written only when the stage beats the old score in a chapter
  // not yet cleared: 12 against 10 stores 12, while 8 against 10, or 12 in a cleared chapter,
  // stores nothing. A first clear stores progress 30 and the unlock, and puts the high score back
  // to 0. A second clear stores nothing.
  const Case cases[] = {
      {"death above the high score", 1, 10, 12, false, false, false, "Offer", 12, "CuttingTiesProgress", 12,
       -1},
      {"death below the high score", 1, 10, 8, false, false, false, "Offer", -1, "CuttingTiesProgress", -1,
       -1},
      {"death in a cleared chapter", 1, 10, 12, true, false, false, "Offer", -1, "CuttingTiesProgress", -1,
       -1},
      {"death after the revive", 0, 3, 7, false, false, true, "Tally", 7, "ScouredGreensProgress", 7, -1},
      {"first clear", 0, 25, 30, false, true, false, "Tally", 0, "ScouredGreensProgress", 30, 1},
      {"second clear", 4, 3, 50, true, true, false, "Tally", -1, "VavuRezazevProgress", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::AssetSandbox assets(true);
    Battle b(assets, c.chapterEntered, true);
    LevelScript& ls = *b.ls;
    furrow::KeyValueStore& store = b.w.engine.store();
    // The profile is overwritten after the scene has loaded and before the run ends, so the
    // recording code works from the values of the case.
    b.pa.highscore = c.highscore;
    b.pa.chapterCleared[std::size_t(c.chapterEntered)] = c.clearedBefore;
    ls.stage = c.stage;
    b.ps()->vitals().healthPoints = c.alive ? 80 : 0;
    b.ps()->vitals().revived = c.revived;
    if (c.alive) {
      // A clear is reached through the last gate, so stage is set to the chapter's own limit and
      // CreateNextStage() does the ending; a death goes to EndLevel() directly.
      ls.stage = ls.maxStage;
      ls.CreateNextStage();
    } else {
      ls.EndLevel();
    }
    ASSERT_TRUE(ls.HasEnded());
    b.w.frames(1);
    Entity* screen = b.w.engine.find("Canvas/EndScreen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getComponent<furrow::Animator>()->currentState(), c.screenState);
    EXPECT_FALSE(screen->getComponent<furrow::Animator>()->getBool("revived"));

    // The key is tested first because a missing one must come out as -1 and not as whatever
    // getInt() falls back to.
    EXPECT_EQ(store.hasKey(keys::Highscore) ? store.getInt(keys::Highscore) : -1, c.storedHighscore);
    EXPECT_EQ(store.hasKey(c.progressKey) ? store.getInt(c.progressKey) : -1, c.storedProgress);
    const std::string unlock = keys::chapterUnlock(c.chapterEntered + 1);
    EXPECT_EQ(store.hasKey(unlock) ? store.getInt(unlock) : -1, c.storedUnlock);
    // The profile in memory must agree with the store: it takes the stored value when one was
    // written, including the 0 of a first clear, and otherwise keeps the old score.
    EXPECT_EQ(b.pa.highscore, c.storedHighscore >= 0 ? c.storedHighscore : c.highscore);
    // True for the first clear only; clearing the chapter again leaves the flag down.
    EXPECT_EQ(b.pa.cleared, c.storedUnlock == 1);
  }
}

TEST(LevelScriptEnd, AReviveTakesTheRunOnAndTheSecondEndLeadsBackToTheMenu) {
  test::AssetSandbox assets(false);
  writeRooms(assets, {1});
  Battle b(assets, 0, true);
  LevelScript* ls = b.ls;
  b.ps()->vitals().healthPoints = 0;
  ls->EndLevel();
  // Thirty frames are twice the 15 that the ramp down to time scale 0 needs.
  b.w.frames(30);
  EXPECT_EQ(b.w.engine.time().timeScale(), 0.f);
  Entity* screen = b.w.engine.find("Canvas/EndScreen");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->getComponent<furrow::Animator>()->currentState(), "Offer");

  // The offer is paid from the profile's crystals, so they are put there before CrystalsUsed() is
  // called.
  b.pa.crystals = 30;
  screen->getComponent<EndScreenScript>()->CrystalsUsed();
  b.w.frames(30);
  // A revive undoes the ended state, which lets EndLevel() run a second time further down.
  EXPECT_FALSE(ls->HasEnded());
  EXPECT_EQ(b.w.engine.time().timeScale(), 1.f);
  EXPECT_EQ(b.ps()->vitals().healthPoints, b.ps()->vitals().healthMax);
  EXPECT_EQ(b.w.engine.find("Canvas/EndScreen"), nullptr);

  // The second fall offers no revive: the tally, the loot, and the way back to the farm.
  b.ps()->vitals().healthPoints = 0;
  ls->EndLevel();
  b.w.frames(2);
  screen = b.w.engine.find("Canvas/EndScreen");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->getComponent<furrow::Animator>()->currentState(), "Tally");
  EndScreenScript* end = screen->getComponent<EndScreenScript>();
  // Allows up to 270 frames, six seconds at 45 frames a second, for the loot to be shown; the way
  // back is looked for only after that.
  b.w.framesUntil([&] { return end->LootDone(); }, 45 * 6);
  ASSERT_TRUE(end->LootDone());
  b.w.frames(2);
  Entity* back = screen->transform().find("MenuButton");
  ASSERT_TRUE(back && back->activeInHierarchy());
  back->getComponent<furrow::ui::Button>()->press();
  b.w.frames(3);
  EXPECT_EQ(b.w.engine.currentSceneName(), "menu");
  // The run ended with time slowed down; the menu must not inherit that, or whatever runs on
  // scaled time there would stand still.
  EXPECT_EQ(b.w.engine.time().timeScale(), 1.f);
}

TEST(LevelScriptEnd, TimeRampsReachTheirEndsInAThirdOfASecondOfRealTime) {
  test::AssetSandbox assets(true);
  Battle b(assets, 0, true);
  furrow::Time& time = b.w.engine.time();
  ASSERT_EQ(time.timeScale(), 1.f);
  b.ls->RunSlowDownTime();
  // The scale changes by 3 per second of real time, so one frame of 1/45 s takes off 3/45, about
  // 0.067, and leaves 0.933. Fifteen such steps reach 0.
  EXPECT_NEAR(time.timeScale(), 1.f - 3.f / 45.f, 1e-4f);  // the first step is taken at once
  std::vector<float> seen;
  const int down = b.w.framesUntil(
      [&] {
        seen.push_back(time.timeScale());
        return time.timeScale() == 0.f;
      },
      60);
  EXPECT_LE(down, 15);  // 15 frames of 1/45 s: a third of a second
  EXPECT_GE(down, 13);
  // Sorted when read backwards means that the scale never rose on its way down.
  EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend()));
  // Real time goes on at time scale 0: the way back up takes as long.
  b.ls->RunSpeedUpTime();
  const int up = b.w.framesUntil([&] { return time.timeScale() == 1.f; }, 60);
  EXPECT_LE(up, 15);
  EXPECT_GE(up, 13);
  // A few frames more show that the ramp stops at 1 and does not overshoot.
  b.w.frames(3);
  EXPECT_EQ(time.timeScale(), 1.f);
}

// --- the camera and the hint areas ---------------------------------------------------------------------

TEST(LevelScriptCamera, FollowsAlongZOnlyAndMovesToTheRoomAtTransitions) {
  test::AssetSandbox assets(false);
  writeRooms(assets, {1});
  Battle b(assets, 0, true);
  Entity* camera = b.w.engine.findWithTag("MainCamera");
  auto* cs = camera->getComponent<CameraScript>();
  ASSERT_NE(cs, nullptr);
  b.w.frames(2);
  const Vec3 start = camera->transform().position();
  // The distance kept along z between camera and farmhand; it is measured here so that the test
  // does not depend on the scene's own numbers.
  const float origZ = start.z - b.player()->transform().position().z;

  b.player()->transform().setPosition(Vec3(6.f, 0.f, 9.f));  // sideways and forwards in the room
  b.w.frames(3);
  const Vec3 moved = camera->transform().position();
  EXPECT_EQ(moved.x, 0.f);
  EXPECT_EQ(moved.y, start.y);
  EXPECT_NEAR(moved.z - b.player()->transform().position().z, origZ, 0.2f);

  b.passGate();
  b.w.frames(3);
  // Sideways the camera takes its x from the room, not from the farmhand: it stayed at 0 when he
  // stood at x 6, and moves to 20 with room 1.
  EXPECT_EQ(cs->mapX, 20.f);
  EXPECT_EQ(camera->transform().position().x, 20.f);
  EXPECT_EQ(camera->transform().position().y, start.y);
}

TEST(LevelScriptHints, TutorialHintShowsWhileTheFarmhandStandsInItsArea) {
  test::AssetSandbox assets(false);
  writeRooms(assets, {1});
  Battle b(assets, 0, false);
  Entity* player = b.player();
  ensureBody(*player);
  Entity* hint = b.ls->CurrentStage()->transform().find("Hint");
  // The farmhand starts near z 0, inside the hint area, so the hint has to come on without his
  // moving.
  b.w.frames(3);
  EXPECT_TRUE(hint->activeSelf());
  // z 15 lies well outside the area, which ends at z 3, yet still on the floor, which reaches to z
  // 30.
  player->transform().setPosition(Vec3(0.f, 1.f, 15.f));
  b.w.frames(3);
  EXPECT_FALSE(hint->activeSelf());
  player->transform().setPosition(Vec3(0.f, 1.f, 0.f));
  b.w.frames(3);
  EXPECT_TRUE(hint->activeSelf());
}

// --- content errors --------------------------------------------------------------------------------------

TEST(LevelScriptErrors, AChapterWithoutRoomsIsReportedAtStartAndEndsTheRunInsteadOfFailing) {
  test::AssetSandbox assets(false);
  writeRooms(assets, {1});
  Battle b(assets, 5, true);  // chapter 6: no such rooms
  EXPECT_EQ(b.ls->maxStage, 30) << "a chapter outside 1 to 5 keeps the template's maxStage";
  const std::string& errors = b.w.errors();
  EXPECT_NE(errors.find("chapter 6 has no room at 'Stages/Chapter6/Level1'"), std::string::npos) << errors;
  EXPECT_NE(errors.find("chapter 6 has no boss room"), std::string::npos) << errors;
  EXPECT_NE(errors.find("lists angel stages but has no angel room"), std::string::npos) << errors;
  EXPECT_EQ(b.ls->NextStage(), nullptr);
  // With no next room prepared, passing the gate ends the run. The frames after it leave time for
  // a transition, and the current room must survive them.
  b.ls->CreateNextStage();
  b.w.frames(60);
  EXPECT_TRUE(b.ls->HasEnded());
  EXPECT_NE(b.ls->CurrentStage(), nullptr) << "the room being played stays";
}

TEST(LevelScriptErrors, ARoomWithoutItsGateIsReported) {
  test::AssetSandbox assets(false);
  writeRooms(assets, {1});
  // Replaces the Level2 that writeRooms() has just written. The missing gate is reported, but the
  // room stays in the list, as the count of 2 shows.
  assets.write("Stages/Chapter1/Level2", room("Gateless", false, false));
  Battle b(assets, 0, true);
  EXPECT_NE(b.w.errors().find("the room 'Stages/Chapter1/Level2' has no gate 'MapPrefab/MapSprite'"),
            std::string::npos)
      << b.w.errors();
  EXPECT_EQ(b.ls->StageList().size(), 2u);
}

TEST(LevelScriptErrors, NumberingStopsAtTheFirstMissingRoom) {
  test::AssetSandbox assets(false);
  writeRooms(assets, {1});
  assets.write("Stages/Chapter1/Level4", room("Unreachable"));  // Level3 is missing
  Battle b(assets, 0, true);
  // The search goes Level1, Level2 and stops at the missing Level3, so Level4 is not found
  // although its file exists. No error is raised for it, because a missing number is simply how
  // the list ends.
  EXPECT_EQ(b.ls->StageList().size(), 2u);
  EXPECT_EQ(b.ls->BossList().size(), 1u);
  EXPECT_EQ(b.ls->AngelList().size(), 1u);
  EXPECT_EQ(b.w.errors().find("LevelScript"), std::string::npos) << b.w.errors();
}

}  // namespace
