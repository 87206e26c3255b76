#include "app/run_report.h"

#include "app/autopilot.h"
#include "battle/run_kills.h"

#include <fstream>

#include "enemies/enemy_health_script.h"
#include "equipment/item_database.h"
#include "platform/core/engine.h"
#include "platform/storage/key_value_store.h"
#include "player/player_abilities.h"
#include "player/player_movement.h"
#include "player/player_script.h"
#include "player/player_vitals.h"
#include "progression/battle_pass_kill_counter.h"
#include "run/end_screen_script.h"
#include "run/level_script.h"
#include "shell/player_attributes.h"
#include "shell/store_keys.h"

RunReport::RunReport(furrow::Engine& engine, std::uint64_t seed) : engine_(engine), seed_(seed) {
  listener_ = engine.addSceneLoadedListener([this](int, const std::string&) { ++loads_; });
}

RunReport::~RunReport() {
  engine_.removeSceneLoadedListener(listener_);
}

void RunReport::recordRoom(RunRecord& r, const LevelScript& ls) {
  const furrow::Entity* room = ls.CurrentStage();
  if (!room) return;
  // A chapter's rooms share their names across chapters ("Level3"): the chapter tells them apart.
  std::string name = room->name();
  if (name.rfind("Level", 0) == 0) name = "Chapter" + std::to_string(ls.chapter) + "/" + name;
  // The stage number moves on as the farmhand steps into the way out, a moment before the next room
  // takes over: a room is the stage it is entered at.
  if (r.rooms.empty() || currentRoom_.get() != room) {
    r.rooms.push_back({ls.stage, name, 0.0});
    roomEnteredAt_ = r.gameSeconds;
    currentRoom_ = room->ref();
  }
  r.rooms.back().seconds = r.gameSeconds - roomEnteredAt_;
}

namespace {

/// The boss in `room`: the first enemy below it whose health component says it is one.
const EnemyHealthScript* bossIn(const furrow::Entity& room) {
  for (const furrow::Entity* child : room.transform().children()) {
    if (const auto* ehs = child->getComponent<EnemyHealthScript>(); ehs && ehs->boss) return ehs;
    if (const EnemyHealthScript* deeper = bossIn(*child)) return deeper;
  }
  return nullptr;
}

}  // namespace

void RunReport::recordBoss(RunRecord& r, const LevelScript& ls) {
  if (r.boss.empty()) {
    const furrow::Entity* room = ls.stage >= ls.maxStage ? ls.CurrentStage() : nullptr;
    const EnemyHealthScript* found = room ? bossIn(*room) : nullptr;
    if (!found) return;
    boss_ = found->entity().ref();
    r.boss = found->entity().name();
  }
  // A boss removed after its death clip was seen dying first: its health is the word until then.
  if (const furrow::Entity* b = boss_.get())
    if (const auto* ehs = b->getComponent<EnemyHealthScript>(); ehs && ehs->health <= 0.f) r.bossDied = true;
}

void RunReport::run(furrow::Engine& engine) {
  LevelScript* ls = LevelScript::ls;
  if (!ls) return;
  const auto& time = engine.time();
  if (loads_ != recordedLoad_) {
    // A new battle scene: a new run. The tutorial flag is read before the run can change it.
    recordedLoad_ = loads_;
    RunRecord r;
    r.seed = seed_;
    r.tutorial = LevelScript::startStage == 0 && ls->StartStage() == 0 && engine.store().getInt(keys::FirstTime, 0) != 1;
    // The loadout is the profile's as the run begins; the energy is the menu's at the entry.
    if (const PlayerAttributes* pa = PlayerAttributes::pa) {
      r.power = pa->power;
      r.health = pa->health;
      r.pet1Power = pa->pet1Power;
      r.pet2Power = pa->pet2Power;
    }
    if (pilot_) {
      const auto& visit = pilot_->lastMenuVisit();
      r.energyBefore = visit && !r.tutorial ? visit->energyBefore : engine.store().getInt(keys::Energy, 50);
      if (visit && !r.tutorial) r.menuActions = visit->actions;
    }
    runs_.push_back(r);
    startFrame_ = time.frameCount();
    startTime_ = time.time();
    sinceEnd_ = 0;
  }
  RunRecord& r = runs_.back();
  const PlayerScript* p = PlayerScript::player;
  if (p && p->vitals().revived) r.revived = true;
  if (!ls->HasEnded() || !r.ended) {
    // The figures stay as they were in the frame the run ended (until a revive resumes it).
    r.chapter = ls->chapter;
    r.stageReached = ls->stage;
    r.maxStage = ls->maxStage;
    r.kills = BattlePassKillCounter::monstersKilled;
    r.killsBy = RunKills::killsBy;
    r.frames = time.frameCount() - startFrame_;
    r.gameSeconds = time.time() - startTime_;
    if (p) {
      r.coins = p->vitals().harvestPoints;
      r.level = p->Level();
      r.abilities = p->abilities().abilitiesObtained;
      r.damageTaken = p->vitals().DamageTakenBy();
      if (r.power <= 0 && p->movement().basePower > 0) {
        // No prepared loadout: the plain farmhand's.
        r.power = p->movement().basePower;
        r.health = p->vitals().HealthBase();
      }
    }
    recordRoom(r, *ls);
    recordBoss(r, *ls);
  }
  if (ls->HasEnded()) {
    if (!r.ended) {
      r.ended = true;
      r.cleared = p && p->vitals().healthPoints > 0 && ls->stage >= ls->maxStage;
      sinceEnd_ = 0;
    } else {
      ++sinceEnd_;
    }
  } else {
    r.ended = r.cleared = false;
    sinceEnd_ = 0;
  }
  if (p && p->vitals().healthMax > 0 && p->vitals().healthPoints <= 0 && !r.died) {  // (0 of 0 before it has started)
    r.died = true;
    r.killedBy = p->vitals().LastHurtBy();
    r.killedInRoom = r.rooms.empty() ? std::string() : r.rooms.back().room;
  }

  // The end screen's tally and loot.
  const PlayerAttributes* pa = PlayerAttributes::pa;
  const ItemDatabase* db = ItemDatabase::Instance;
  const furrow::Entity* canvas = ls->HasEnded() ? engine.find("Canvas") : nullptr;
  const EndScreenScript* screen = canvas ? canvas->getComponentInChildren<EndScreenScript>() : nullptr;
  const bool tallyStarted = screen && screen->Loops() > 0;
  if (!tallyStarted) {
    balanceBefore_ = pa ? pa->harvestPoints : 0;
    ownedBefore_ = db ? db->itemsOwned.size() : 0;
  } else {
    if (pa) r.harvestPointsBanked = pa->harvestPoints - balanceBefore_;
    r.itemsLooted.clear();
    if (db)
      for (std::size_t i = ownedBefore_; i < db->itemsOwned.size(); ++i)
        if (db->itemsOwned[i]) r.itemsLooted.push_back(db->itemsOwned[i]->name);
  }
  if (pa) r.accountLevel = pa->playerLevel;
}

nlohmann::ordered_json RunReport::toJson(double wallSeconds) const {
  nlohmann::ordered_json runs = nlohmann::ordered_json::array();
  for (const RunRecord& r : runs_) {
    nlohmann::ordered_json j;
    j["chapter"] = r.chapter;
    j["seed"] = r.seed;
    j["tutorial"] = r.tutorial;
    j["stageReached"] = r.stageReached;
    j["maxStage"] = r.maxStage;
    j["cleared"] = r.cleared;
    j["died"] = r.died;
    j["revived"] = r.revived;
    j["ended"] = r.ended;
    j["kills"] = r.kills;
    nlohmann::ordered_json by;
    for (std::size_t t = 0; t < r.killsBy.size(); ++t) by[std::string(RunKills::Name(Thrower(t)))] = r.killsBy[t];
    j["killsBy"] = std::move(by);
    j["coins"] = r.coins;
    j["level"] = r.level;
    j["abilities"] = r.abilities;
    j["harvestPointsBanked"] = r.harvestPointsBanked;
    j["accountLevel"] = r.accountLevel;
    j["itemsLooted"] = r.itemsLooted;
    j["frames"] = r.frames;
    j["gameSeconds"] = r.gameSeconds;
    j["loadout"] = {{"power", r.power}, {"health", r.health}, {"pet1Power", r.pet1Power}, {"pet2Power", r.pet2Power}};
    j["damageTaken"] = nlohmann::ordered_json::object();
    for (const auto& [source, amount] : r.damageTaken) j["damageTaken"][source] = amount;
    if (r.died) j["killed"] = {{"room", r.killedInRoom}, {"by", r.killedBy}};
    if (!r.boss.empty()) {
      j["boss"] = r.boss;
      j["bossDied"] = r.bossDied;
    }
    nlohmann::ordered_json rooms = nlohmann::ordered_json::array();
    for (const RunRecord::Room& room : r.rooms)
      rooms.push_back({{"stage", room.stage}, {"room", room.room}, {"seconds", room.seconds}});
    j["rooms"] = std::move(rooms);
    if (pilot_) {
      j["energyBefore"] = r.energyBefore;
      j["menuActions"] = r.menuActions;
    }
    runs.push_back(std::move(j));
  }
  nlohmann::ordered_json out;
  out["runs"] = std::move(runs);
  out["wallSeconds"] = wallSeconds;
  return out;
}

bool RunReport::write(const std::string& path, double wallSeconds) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << toJson(wallSeconds).dump(2) << "\n";
  return bool(out);
}
