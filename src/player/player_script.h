#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace furrow {
class Animator;
class Entity;
class RigidBody;
namespace ui {
class FloatingJoystick;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace furrow
class LevelScript;
class PlayerAttributes;

/// The farmhand in battle: runs while the stick is held and, standing still, throws at the nearest
/// enemy; its health, the run's experience, levels and coins; its in-run abilities.
/// Movement, targeting and throwing are in player_script.cpp, health/experience/coins in
/// player_vitals.cpp, abilities in player_abilities.cpp.
class PlayerScript : public furrow::Component {
  FURROW_COMPONENT(PlayerScript)

 public:
  /// Starts after the sequencer (which sets `maxStage`) and before the enemies.
  static constexpr int kStartOrder = -50;

  /// The farmhand of the current battle scene (nullptr outside it).
  static inline PlayerScript* player = nullptr;

  // Abilities (player_abilities.cpp).
  std::vector<std::string> abilitiesObtained;

  // Throwing.
  float bulletSpeed = 20.f;
  int power = 0;
  int basePower = 0;
  float criticalDamageMultiplier = 1.5f;
  float criticalRate = 0.2f;

  // Vitals (player_vitals.cpp).
  int healthPoints = 0;
  int healthMax = 0;
  float healModifier = 1.f;
  float exp = 0.f;
  int expRequired = 100;
  int harvestPoints = 0;
  float movementSpeed = 7.f;
  bool invulnerable = false;
  float invulnerableTimer = 0.5f;

  // Template references.
  furrow::Ref<furrow::Animator> anim;
  int playerSpecialAnim = 8;
  furrow::TemplateRef abilitySelection;
  furrow::TemplateRef healthPrefab;
  furrow::Ref<furrow::ui::Text> healthText;
  furrow::TemplateRef damageText;
  furrow::Ref<furrow::ui::RectTransform> healthGameObject, healthBar, healthBorder, healthTaken;

  furrow::EntityRef potentialTarget, selectedTarget;

  // Ability flags (read by the projectile and the vitals).
  bool pierce = false, projectileStun = false, clone = false, tracking = false, explosive = false,
       drain = false, protect = false, threeWay = false, lucky = false, enmity = false, stamina = false;
  int ricochet = 0;
  furrow::TemplateRef cheeseProtectionPrefab, protectShield;

  furrow::Ref<furrow::ui::FloatingJoystick> floatingJoystick;
  std::vector<furrow::EntityRef> shootpoints;

  bool revived = false;
  bool canLevelUp = true;

  // Pets (created by PetSetUp; none while no pet flags are set).
  furrow::TemplateRef dogPrefab, catPrefab, crowPrefab;
  furrow::EntityRef pet1, pet2;
  furrow::EntityRef follow1, follow2;

  furrow::TemplateRef groundParticlePrefab;
  furrow::TemplateRef enemyTargetEffect;
  furrow::EntityRef targetEffectRef;

  // Movement, targeting, throwing (player_script.cpp).
  /// The nearest entity tagged "Enemy", the first found winning ties; nullptr when there is none.
  furrow::Entity* FindNearestEnemy() const;
  void SetThrowPoints();
  void ThrowWeapon();
  void FinishThrow();
  void Shoot(const furrow::Vec3& spPos, const furrow::Quat& spRot);
  void GroundEffect();

  // Vitals (player_vitals.cpp).
  void TakeDamage(int damage);
  void SetHealth(int damage);
  void HealPlayer(int healAmount);
  void AddExperience();
  void AddCoins(int amount);
  furrow::Routine LevelUp(float delay);
  /// End of the death clip: the sequencer ends the run.
  void ShowEnd();

  // Abilities (player_abilities.cpp).
  void AbilitySetup();
  void AbilityEnabler(const std::string& ability);
  /// Creates the pets of the loadout (none while no pet flags are set).
  void PetSetUp();
  /// Power and speed that grow with health lost, when Stamina or Enmity are obtained.
  void RecomputeHealthAbilities();
  /// Whether the ability is obtained in this run.
  bool HasAbility(const std::string& name) const;
  /// The names of the pool in its order, and whether each is obtained.
  const std::map<std::string, bool>& Abilities() const { return abilities; }

  /// The run's level (1 to maxLevel) and whether a level-up is being served.
  int Level() const { return level; }
  bool IsLevellingUp() const { return isLevellingUp; }

  void onCreate() override;
  void onStart() override;
  void onUpdate() override;
  void onFixedUpdate() override;
  void onLateUpdate() override;
  void onDestroy() override;
  void onTriggerEnter(const furrow::TriggerEvent& e) override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<PlayerScript>& ops) {
    ops.add("SetThrowPoints", &PlayerScript::SetThrowPoints);
    ops.add("ThrowWeapon", &PlayerScript::ThrowWeapon);
    ops.add("FinishThrow", &PlayerScript::FinishThrow);
    ops.add("ShowEnd", &PlayerScript::ShowEnd);
  }

  // Abilities
  /// The farmhand stepped into an angel room's trigger: a blessing or a heal is offered (the trigger
  /// is used up).
  void OpenAngelChoice(furrow::Entity* angel);
  /// The health the run started with (Health Up grows by a quarter of it).
  int HealthBase() const { return healthBase; }
  /// The protection shield and the cheese shield of this run, when obtained.
  furrow::Entity* ProtectionShieldEntity() const { return shield1.get(); }
  furrow::Entity* CheeseShieldEntity() const { return shield2.get(); }

 private:
  /// Puts the farmhand back on the floor where it last stood when it has fallen off it.
  void KeepOnFloor();
  furrow::Vec3 lastFloorPosition{0.f};
  bool hasFloorPosition = false;
  /// Holds a standing farmhand where it stopped against pushes from enemies' bodies.
  void HoldFooting();
  furrow::Vec3 footing{0.f};
  bool hasFooting = false;
  // Per-frame steps, split by concern.
  void UpdateMovementAndAttack();
  void UpdateVitals();
  void BuildHealthBar();
  void UpdateExperienceBar();

  std::map<std::string, bool> abilities;
  std::vector<std::string> abilityPoolOrder;
  furrow::EntityRef bullet;
  float firerate = 1.f;
  float shootCountdown = 1.f;
  int level = 1;
  int maxLevel = 9;
  float damageTakenDownMultiplier = 0.f;
  int healthBase = 0;
  float expOriginalSpeed = 20.f, expSpeed = 20.f, expMaxSpeed = 200.f;
  furrow::Ref<furrow::ui::Text> levelText, harvestPointsText;
  float originalMovementSpeed = 7.f;
  float invulnerableCD = 0.5f;
  float timer = 0.f;
  float healthTakenAmount = 0.f;
  furrow::Ref<furrow::ui::RectTransform> expBar;
  float expToAdd = 0.f;
  furrow::Vec3 lookDir{0.f};
  float checkTimer = 0.2f, checkCountdown = 0.2f;
  furrow::Vec3 direction{0.f};
  furrow::EntityRef shield1, shield2;
  std::array<furrow::Vec3, 3> adjustedShootpointsPosition{};
  std::array<furrow::Quat, 3> adjustedShootpointsRotation{};
  furrow::Ref<furrow::RigidBody> rb;
  PlayerAttributes* pa = nullptr;
  bool coinUp = false;
  float expPerCoin = 0.f;
  LevelScript* ls = nullptr;
  bool isLevellingUp = false, isGainingExp = false;
  int animState = 0;
  float groundEffectTimer = 0.f;
};
