/*
 * Runs a boss that stays in place as a small state machine. From Idle, onUpdate starts one action
 * at a time: a cry, a melee strike or a summoning. A summoning is over within the same update,
 * while a cry or a strike lasts until ResetToIdle or SpawnWave is called, both offered as
 * operations. The cry and summon countdowns run only in Idle, the tear countdowns only during a
 * cry.
 */
#include "enemies/pear/pear_script.h"

#include <algorithm>

#include "battle/battle_run.h"
#include "enemies/enemy_chase.h"
#include "enemies/enemy_health_script.h"
#include "enemies/pear/pear_wave.h"
#include "enemies/pear/tear_script.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "player/player_script.h"

using furrow::Entity;
using furrow::Vec3;

namespace {

// Grapes stand in a row 2 units apart, just above the floor.
constexpr float kGrapeSpacing = 2.f;
constexpr float kGrapeHeight = 0.2f;
// Offsets drawn for a tear's x before it is placed by hand (the farmhand may stand where few or none
// of them fall inside the pear's lane).
constexpr int kMaxTearDraws = 16;

}  // namespace

void PearScript::onStart() {
  furrow::Random& random = engine().random();
  // The offset moves only the first cry, to between 3.5 and 4.5 seconds for a cryTimer of 4; later
  // ones take the plain timer.
  cryCD = cryTimer + random.range(-0.5f, 0.5f);
  summonCD = summonTimer + random.range(-0.5f, 0.5f);
  for (float& cd : tearCD)
    cd = tearTimer + random.range(-0.5f, 0.2f);
  spawnVariance = random.range(0, 2);
  anim = entity().getComponent<furrow::Animator>();
  ehs = entity().getComponent<EnemyHealthScript>();
  if (PlayerScript::player) player = PlayerScript::player->entity().ref();
  // Scaled once, here, so tears and waves both carry the scaled value. Without a run it counts as
  // chapter 1, stage 0.
  if (tearDamage > 0) {
    const BattleRun* run = BattleRun::current;
    tearDamage = EnemyChase::ScaleDamage(tearDamage, run ? run->Chapter() : 1, run ? run->Stage() : 0);
  }
}

bool PearScript::PlayerIsNearby() const {
  const Entity* p = player.get();
  return p && glm::length(p->transform().position() - transform().position()) < kMeleeRange;
}

void PearScript::onUpdate() {
  // Once health is gone nothing advances, and a cry under way stops shedding.
  if (!ehs || ehs->health <= 0.f) return;
  const float dt = engine().time().deltaTime();
  if (state == Idle) {
    cryCD -= dt;
    summonCD -= dt;
    // The order is the priority: a due cry comes before a near farmhand, and a near farmhand
    // before a due summoning, which stays due until a later idle update reaches it.
    if (cryCD <= 0.f) {
      state = Crying;
      cryCD = cryTimer;
      if (anim) anim->setTrigger("cry");
    } else if (PlayerIsNearby()) {
      state = Melee;
      if (anim) anim->setTrigger("melee");
    } else if (summonCD <= 0.f) {
      state = Summoning;
      summonCD = summonTimer;
      const bool purple = spawnVariance != 0;
      // The turn passes even when the chosen template is missing, so the other kind comes next.
      spawnVariance = purple ? 0 : 1;
      const furrow::TemplateRef& grape = purple ? purpleGrapePrefab : greenGrapePrefab;
      if (grape)
        SpawnEnemies(*grape.resolved, purple ? 2 : 3);
      else
        ResetToIdle();
    }
  }
  // The spouts shed from the very frame the cry begins.
  if (state == Crying) {
    for (int i = 0; i < 2; ++i) {
      float& cd = tearCD[std::size_t(i)];
      cd -= dt;
      if (cd <= 0.f) {
        // Adding the timer keeps the overshoot: a countdown at -0.02 with a timer of 0.8 becomes
        // 0.78, so the rhythm does not drift with frame length.
        cd += tearTimer;
        ShedTear(i);
      }
    }
  }
}

void PearScript::ResetToIdle() {
  state = Idle;
}

furrow::Vec3 PearScript::AimTear() {
  furrow::Random& random = engine().random();
  const Vec3 p = player ? player->transform().position() : transform().position();
  const float z = p.z + random.range(-kTearSpread, kTearSpread);
  const float lo = transform().position().x - kTearLaneHalfWidth;
  const float hi = transform().position().x + kTearLaneHalfWidth;
  // With the pear at x = 0 the lane runs from -4.5 to 4.5. A farmhand at 6 can still draw down to
  // 4, so offsets are drawn below; one at 7 reaches only 5, and this clamped 4.5 stands.
  float x = std::clamp(p.x, lo, hi);
  // Offsets are drawn again until one falls inside the lane; a farmhand too far along x for any of
  // them gets the lane's spot nearest to it instead, and a run of misses the nearest to the last draw.
  if (p.x + kTearSpread >= lo && p.x - kTearSpread <= hi) {
    for (int draw = 0; draw < kMaxTearDraws; ++draw) {
      x = p.x + random.range(-kTearSpread, kTearSpread);
      if (x >= lo && x <= hi) break;
      // This may be the last draw, so a miss is pulled in: 5.2 becomes 4.5.
      x = std::clamp(x, lo, hi);
    }
  }
  return Vec3(x, -0.5f, z);
}

void PearScript::ShedTear(int spout) {
  const Entity* from = tearSpawnPoint[std::size_t(spout)].get();
  if (!tearPrefab || !from) return;
  const furrow::Quat rotation = from->transform().rotation() * furrow::eulerToQuat(Vec3(kTearTilt, 0.f, 0.f));
  Entity* tear = engine().instantiate(*tearPrefab.resolved, from->transform().position(), rotation);
  auto* script = tear->getComponent<TearScript>();
  if (!script) return;
  script->damage = tearDamage;
  script->targetPosition = AimTear();
  // The heading runs from the pear's root, not the spout. A target exactly at the root has no
  // direction to normalize, so the pear's own forward is used.
  const Vec3 toward = script->targetPosition - transform().position();
  script->forwardVector = glm::length(toward) > 0.f ? glm::normalize(toward) : transform().forward();
}

void PearScript::SpawnWave() {
  if (wavePrefab) {
    const Vec3 at = transform().position();
    Entity* wave = engine().instantiate(*wavePrefab.resolved, Vec3(at.x, kWaveHeight, at.z), furrow::identityRotation());
    if (auto* w = wave->getComponentInChildren<PearWave>(true)) w->damage = tearDamage;
  }
  // Set even when there is no wave template, or the pear would stay in Melee.
  state = Idle;
}

void PearScript::SpawnEnemies(const furrow::Template& enemyToSpawn, int count) {
  const Vec3 at = transform().position();
  for (int i = 0; i < count; ++i) {
    const float z = at.z + float(i) == 2.f ? -4.f : 0.f;
    // The index sets x: three grapes stand at -2, 0 and 2 from the pear, two at -2 and 0.
    Entity* grape = engine().instantiate(enemyToSpawn, Vec3(at.x + kGrapeSpacing * float(i - 1), kGrapeHeight, z),
                                         furrow::identityRotation());
    if (auto* health = grape->getComponent<EnemyHealthScript>()) health->coinsToSpawn = 0;
  }
  state = Idle;
  // onUpdate has already restarted this countdown; a direct call to this public method restarts it
  // here.
  summonCD = summonTimer;
}

void PearScript::visitFields(furrow::FieldVisitor& v) {
  v.state("state", state);
  v.state("cryCD", cryCD);
  v.field("cryTimer", cryTimer);
  v.field("tearDamage", tearDamage);
  v.state("tearCD", tearCD);
  v.field("tearSpawnPoint", tearSpawnPoint);
  v.field("tearPrefab", tearPrefab);
  v.field("wavePrefab", wavePrefab);
  v.field("purpleGrapePrefab", purpleGrapePrefab);
  v.field("greenGrapePrefab", greenGrapePrefab);
  v.state("spawnVariance", spawnVariance);
  v.field("tearTimer", tearTimer);
  v.state("summonCD", summonCD);
  v.field("summonTimer", summonTimer);
  v.state("anim", anim);
  v.state("ehs", ehs);
  v.state("player", player);
}
