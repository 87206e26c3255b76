#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/run_kills.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace furrow {
class Animator;
class Collider;
class Entity;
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
  /// True while a stun holds the enemy (either of its phases).
  bool IsStunned() const { return speedHolds > 0 || lungeHolds > 0 || throwerHolds > 0; }
  /// True once the death clip's event has been handled (the sequencer told, the kill counted).
  bool IsCounted() const { return counted; }
  /// This enemy's bar instance (under "BackCanvas"), or nullptr once it is gone or when there is none.
  furrow::Entity* HealthBarEntity() const;
  /// The collider that takes hits and is switched off at death.
  furrow::Collider* HitCollider() const;

  /// round(baseHealth x chapter x (stage / 10 + 1) x 20), in single precision in that order, ties to
  /// even: the health of an enemy kind in a room of the chapter.
  static float ScaleHealth(float baseHealth, int chapter, int stage);

  /// Hit feedback only: the hit sound, the goo splatter and the model's flash.
  void TakeDamage();
  void SetHealth(int damage);
  /// Holds the enemy for `stunDuration`, then blocks its lunge for as long, then switches its thrower
  /// off with its pose frozen for as long (per component it has).
  /// Stuns that overlap share each hold: the first remembers the enemy's own value (agent speed, lunge
  /// permission) and the last one to end puts it back, so the enemy is held until the last of them
  /// and then has exactly the values it had before the first.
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

  /// Lowers health by `d` and shows it; `critical` gives the number the critical look. The blow that
  /// takes the health to 0 or below is `by`'s kill.
  void ApplyDamage(int d, Thrower by, bool critical = false);
  void ShowDamageNumber(int d, bool critical);
  void DeathStep();
  /// Canvas size of "BackCanvas" in its own units (the screen the bars are laid out on).
  furrow::Vec2 CanvasSize() const;

  bool counted = false;
  Thrower killedBy = Thrower::Farmhand;
  furrow::Vec2 canvasSize{1440.f, 2960.f};
  // Overlapping stuns: how many hold each phase now, and the values from before the first of them.
  int speedHolds = 0;
  float normalSpeed = 0.f;
  int lungeHolds = 0;
  bool normalCanLunge = false;
  int throwerHolds = 0;
};
