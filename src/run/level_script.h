#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/routine.h"

namespace furrow {
class Animator;
class Entity;
class Template;
}  // namespace furrow
class CameraScript;

/// The sequencer of a run: creates the farmhand, keeps the room being played and the next one
/// (prepared and hidden), opens the gate when the last enemy dies, swaps the rooms behind the
/// transition animation, counts the stages, and ends the run with the end-of-run screen.
class LevelScript : public furrow::Component {
  FURROW_COMPONENT(LevelScript)

 public:
  /// Starts before the farmhand and the enemies: `maxStage` must be in place when they start.
  static constexpr int kStartOrder = -100;

  /// The sequencer of the current battle scene (nullptr outside it).
  static inline LevelScript* ls = nullptr;

  int stage = 0;
  int maxStage = 30;
  furrow::TemplateRef startingStage;
  furrow::TemplateRef tutorialStage, tutorialStage2, tutorialStage3, tutorialStage4;
  std::vector<int> angelStage;
  int chapter = 1;
  bool enemiesAlive = false;
  furrow::TemplateRef playerPrefab;
  furrow::TemplateRef endLevelPrefab;

  /// Called by a room's progressor when the farmhand passes the open gate.
  void CreateNextStage();
  /// Swaps the rooms under the covered screen (an event of the transition animation).
  void LevelTransition();
  /// Opens the gate when no entity tagged "Enemy" is left (called by a dying enemy).
  void EnemyCheck();
  /// Ends the run: the end-of-run screen, the high score, the time ramp to 0.
  void EndLevel();
  /// Time-scale ramps at 3 per second of real time; started on this component by whoever needs one.
  furrow::Routine SlowDownTime();
  furrow::Routine SpeedUpTime();
  /// Appends the templates at `stageFolder` + 1, + 2, ... to `list` until one is missing.
  void LoadStages(const std::string& stageFolder, std::vector<const furrow::Template*>& list);

  /// True once EndLevel() ran in this scene (the run is over, or waits for a revive).
  bool HasEnded() const { return ended; }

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
  std::vector<const furrow::Template*> stageList, bossList, angelList;
  furrow::EntityRef player;
  furrow::EntityRef currentDoor, nextDoor;
  furrow::EntityRef currentStage, nextStage;
  furrow::Ref<CameraScript> cs;
  furrow::Ref<furrow::Animator> levelTransitionAnimator;
  int tutorialStageNo = 0;
  bool ended = false;
};
