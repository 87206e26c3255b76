/*
 * Runs a chapter as a chain of rooms, keeping the room being played and the next one, which is
 * made early and stays inactive. onCreate makes the player and loads the chapter's room templates;
 * onStart then begins the tutorial or the level proper. EnemyCheck opens the gate of a cleared
 * room, CreateNextStage advances the stage, and LevelTransition swaps the rooms and prepares
 * another. After the last stage, or when no room is ready, EndLevel records the result, shows the
 * end screen and stops the clock. currentStage and currentDoor, like nextStage and nextDoor, must
 * change together.
 */
#include "run/level_script.h"

#include <algorithm>
#include <utility>
#include <filesystem>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_surface.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/text.h"
#include "player/cheese_shield_pivot.h"
#include "player/player_abilities.h"
#include "player/player_script.h"
#include "player/player_vitals.h"
#include "run/camera_script.h"
#include "shell/audio_manager.h"
#include "shell/player_attributes.h"
#include "shell/store_keys.h"

using furrow::Entity;
using furrow::Template;
using furrow::Vec3;

namespace {

// Rooms stand 20 units apart along x. The chapter's prepared rooms go to the positive side, number
// n at x = 20 * n, and the tutorial's to the negative side, so the two rows never overlap.
constexpr float kRoomSpacing = 20.f;
const Vec3 kTutorialStartOffset(0.f, 1.2f, 12.f);
const Vec3 kEntryOffset(0.f, 1.1f, 11.f);

void setStageText(Entity& room, int number) {
  Entity* label = room.transform().find("MapPrefab/Canvas/StageText");
  if (!label) return;
  if (auto* text = label->getComponent<furrow::ui::Text>()) text->setText(std::to_string(number));
}

PlayerScript* playerScriptOf(const furrow::EntityRef& player) {
  return player ? player->getComponent<PlayerScript>() : nullptr;
}

}  // namespace

// Outside chapters 1 to 5 the length is 0, which onStart takes as a sign to keep the maxStage it
// has.
int LevelScript::ChapterLength(int chapter) {
  static constexpr int kLengths[] = {30, 30, 40, 40, 50};
  return chapter >= 1 && chapter <= 5 ? kLengths[chapter - 1] : 0;
}

// The keys stand in chapter order, in step with kLengths above: RecordRunEnd stores a chapter's
// length or stage under the key at the same position.
std::string LevelScript::ChapterProgressKey(int chapter) {
  static const char* const kKeys[] = {"ScouredGreensProgress", "CuttingTiesProgress",
                                      "TemporaryRespiteProgress", "GraciousNeighbourProgress",
                                      "VavuRezazevProgress"};
  return chapter >= 1 && chapter <= 5 ? kKeys[chapter - 1] : "";
}

std::string LevelScript::StageFolder(const std::string& kind) const {
  return "Stages/Chapter" + std::to_string(chapter) + "/" + kind;
}

// A run started further on counts as past the tutorial whatever the store says. Otherwise the
// answer changes during play, when LevelTransition sets the stored flag.
bool LevelScript::FirstTimeDone() {
  return skipToStage > 0 || engine().store().getInt(keys::FirstTime, 0) == 1;
}

// ---------------------------------------------------------------------------------------------------
// Loading

void LevelScript::LoadStages(const std::string& stageFolder, std::vector<const Template*>& list) {
  // Numbers must run from 1 without a gap: with files 1, 2 and 4, the search stops at 3 and room 4
  // is never offered. Rooms are appended, so the caller clears the list first.
  furrow::TemplateLibrary& library = engine().templates();
  for (int k = 1;; ++k) {
    const std::string path = stageFolder + std::to_string(k);
    // The first number without a file ends the list; asking the library for it would log a miss.
    if (!std::filesystem::exists(library.assetDir() / (path + ".json"))) break;
    const Template* room = library.get(path);
    if (!room) {
      // A room that exists but does not load is a content error, not the end of the list.
      engine().log().error("LevelScript: the room '" + path + "' does not load; it is left out");
      continue;
    }
    list.push_back(room);
  }
}

// Only reports; no room is taken off a list and the run still starts. An empty angel list is an
// error only when some stage asks for an angel room.
void LevelScript::CheckRoomLists() {
  furrow::Log& log = engine().log();
  const std::string where = "LevelScript: chapter " + std::to_string(chapter) + " ";
  if (stageList.empty()) log.error(where + "has no room at '" + StageFolder("Level") + "1'");
  if (bossList.empty()) log.error(where + "has no boss room at '" + StageFolder("LevelBoss") + "1'");
  if (angelList.empty() && !angelStage.empty())
    log.error(where + "lists angel stages but has no angel room at '" + StageFolder("LevelAngel") + "1'");
  for (const auto* list : {&stageList, &bossList, &angelList})
    for (const Template* room : *list) {
      if (!room->root().transform().find("MapPrefab/MapSprite"))
        log.error("LevelScript: the room '" + room->path() + "' has no gate 'MapPrefab/MapSprite'");
      // The marker may sit in either of two places, the same two that EntryMarker searches.
      if (!room->root().transform().find("MapPrefab/BU") && !room->root().transform().find("BU"))
        log.error("LevelScript: the room '" + room->path() + "' has no entry marker 'MapPrefab/BU'");
    }
}

// ---------------------------------------------------------------------------------------------------
// Start

void LevelScript::onCreate() {
  ls = this;
  BattleRun::current = this;
  // Without a prefab `player` stays null, and the code that moves or reads the player tests for
  // that.
  if (playerPrefab)
    player = engine().instantiate(*playerPrefab.resolved, Vec3(0.f), furrow::identityRotation());
  // chapterEntered counts from 0 and chapter from 1. It must be known before the lists are loaded,
  // because the folder names contain it.
  chapter = PlayerAttributes::pa ? PlayerAttributes::pa->chapterEntered + 1 : 1;
  stageList.clear();
  bossList.clear();
  angelList.clear();
  LoadStages(StageFolder("Level"), stageList);
  LoadStages(StageFolder("LevelBoss"), bossList);
  LoadStages(StageFolder("LevelAngel"), angelList);
}

void LevelScript::onStart() {
  // The chapter's length first: the farmhand's experience per coin is computed from it when it starts.
  if (int length = ChapterLength(chapter); length > 0) maxStage = length;
  // Taking the value resets startStage to 0, so a requested start serves one run. The cap needs
  // maxStage from the line above: a request for 45 in a chapter of 30 becomes 30. FirstTimeDone
  // below depends on the result.
  if (startStage > 0) skipToStage = std::min(std::exchange(startStage, 0), maxStage);
  CheckRoomLists();
  if (!startingStage && !tutorialStage)
    engine().log().warning("LevelScript: no starting or tutorial room is set; no room is made");
  else if (FirstTimeDone())
    BeginLevel();
  else
    BeginTutorial();
  if (Entity* camera = engine().findWithTag("MainCamera")) cs = camera->getComponent<CameraScript>();
  if (!cs) engine().log().warning("LevelScript: no CameraScript on the main camera");
  if (Entity* canvas = engine().find("Canvas"))
    if (Entity* transition = canvas->transform().find("LevelTransition"))
      levelTransitionAnimator = transition->getComponent<furrow::Animator>();
  if (!levelTransitionAnimator)
    engine().log().warning("LevelScript: no Animator at 'Canvas/LevelTransition'; rooms change at once");
}

// Puts up the starting room at the origin and the first numbered room, inactive, beside it.
// Starting at stage 30 of 30, for example, sets stage to 29, so RoomAfter picks a boss room, which
// is numbered 30 and placed at x = 600.
void LevelScript::BeginLevel() {
  furrow::Engine& e = engine();
  if (startingStage)
    currentStage = e.instantiate(*startingStage.resolved, Vec3(0.f), furrow::identityRotation());
  // The starting room's gate is not looked up here; currentDoor is filled from nextDoor at the
  // first transition.
  currentDoor = nullptr;
  // A run started further on stands in the starting room in front of that room, numbered as it is.
  if (skipToStage > 1) stage = skipToStage - 1;
  if (const Template* room = skipToStage > 1 ? RoomAfter(stage) : PickRoom(stageList, StageFolder("Level"))) {
    nextStage = CreateRoom(*room, Vec3(kRoomSpacing * float(stage + 1), 0.f, 0.f), "MapPrefab/MapSprite", nextDoor);
    setStageText(*nextStage, stage + 1);
    nextStage->setActive(false);
  }
}

// Only the first two tutorial rooms are needed to begin; LevelTransition makes the third and
// fourth when their turn comes.
void LevelScript::BeginTutorial() {
  if (!tutorialStage || !tutorialStage2) {
    engine().log().error("LevelScript: the tutorial rooms are not set");
    return;
  }
  currentStage = CreateRoom(*tutorialStage.resolved, Vec3(0.f), "MapSprite", currentDoor);
  MovePlayerInto(*currentStage, kTutorialStartOffset);
  nextStage = CreateRoom(*tutorialStage2.resolved, Vec3(-kRoomSpacing, 0.f, 0.f), "MapSprite", nextDoor);
  nextStage->setActive(false);
  tutorialStageNo = 1;
}

// Picks the room numbered s + 1. angelStage therefore lists the stage before an angel room, and it
// wins over the boss. With maxStage 30 and no angel stage near, s = 28 gives a common room and s =
// 29 the boss.
const Template* LevelScript::RoomAfter(int s) {
  const bool angel = std::find(angelStage.begin(), angelStage.end(), s) != angelStage.end();
  return angel              ? PickRoom(angelList, StageFolder("LevelAngel"))
         : s < maxStage - 1 ? PickRoom(stageList, StageFolder("Level"))
                            : PickRoom(bossList, StageFolder("LevelBoss"));
}

// Null when the list is empty, so callers must test it. Draws do not remember earlier ones, so the
// same room can follow itself.
const Template* LevelScript::PickRoom(const std::vector<const Template*>& list, const std::string& folder) {
  if (list.empty()) {
    engine().log().error("LevelScript: no room to prepare from '" + folder + "'");
    return nullptr;
  }
  return list[std::size_t(engine().random().range(0, int(list.size())))];
}

// Overwrites `door` even when no gate is found: it is then null, and EnemyCheck reports that there
// is nothing to open. The gate path is a parameter because tutorial rooms hold the gate at
// 'MapSprite' and the others under 'MapPrefab'.
Entity* LevelScript::CreateRoom(const Template& room, const Vec3& position, std::string_view gatePath,
                                furrow::EntityRef& door) {
  Entity* copy = engine().instantiate(room, position, furrow::identityRotation());
  Entity* gate = copy->transform().find(gatePath);
  if (!gate)
    engine().log().error("LevelScript: the room '" + room.path() + "' has no gate '" + std::string(gatePath) +
                         "'");
  door = gate;
  return copy;
}

Entity* LevelScript::EntryMarker(Entity& room) const {
  if (Entity* bu = room.transform().find("MapPrefab/BU")) return bu;
  return room.transform().find("BU");
}

// The offset counts from the room's entry marker or, without one, from the room's own position, so
// the room has to be in place before this is called.
void LevelScript::MovePlayerInto(Entity& room, const Vec3& offset) {
  if (!player) return;
  Entity* bu = EntryMarker(room);
  const Vec3 base = bu ? bu->transform().position() : room.transform().position();
  player->transform().setPosition(base + offset);
}

// ---------------------------------------------------------------------------------------------------
// Rooms

void LevelScript::CreateNextStage() {
  // `stage` is still the room being left. With maxStage 30, leaving 29 leads into room 30, and
  // leaving 30 falls through to the end of the chapter.
  if (stage < maxStage) {
    // Counted before the swap, because LevelTransition places and numbers the next room from the
    // new value. Tutorial rooms do not count, so stage stays put until the tutorial's flag is
    // stored.
    if (FirstTimeDone()) ++stage;
    if (!levelTransitionAnimator) {
      // Without the transition screen the rooms are swapped at once.
      LevelTransition();
      // LevelProgressor switched level-ups off when the farmhand stepped into the trigger; with no
      // transition to wait for, they are allowed again here.
      if (PlayerScript* ps = playerScriptOf(player)) ps->vitals().canLevelUp = true;
      return;
    }
    // With a transition screen this only starts its animation; the rooms are not swapped on this
    // path.
    levelTransitionAnimator->entity().setActive(true);
    levelTransitionAnimator->setTrigger("transition");
    return;
  }
  PlayerAttributes* pa = PlayerAttributes::pa;
  if (pa && chapter >= 1 && chapter <= PlayerAttributes::kChapters && !pa->chapterCleared[chapter - 1]) {
    // The profile counts the chapter as cleared from here on, so firstClear has to carry to
    // RecordRunEnd that it happened in this run.
    pa->MarkChapterCleared(chapter);
    firstClear = true;
  }
  EndLevel();
}

void LevelScript::LevelTransition() {
  furrow::Engine& e = engine();
  CheeseShieldPivot::activateCheeseShield = true;
  if (!nextStage) {
    // The room to enter could not be made (its list was empty): the run cannot go on.
    e.log().error("LevelScript: there is no prepared room to enter; the run ends");
    EndLevel();
    return;
  }
  // Read once, before the flag is stored further down, so one transition keeps to one branch
  // throughout.
  const bool tutorial = !FirstTimeDone();
  Vec3 p;
  // BeginTutorial leaves the number at 1 with rooms at x = 0 and -20. The first transition makes
  // it 2 and prepares the third room at -40; the second makes it 3 and prepares the fourth at -60.
  if (tutorial) {
    ++tutorialStageNo;
    p = Vec3(-kRoomSpacing * float(tutorialStageNo), 0.f, 0.f);
  } else {
    // The room prepared here is the one after `stage`: entering stage 4 places room 5 at x = 100,
    // the same rule as in BeginLevel.
    p = Vec3(kRoomSpacing * float(stage) + kRoomSpacing, 0.f, 0.f);
  }
  enemiesAlive = true;
  // The old room goes before the prepared one is switched on, and the references then move up one
  // place. nextStage and nextDoor are emptied so that a failure to make another room shows as null
  // at the next transition.
  if (currentStage) e.destroy(currentStage.get());
  nextStage->setActive(true);
  currentStage = nextStage;
  nextStage = nullptr;
  currentDoor = nextDoor;
  nextDoor = nullptr;

  if (tutorial) {
    const furrow::TemplateRef& next = tutorialStageNo == 2 ? tutorialStage3 : tutorialStage4;
    // Stored on entering the third tutorial room. The next transition, into the fourth, therefore
    // counts as stage 1 and already prepares a room of the chapter.
    if (tutorialStageNo != 2) e.store().setInt(keys::FirstTime, 1);
    if (next) {
      nextStage = CreateRoom(*next.resolved, p, "MapSprite", nextDoor);
      nextStage->setActive(false);
    }
    MovePlayerInto(*currentStage, kEntryOffset);
  } else {
    // When no room can be picked nextStage stays null, and the next transition ends the run.
    if (const Template* room = RoomAfter(stage)) {
      nextStage = CreateRoom(*room, p, "MapPrefab/MapSprite", nextDoor);
      setStageText(*nextStage, stage + 1);
      nextStage->setActive(false);
    }
    MovePlayerInto(*currentStage, kEntryOffset);
    if (PlayerScript* ps = playerScriptOf(player)) {
      // Read after MovePlayerInto, so the pets land at the farmhand's new place. Each keeps its
      // own height; only x and z are taken over.
      const Vec3 at = player->transform().position();
      for (const furrow::EntityRef& pet : {ps->abilities().pet1, ps->abilities().pet2})
        if (pet) pet->transform().setPosition(Vec3(at.x, pet->transform().position().y, at.z));
    }
  }
  // Comes after the move, so the camera takes the axis of the room just entered and not of the one
  // left.
  if (cs && player) cs->mapX = player->transform().position().x;
}

void LevelScript::EnemyCheck() {
  // As long as one entity tagged Enemy is found, the gate stays shut and enemiesAlive stays true.
  if (engine().findWithTag("Enemy")) return;
  if (AudioManager::instance) AudioManager::instance->Play("GateOpen", "SFX");
  if (currentDoor) {
    if (auto* anim = currentDoor->getComponent<furrow::Animator>()) anim->setTrigger("open");
    if (Entity* collider = currentDoor->transform().find("DoorCollider")) collider->setActive(false);
    // The room's walkable mesh was built with the gate shut: build it again with the way out open, so
    // that whatever walks by the mesh (pets, the built-in player) finds the way through the gate.
    if (currentStage)
      if (auto* nav = currentStage->getComponent<furrow::NavSurface>(); nav && nav->isActiveAndEnabled())
        nav->build();
  } else {
    engine().log().warning("LevelScript: the room has no gate to open");
  }
  enemiesAlive = false;
}

// ---------------------------------------------------------------------------------------------------
// The end of a run

void LevelScript::RecordRunEnd() {
  // chapterCleared and the progress keys are indexed by chapter, so a chapter outside the range
  // leaves here before either is touched.
  PlayerAttributes* pa = PlayerAttributes::pa;
  if (!pa || chapter < 1 || chapter > PlayerAttributes::kChapters) return;
  furrow::KeyValueStore& store = engine().store();
  if (firstClear) {
    // The first clear fills the chapter's achievement and starts the next chapter's best at 0.
    firstClear = false;
    pa->SetHighscore(0);
    store.setInt(ChapterProgressKey(chapter), ChapterLength(chapter));
    return;
  }
  // The best only ever rises, and only until the chapter is cleared: with a best of 12, ending at
  // stage 9 changes nothing, while ending at 15 stores 15 in both the profile and the chapter's
  // progress.
  if (pa->highscore < stage && !pa->chapterCleared[chapter - 1]) {
    pa->SetHighscore(stage);
    store.setInt(ChapterProgressKey(chapter), stage);
  }
}

// Chooses between two screens. A farmhand who is alive, or has used the revive, gets "show"; a
// first death gets "lose". Records and the slowing of time do not depend on the screen, so they
// happen even when the prefab or its animator is missing.
void LevelScript::EndLevel() {
  furrow::Engine& e = engine();
  ended = true;
  furrow::Animator* screen = nullptr;
  if (endLevelPrefab) {
    Entity* canvas = e.find("Canvas");
    if (!canvas) e.log().error("LevelScript: no 'Canvas' for the end-of-run screen");
    if (Entity* copy = e.instantiate(*endLevelPrefab.resolved, canvas))
      screen = copy->getComponent<furrow::Animator>();
  }
  PlayerScript* ps = playerScriptOf(player);
  const bool alive = ps && ps->vitals().healthPoints > 0;
  const bool revived = ps && ps->vitals().revived;
  // Replaying a cleared chapter to its end without a revive records nothing. A run that dies,
  // revives and dies again is recorded at both deaths, the second counting only if the stage went
  // beyond the best.
  if (alive || revived) {
    // A first clear and a death after the revive both count for the chapter's records.
    if (firstClear || revived) RecordRunEnd();
    if (screen) screen->setTrigger("show");
  } else {
    RecordRunEnd();
    if (screen) {
      screen->setBool("revived", false);
      screen->setTrigger("lose");
    }
  }
  startRoutine(SlowDownTime());
}

furrow::Routine LevelScript::SlowDownTime() {
  furrow::Time& time = engine().time();
  float t = 1.f;
  for (;;) {
    // Steps by unscaled time, because scaled time would shrink along with the scale and never
    // bring it to 0. At 3 per second the stop takes a third of a second: a frame of 0.1 seconds
    // lowers 1 to 0.7. The floor makes the last value exactly 0.
    t = std::max(0.f, t - 3.f * time.unscaledDeltaTime());
    time.setTimeScale(t);
    if (t <= 0.f) co_return;
    co_await furrow::wait::nextFrame();
  }
}

furrow::Routine LevelScript::SpeedUpTime() {
  furrow::Time& time = engine().time();
  float t = 0.f;
  for (;;) {
    // Capped so that the scale ends at exactly 1 and never overshoots on a long frame.
    t = std::min(1.f, t + 3.f * time.unscaledDeltaTime());
    time.setTimeScale(t);
    if (t >= 1.f) co_return;
    co_await furrow::wait::nextFrame();
  }
}

void LevelScript::onDestroy() {
  // Another LevelScript may have put itself into these pointers before this one is destroyed; they
  // are cleared only while they still point here.
  if (ls == this) ls = nullptr;
  if (BattleRun::current == this) BattleRun::current = nullptr;
}

// Values given for chapter and, in chapters 1 to 5, maxStage are replaced by onCreate and onStart.
void LevelScript::visitFields(furrow::FieldVisitor& v) {
  v.field("stage", stage);
  v.field("maxStage", maxStage);
  v.field("startingStage", startingStage);
  v.field("tutorialStage", tutorialStage);
  v.field("tutorialStage2", tutorialStage2);
  v.field("tutorialStage3", tutorialStage3);
  v.field("tutorialStage4", tutorialStage4);
  v.field("angelStage", angelStage);
  v.field("chapter", chapter);
  v.field("enemiesAlive", enemiesAlive);
  v.field("playerPrefab", playerPrefab);
  v.field("endLevelPrefab", endLevelPrefab);
  v.state("player", player);
  v.state("currentDoor", currentDoor);
  v.state("nextDoor", nextDoor);
  v.state("currentStage", currentStage);
  v.state("nextStage", nextStage);
  v.state("tutorialStageNo", tutorialStageNo);
  v.state("ended", ended);
}

std::string LevelScript::validate() const {
  std::string problems;
  // Problems are gathered rather than returned at the first, for example "playerPrefab is not set;
  // endLevelPrefab is not set". An empty result means none was found.
  auto add = [&](const std::string& p) { problems += (problems.empty() ? "" : "; ") + p; };
  if (!playerPrefab) add("playerPrefab is not set");
  if (!startingStage) add("startingStage is not set");
  if (!tutorialStage || !tutorialStage2 || !tutorialStage3 || !tutorialStage4)
    add("a tutorial room is not set");
  if (!endLevelPrefab) add("endLevelPrefab is not set");
  return problems;
}
