#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/routine.h"

namespace furrow {
class Animator;
class Collider;
namespace ui {
class RectTransform;
}
}  // namespace furrow

/// Every enemy's health: scaled to chapter and stage, lowered by the farmhand's projectiles and
/// explosions, stunned by stun projectiles and cheese, shown by a bar and floating numbers; and the
/// death sequence (untagged, death clip, the sequencer told, kill counters, coins).
class EnemyHealthScript : public furrow::Component {
  FURROW_COMPONENT(EnemyHealthScript)

 public:
  /// Starts after the sequencer and the farmhand: the scaling reads the sequencer's stage.
  static constexpr int kStartOrder = 0;

  float baseHealth = 1.f;
  float health = 0.f;
  bool boss = false;
  int coinsToSpawn = 0;
  float healthTakenAmount = 0.f;
  furrow::TemplateRef healthPrefab;
  furrow::TemplateRef damageText;
  furrow::TemplateRef gooSplatterPrefab, deathSpiritPrefab, purpleCloudPrefab;

  float MaxHealth() const { return maxHealth; }
  bool IsDead() const { return dead; }

  /// Hit feedback only: the hit sound and the goo splatter.
  void TakeDamage();
  void SetHealth(int damage);
  /// Holds the enemy for `stunDuration`, then blocks its lunge for as long (per component it has).
  furrow::Routine Stun(float stunDuration);
  /// Starts Stun on this component.
  void RunStun(float stunDuration) { startRoutine(Stun(stunDuration)); }
  /// End of the death clip.
  void Dead();
  furrow::Routine SpawnCoins(float waitTime);
  furrow::Routine DeathSpiritSpawn();
  void DestroyEnemy();

  void onStart() override;
  void onLateUpdate() override;
  void onDestroy() override;
  void onTriggerEnter(const furrow::TriggerEvent& e) override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<EnemyHealthScript>& ops) {
    ops.add("Dead", &EnemyHealthScript::Dead);
    ops.add("DestroyEnemy", &EnemyHealthScript::DestroyEnemy);
  }

 private:
  float maxHealth = 0.f;
  bool dead = false;
  furrow::Ref<furrow::ui::RectTransform> healthTaken;
  furrow::Ref<furrow::ui::RectTransform> healthGameObject;
  furrow::Ref<furrow::ui::RectTransform> healthBar;
  furrow::Ref<furrow::Animator> anim;
  furrow::Ref<furrow::Collider> coll;
};
