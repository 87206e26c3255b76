#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "battle/battle_run.h"

namespace furrow {
class Animator;
class Entity;
class Template;
}  // namespace furrow
class CameraScript;

/// The sequencer of a run: creates the farmhand, keeps the room being played and the next one
/// (prepared and hidden), opens the gate when the last enemy dies, swaps the rooms behind the
/// transition animation, counts the stages, and ends the run with the end-of-run screen.
class LevelScript : public furrow::Component, public BattleRun {
  FURROW_COMPONENT(LevelScript)

 public:
  /// Starts before the farmhand and the enemies: `maxStage` must be in place when they start.
  static constexpr int kStartOrder = -100;

  /// The sequencer of the current battle scene (nullptr outside it).
  static inline LevelScript* ls = nullptr;
  /// With a start scene: its run begins in front of room `startStage` of the chapter (the boss room at
  /// the chapter's length or above), the rooms before it and the tutorial skipped, in memory only
  /// (furrow --stage); 0: from the start. Used once, like the scene.
  static inline int startStage = 0;

  int stage = 0;
  int maxStage = 30;
  furrow::TemplateRef startingStage;
  furrow::TemplateRef tutorialStage, tutorialStage2, tutorialStage3, tutorialStage4;
  std::vector<int> angelStage;
  int chapter = 1;
  bool enemiesAlive = false;
  furrow::TemplateRef playerPrefab;
  furrow::TemplateRef endLevelPrefab;

  // The run as the battle's pieces see it.
  int Chapter() const override { return chapter; }
  int Stage() const override { return stage; }
  int MaxStage() const override { return maxStage; }
  bool EnemiesAlive() const override { return enemiesAlive; }
  void SlowTime() override { RunSlowDownTime(); }
  void RestoreTime() override { RunSpeedUpTime(); }
  void EnemyDied() override { EnemyCheck(); }
  void EndRun() override { EndLevel(); }

  /// Called by a room's progressor when the farmhand passes the open gate.
  void CreateNextStage();
  /// Swaps the rooms under the covered screen (an event of the transition animation).
  void LevelTransition();
  /// Opens the gate when no entity tagged "Enemy" is left (called by a dying enemy).
  void EnemyCheck();
  /// Ends the run: the end-of-run screen, the high score, the time ramp to 0.
  /// A death without a revive in a chapter not yet cleared records a stage above the high score
  /// ("Highscore" and the chapter's progress key). A death after the revive records the same way. The
  /// first clear of a chapter sets its progress key to the chapter's full length and starts the high
  /// score again at 0 (the next chapter's best); a clear of a chapter cleared before records nothing.
  void EndLevel();
  /// Time-scale ramps at 3 per second of real time; started on this component by whoever needs one.
  furrow::Routine SlowDownTime();
  furrow::Routine SpeedUpTime();
  /// Appends the templates at `stageFolder` + 1, + 2, ... to `list` until one is missing.
  void LoadStages(const std::string& stageFolder, std::vector<const furrow::Template*>& list);

  /// The room this run began in front of (furrow --stage), or 0 for a run from the start.
  int StartStage() const { return skipToStage; }
  /// True once EndLevel() ran in this scene (the run is over, or waits for a revive).
  bool HasEnded() const { return ended; }
  /// A revive took the farmhand back into the current room: the run goes on.
  void Resume() { ended = false; }

  /// The room being played and the prepared one (none before the start).
  furrow::Entity* CurrentStage() const { return currentStage.get(); }
  furrow::Entity* NextStage() const { return nextStage.get(); }
  /// The room templates of the chapter, as loaded on create.
  const std::vector<const furrow::Template*>& StageList() const { return stageList; }
  const std::vector<const furrow::Template*>& BossList() const { return bossList; }
  const std::vector<const furrow::Template*>& AngelList() const { return angelList; }
  /// Tutorial room counter (1 to 3 during the tutorial, 0 otherwise).
  int TutorialStageNo() const { return tutorialStageNo; }
  /// The farmhand created on create.
  furrow::Entity* Player() const { return player.get(); }
  /// The stage count of a chapter (1 to 5), or 0 for another number.
  static int ChapterLength(int chapter);
  /// The store key of the furthest stage reached in a chapter ("ScouredGreensProgress" ...), or "".
  static std::string ChapterProgressKey(int chapter);

  /// Convenience for other components: starts a ramp on the sequencer.
  void RunSlowDownTime() { startRoutine(SlowDownTime()); }
  void RunSpeedUpTime() { startRoutine(SpeedUpTime()); }

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;
  void visitFields(furrow::FieldVisitor& v) override;
  std::string validate() const override;

  static void declareOperations(furrow::OperationList<LevelScript>& ops) {
    ops.add("LevelTransition", &LevelScript::LevelTransition);
    ops.add("EnemyCheck", &LevelScript::EnemyCheck);
    ops.add("EndLevel", &LevelScript::EndLevel);
  }

 private:
  bool FirstTimeDone();
  void BeginLevel();
  void BeginTutorial();
  void CheckRoomLists();
  /// The room that follows room `s`: an angel room after the stages listed, a normal one before the
  /// chapter's last, else a boss room (nullptr when that list is empty).
  const furrow::Template* RoomAfter(int s);
  /// A random room of `list`; nullptr (with a log line naming `folder`) when the list is empty.
  const furrow::Template* PickRoom(const std::vector<const furrow::Template*>& list,
                                   const std::string& folder);
  /// Creates a room at `position`, inactive-to-be; its gate at `gatePath` (logged when missing).
  furrow::Entity* CreateRoom(const furrow::Template& room, const furrow::Vec3& position,
                             std::string_view gatePath, furrow::EntityRef& door);
  /// The entry marker of a room: "MapPrefab/BU", else "BU".
  furrow::Entity* EntryMarker(furrow::Entity& room) const;
  void MovePlayerInto(furrow::Entity& room, const furrow::Vec3& offset);
  void RecordRunEnd();
  std::string StageFolder(const std::string& kind) const;

  std::vector<const furrow::Template*> stageList, bossList, angelList;
  furrow::EntityRef player;
  furrow::EntityRef currentDoor, nextDoor;
  furrow::EntityRef currentStage, nextStage;
  furrow::Ref<CameraScript> cs;
  furrow::Ref<furrow::Animator> levelTransitionAnimator;
  int tutorialStageNo = 0;
  int skipToStage = 0;
  bool ended = false;
  /// This run cleared the chapter for the first time (recorded when the run ends).
  bool firstClear = false;
};
