#pragma once

/// The run as the battle's pieces see it: the farmhand, the enemies and the pickups read the chapter
/// and stage and tell the run what happened, without knowing the stage sequencer that implements it.
class BattleRun {
 public:
  /// The run of the current battle scene (nullptr outside it).
  static inline BattleRun* current = nullptr;

  virtual int Chapter() const = 0;
  virtual int Stage() const = 0;
  /// The stages of the chapter; the last one is the boss.
  virtual int MaxStage() const = 0;
  /// Whether the current room still has enemies standing.
  virtual bool EnemiesAlive() const = 0;

  /// A choice screen opens: time slows to a stop.
  virtual void SlowTime() = 0;
  /// The choice is made: time comes back.
  virtual void RestoreTime() = 0;
  /// An enemy of the room died.
  virtual void EnemyDied() = 0;
  /// The farmhand's death clip ended: the run is over.
  virtual void EndRun() = 0;

 protected:
  ~BattleRun() = default;
};
