#pragma once

#include <map>
#include <string>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace furrow::ui {
class RectTransform;
class Text;
}  // namespace furrow::ui
class PlayerAttributes;
class PlayerScript;

/// The farmhand's health and its bar, the damage numbers it takes, the run's experience and levels
/// (each level-up offers a choice of abilities), and the coins of the run.
class PlayerVitals : public furrow::Component {
  FURROW_COMPONENT(PlayerVitals)

 public:
  /// Starts with the rest of the farmhand, after the sequencer and before the enemies.
  static constexpr int kStartOrder = -50;

  int healthPoints = 0;
  int healthMax = 0;
  float healModifier = 1.f;
  float exp = 0.f;
  int expRequired = 100;
  int harvestPoints = 0;
  bool invulnerable = false;
  float invulnerableTimer = 0.5f;
  bool revived = false;
  bool canLevelUp = true;

  furrow::TemplateRef abilitySelection;
  furrow::TemplateRef healthPrefab;
  furrow::Ref<furrow::ui::Text> healthText;
  furrow::TemplateRef damageText;
  furrow::Ref<furrow::ui::RectTransform> healthGameObject, healthBar, healthBorder, healthTaken;

  /// `source` is what dealt the blow (an enemy, or what an enemy left behind), for the run's record of
  /// who hurt the farmhand; nullptr when nothing tells.
  void TakeDamage(int damage, const furrow::Entity* source = nullptr);
  void SetHealth(int damage);
  void HealPlayer(int healAmount);
  void AddExperience();
  void AddCoins(int amount);
  furrow::Routine LevelUp(float delay);
  /// The next level-up that is due after a choice, else the level-up is over.
  void ContinueLevelUps();
  /// Health Up: the maximum and the health grow by a quarter of the starting health, the bar with them.
  void GrowHealth();
  /// Back from death at full health, unhurt for a while, the bar shown again.
  void Revive();

  /// The run's level (1 to maxLevel) and whether a level-up is being served.
  int Level() const { return level; }
  bool IsLevellingUp() const { return isLevellingUp; }
  /// The health the run started with (Health Up grows by a quarter of it).
  int HealthBase() const { return healthBase; }
  /// Health taken this run by what dealt it (the enemy's name, "unknown" when nothing tells).
  const std::map<std::string, int>& DamageTakenBy() const { return damageTakenBy; }
  /// What dealt the last blow that took health ("" before any).
  const std::string& LastHurtBy() const { return lastHurtBy; }

  void onStart() override;
  void onUpdate() override;
  void onLateUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  PlayerScript& farmhand() const;
  void UpdateVitals();
  void BuildHealthBar();
  void UpdateExperienceBar();

  int level = 1;
  int maxLevel = 9;
  float damageTakenDownMultiplier = 0.f;
  int healthBase = 0;
  float expOriginalSpeed = 20.f, expSpeed = 20.f, expMaxSpeed = 200.f;
  furrow::Ref<furrow::ui::Text> levelText, harvestPointsText;
  float invulnerableCD = 0.5f;
  float healthTakenAmount = 0.f;
  std::map<std::string, int> damageTakenBy;
  std::string lastHurtBy;
  furrow::Ref<furrow::ui::RectTransform> expBar;
  float expToAdd = 0.f;
  bool coinUp = false;
  float expPerCoin = 0.f;
  bool isLevellingUp = false, isGainingExp = false;
};
