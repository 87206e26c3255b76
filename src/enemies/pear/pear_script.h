#pragma once

#include <array>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

namespace furrow {
class Animator;
class Template;
}  // namespace furrow
class EnemyHealthScript;

/// The pear, a boss that never moves. On a timer it cries, and while it cries its two tear spouts each
/// shed tears on their own rhythm, every tear arcing to a spot near the farmhand. A farmhand closer
/// than 10 units gets the melee strike and its expanding wave; one that keeps away is sent grapes,
/// two purple and three green by turns.
class PearScript : public furrow::Component {
  FURROW_COMPONENT(PearScript)

 public:
  /// After the health component and the sequencer (the tears' damage grows with chapter and stage).
  static constexpr int kStartOrder = 10;
  /// The melee strike answers a farmhand closer than this (units).
  static constexpr float kMeleeRange = 10.f;
  /// Tears land at most this far from the pear's x (units), and this far around the farmhand.
  static constexpr float kTearLaneHalfWidth = 4.5f;
  static constexpr float kTearSpread = 2.f;
  /// Tears leave their spout turned this far down about its x axis (degrees).
  static constexpr float kTearTilt = 120.f;
  /// The wave is made this far below the pear's root.
  static constexpr float kWaveHeight = -0.5f;

  enum PearState { Idle = 0, Crying = 1, Melee = 2, Summoning = 3 };

  float cryTimer = 4.f;
  int tearDamage = 10;
  std::array<furrow::EntityRef, 2> tearSpawnPoint;
  furrow::TemplateRef tearPrefab;
  furrow::TemplateRef wavePrefab;
  furrow::TemplateRef purpleGrapePrefab, greenGrapePrefab;
  float tearTimer = 0.8f;
  float summonTimer = 8.f;

  /// The farmhand is closer than kMeleeRange.
  bool PlayerIsNearby() const;
  /// End of the crying clip.
  void ResetToIdle();
  /// The melee clip's strike: the wave under the pear.
  void SpawnWave();
  /// `count` of `enemyToSpawn` in a row beside the pear, giving no coins; back to idle.
  void SpawnEnemies(const furrow::Template& enemyToSpawn, int count);
  /// Where a tear aimed now comes down: a random spot near the farmhand within the pear's lane.
  furrow::Vec3 AimTear();

  int State() const { return state; }
  float CryCD() const { return cryCD; }
  float SummonCD() const { return summonCD; }
  float TearCD(int spout) const { return tearCD[std::size_t(spout)]; }
  /// Non-zero: purple grapes come next; 0: green ones.
  int SpawnVariance() const { return spawnVariance; }

  void onStart() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<PearScript>& ops) {
    ops.add("ResetToIdle", &PearScript::ResetToIdle);
    ops.add("SpawnWave", &PearScript::SpawnWave);
  }

 private:
  void ShedTear(int spout);

  int state = Idle;
  float cryCD = 0.f;
  std::array<float, 2> tearCD{};
  int spawnVariance = 0;
  float summonCD = 0.f;
  furrow::Ref<furrow::Animator> anim;
  furrow::Ref<EnemyHealthScript> ehs;
  furrow::EntityRef player;
};
