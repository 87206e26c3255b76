#pragma once
// The real battle scene of chapter 1 (after the tutorial) with the pets the profile names, and a log of
// every projectile the pools hand out: the companions' tests watch what the pets and the clone throw.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "battle/run_kills.h"
#include "companions/pet_follow.h"
#include "companions/player_clone_script.h"
#include "enemies/enemy_health_script.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/storage/key_value_store.h"
#include "player/bullet_script.h"
#include "player/player_abilities.h"
#include "player/player_movement.h"
#include "player/player_script.h"
#include "player/player_vitals.h"
#include "run/level_script.h"
#include "run/run_world.h"
#include "shell/object_pooler.h"
#include "shell/player_attributes.h"
#include "shell/store_keys.h"

namespace companion_test {

using furrow::Entity;
using furrow::Vec3;

/// One projectile as its thrower sent it off.
struct Shot {
  std::string pool;
  float time = 0.f;
  int damage = 0;
  bool critical = false;
  bool cat = false;
  int catExplosionDamage = 0;
  Thrower thrower = Thrower::Farmhand;
  ShotModifiers shot;
};

class CompanionBattle {
 public:
  /// The pet of each slot: "dog", "cat", "crow" or "" for none, with the slot's pet power.
  explicit CompanionBattle(const std::string& pet1 = "", const std::string& pet2 = "", int pet1Power = 30,
                           int pet2Power = 30)
      : w(FURROW_TEST_ASSETS), pa(w.profile(0)) {
    w.engine.random().reseed(5);
    pa.petDog1 = pet1 == "dog";
    pa.petCat1 = pet1 == "cat";
    pa.petCrow1 = pet1 == "crow";
    pa.petDog2 = pet2 == "dog";
    pa.petCat2 = pet2 == "cat";
    pa.petCrow2 = pet2 == "crow";
    pa.pet1Power = pet1Power;
    pa.pet2Power = pet2Power;
    pa.petPowerUpMultiplier = 1.f;  // the talent's value before any is bought
    w.engine.store().setInt(keys::FirstTime, 1);
    EXPECT_TRUE(w.engine.loadSceneNow("battle")) << w.errors();
    w.frames(1);
    EXPECT_NE(PlayerScript::player, nullptr);
    if (PlayerScript::player) farmhand().vitals().healthPoints = farmhand().vitals().healthMax = 100000;
  }
  ~CompanionBattle() { EXPECT_EQ(w.errors(), "") << "no content errors"; }

  PlayerScript& farmhand() const { return *PlayerScript::player; }
  Vec3 farmhandAt() const { return farmhand().transform().position(); }
  PetFollow* pet(int slot) const {
    Entity* e = (slot == 1 ? farmhand().abilities().pet1 : farmhand().abilities().pet2).get();
    return e ? e->getComponent<PetFollow>() : nullptr;
  }
  /// The farmhand stands and throws nothing: only the companions shoot.
  void holdFarmhand() { farmhand().movement().setEnabled(false); }

  /// A chaser of the game at `at`, standing still, with `health` to lose.
  Entity* enemy(const Vec3& at, float health) {
    const furrow::Template* t = w.engine.templates().get("Enemies/Chaser");
    if (!t) {
      ADD_FAILURE() << "no chaser";
      return nullptr;
    }
    Entity* e = w.engine.instantiate(*t, at, furrow::identityRotation());
    w.engine.runPendingStarts();
    if (auto* agent = e->getComponent<furrow::NavAgent>()) agent->speed = 0.f;
    e->getComponent<EnemyHealthScript>()->health = health;
    return e;
  }

  /// Runs `seconds` of play, logging every projectile handed out.
  void play(float seconds) {
    const int n = int(seconds * 45.f + 0.5f);
    for (int i = 0; i < n; ++i) {
      w.frames(1);
      watch();
    }
  }
  template <class F>
  void playUntil(F done, float limitSeconds) {
    for (int i = 0; i < int(limitSeconds * 45.f) && !done(); ++i) {
      w.frames(1);
      watch();
    }
  }
  float now() const { return float(w.engine.time().time()); }

  /// The projectiles thrown so far from pool `tag` (every pool when empty).
  std::vector<Shot> shots(const std::string& tag = "") const {
    std::vector<Shot> out;
    for (const Shot& s : log)
      if (tag.empty() || s.pool == tag) out.push_back(s);
    return out;
  }

  test::RunWorld w;
  PlayerAttributes& pa;
  std::vector<Shot> log;

 private:
  void watch() {
    ObjectPooler* pooler = ObjectPooler::Instance;
    if (!pooler) return;
    for (const auto& [tag, queue] : pooler->poolDictionary)
      for (const furrow::EntityRef& ref : queue.inOrder()) {
        Entity* e = ref.get();
        if (!e) continue;
        bool& was = active[e->id().index];
        const bool is = e->activeSelf();
        if (is && !was) {
          const BulletScript* b = e->getComponentInChildren<BulletScript>(true);
          if (b)
            log.push_back({tag, now(), b->damage, b->critical, b->cat, b->catExplosionDamage, b->thrower, b->shot});
        }
        was = is;
      }
  }
  std::map<std::uint32_t, bool> active;
};

/// The gaps between consecutive shots, in seconds.
inline std::vector<float> gaps(const std::vector<Shot>& shots) {
  std::vector<float> out;
  for (std::size_t i = 1; i < shots.size(); ++i) out.push_back(shots[i].time - shots[i - 1].time);
  return out;
}

}  // namespace companion_test
