#pragma once
// The record of the runs played in one launch (furrow --report): the battle scene is watched at the end
// of every frame, and each visit of it is one run.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/run_kills.h"
#include "platform/core/handle.h"
#include "platform/core/subsystem.h"

namespace furrow {
class Engine;
}
namespace autopilot {
class Autopilot;
}
class LevelScript;

/// What one run reached.
struct RunRecord {
  int chapter = 0;
  std::uint64_t seed = 0;
  /// The run began in the tutorial rooms (a first launch).
  bool tutorial = false;
  int stageReached = 0;
  int maxStage = 0;
  /// The chapter's last room was passed.
  bool cleared = false;
  /// The farmhand's health reached 0 in this run.
  bool died = false;
  /// A revive was taken at the end screen.
  bool revived = false;
  /// The sequencer ended the run (cleared, or dead with the end screen shown).
  bool ended = false;
  int kills = 0;
  /// The kills split by who dealt the killing blow: the farmhand, the pets of slots 1 and 2, clones.
  std::array<int, RunKills::kThrowers> killsBy{};
  int coins = 0;
  int level = 1;
  std::vector<std::string> abilities;
  /// Harvest points the end screen's tally banked (the profile's balance after it, less before).
  int harvestPointsBanked = 0;
  /// The profile's account level (after the tally, once it has run).
  int accountLevel = 1;
  /// Names of the items the loot added to the owned list, in order.
  std::vector<std::string> itemsLooted;
  /// Frames and scaled game seconds from the battle scene's load to the run's end (or to the last
  /// frame seen).
  long long frames = 0;
  double gameSeconds = 0.0;
  /// The loadout the run began with (the profile's as the battle loads).
  int power = 0, health = 0, pet1Power = 0, pet2Power = 0;
  /// Health taken by what dealt it ("Chaser", "ThornPatch", ...; "unknown" when nothing tells).
  std::map<std::string, int> damageTaken;
  /// A run that died: the room it died in ("Chapter1/Level3") and what dealt the last blow.
  std::string killedInRoom, killedBy;
  /// The rooms in the order they were entered: the stage number, the room, and game seconds in it.
  struct Room {
    int stage = 0;
    std::string room;
    double seconds = 0.0;
  };
  std::vector<Room> rooms;
  /// A run that reached its chapter's boss room: the boss met there (its name: "InvadingFarmer",
  /// "Pear", "BigChaser") and whether it died.
  std::string boss;
  bool bossDied = false;
  // With the built-in player's menu visits reported: energy at the entry and what was done in the menu
  // before it.
  int energyBefore = 0;
  std::vector<std::string> menuActions;
};

class RunReport : public furrow::Subsystem {
 public:
  /// Listens to `engine`'s scene loads (it must outlive the report).
  RunReport(furrow::Engine& engine, std::uint64_t seed);
  ~RunReport() override;
  RunReport(const RunReport&) = delete;
  RunReport& operator=(const RunReport&) = delete;

  /// Last of the frame: takes the state of the run in the battle scene, if one is on.
  furrow::FrameSlot frameSlot() const override { return furrow::frame_slots::kRunReport; }
  void run(furrow::Engine& engine) override;
  /// Adds each run's energy before entry, loadout and the menu actions before it, from `pilot`'s
  /// menu visits (it must outlive the report).
  void reportMenuVisits(const autopilot::Autopilot* pilot) { pilot_ = pilot; }

  const std::vector<RunRecord>& runs() const { return runs_; }
  /// The run in progress or the last one; nullptr before any.
  const RunRecord* current() const { return runs_.empty() ? nullptr : &runs_.back(); }
  /// Frames since the current run ended (0 while it goes on or before any run).
  long long framesSinceEnd() const { return sinceEnd_; }

  /// {"runs": [...], "wallSeconds": w}, fields in a fixed order.
  nlohmann::ordered_json toJson(double wallSeconds) const;
  /// Writes toJson to `path`; false when the file cannot be written.
  bool write(const std::string& path, double wallSeconds) const;

 private:
  furrow::Engine& engine_;
  std::uint64_t seed_;
  /// Adds the room the run is in to `r`'s rooms when it is a new one, and counts its time.
  void recordRoom(RunRecord& r, const LevelScript& ls);
  /// In the chapter's boss room: which boss stands there, and whether it has died.
  void recordBoss(RunRecord& r, const LevelScript& ls);

  const autopilot::Autopilot* pilot_ = nullptr;
  double roomEnteredAt_ = 0.0;  // the run's game seconds when its last room was entered
  furrow::EntityRef currentRoom_;
  furrow::EntityRef boss_;  // the boss of the current run, once met
  int listener_ = 0;
  std::vector<RunRecord> runs_;
  long long loads_ = 0;         // scene loads so far
  long long recordedLoad_ = -1;  // the load whose battle scene the current run is in
  long long startFrame_ = 0;
  double startTime_ = 0.0;
  long long sinceEnd_ = 0;
  // The profile's harvest points and the owned list's length before the tally (followed until it
  // starts: a revive paid in harvest points comes before it).
  int balanceBefore_ = 0;
  std::size_t ownedBefore_ = 0;
};
