#pragma once

#include <map>
#include <string>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace furrow {
class Entity;
}
class PlayerAbilities;
class PlayerMovement;
class PlayerVitals;

/// The farmhand in battle, made of three parts on the same entity: `PlayerMovement` (running,
/// targeting, throwing), `PlayerVitals` (health, experience, levels, coins) and `PlayerAbilities` (the
/// in-run abilities). This component is how the rest of the game reaches it: `PlayerScript::player`
/// and the operations below, which hand each call to its part.
class PlayerScript : public furrow::Component {
  FURROW_COMPONENT(PlayerScript)

 public:
  /// The farmhand of the current battle scene (nullptr outside it).
  static inline PlayerScript* player = nullptr;

  PlayerMovement& movement() const;
  PlayerVitals& vitals() const;
  PlayerAbilities& abilities() const;

  // Movement, targeting, throwing.
  furrow::Entity* FindNearestEnemy() const;
  void SetThrowPoints();
  void ThrowWeapon();
  void FinishThrow();
  void Shoot(const furrow::Vec3& spPos, const furrow::Quat& spRot);

  // Vitals.
  void TakeDamage(int damage, const furrow::Entity* source = nullptr);
  void SetHealth(int damage);
  void HealPlayer(int healAmount);
  void AddExperience();
  void AddCoins(int amount);
  /// End of the death clip: the run ends.
  void ShowEnd();
  /// Brought back by the end screen's revive: full health, unhurt for a while, the death pose left.
  void Revive();
  /// The run's level (1 to maxLevel) and whether a level-up is being served.
  int Level() const;
  bool IsLevellingUp() const;
  /// The health the run started with (Health Up grows by a quarter of it).
  int HealthBase() const;

  // Abilities.
  void AbilityEnabler(const std::string& ability);
  bool HasAbility(const std::string& name) const;
  /// The names of the pool, and whether each is obtained.
  const std::map<std::string, bool>& Abilities() const;
  void OpenAngelChoice(furrow::Entity* angel);
  /// The protection shield and the cheese shield of this run, when obtained.
  furrow::Entity* ProtectionShieldEntity() const;
  furrow::Entity* CheeseShieldEntity() const;

  void onCreate() override;
  void onDestroy() override;

  static void declareOperations(furrow::OperationList<PlayerScript>& ops) {
    ops.add("SetThrowPoints", &PlayerScript::SetThrowPoints);
    ops.add("ThrowWeapon", &PlayerScript::ThrowWeapon);
    ops.add("FinishThrow", &PlayerScript::FinishThrow);
    ops.add("ShowEnd", &PlayerScript::ShowEnd);
  }

 private:
  template <class Part>
  Part& part(furrow::Ref<Part>& cache) const;

  mutable furrow::Ref<PlayerMovement> movement_;
  mutable furrow::Ref<PlayerVitals> vitals_;
  mutable furrow::Ref<PlayerAbilities> abilities_;
};
