#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "player/ability_table.h"

namespace furrow {
class Entity;
}
class PlayerScript;

/// The farmhand's in-run abilities: the pool a level-up picks from, what is obtained, the shots they
/// change, the shields and the pets, and the angel room's offer. What each ability does is its entry in
/// the ability table.
class PlayerAbilities : public furrow::Component {
  FURROW_COMPONENT(PlayerAbilities)

 public:
  /// Starts with the rest of the farmhand, after the sequencer and before the enemies.
  static constexpr int kStartOrder = -50;

  /// Abilities the next farmhand to start takes, as if chosen, once (`furrow --abilities`, for trying
  /// them out in the launch's first battle; empty in play).
  static inline std::vector<std::string> startingAbilities;

  /// Abilities obtained in this run, in order.
  std::vector<std::string> abilitiesObtained;
  /// What the abilities obtained do to every throw from now on.
  ShotModifiers shots;
  // What they do to the farmhand.
  bool protect = false, threeWay = false, lucky = false, enmity = false, stamina = false;
  furrow::TemplateRef cheeseProtectionPrefab, protectShield;

  // Pets (created by PetSetUp from the loadout's pet flags; none while no flag is set).
  furrow::TemplateRef dogPrefab, catPrefab, crowPrefab;
  furrow::EntityRef pet1, pet2;
  furrow::EntityRef follow1, follow2;

  void AbilitySetup();
  /// Applies a choice of the choice screen: an ability, or the angel's heal.
  void AbilityEnabler(const std::string& ability);
  /// Creates the pets of the loadout (none while no pet flags are set), each with power
  /// round((PetPowerUp + 1) x its slot's pet power), following its anchor.
  void PetSetUp();
  /// "Pets Power Up": each pet there is gains half its power again.
  void PowerUpPets();
  /// Power and speed that grow with health lost, when Stamina or Enmity are obtained.
  void RecomputeHealthAbilities();
  /// The protection shield (or the cheese shield) circles the farmhand, a quarter turn from the other.
  void AddShield(bool cheese);
  /// Whether the ability is obtained in this run.
  bool HasAbility(const std::string& name) const;
  /// The names of the pool, and whether each is obtained.
  const std::map<std::string, bool>& Abilities() const { return abilities; }
  /// The pool's abilities not obtained yet, in the pool's order.
  std::vector<std::string> RemainingPool() const;
  /// The farmhand stepped into an angel room's trigger: a blessing or a heal is offered (the trigger
  /// is used up).
  void OpenAngelChoice(furrow::Entity* angel);

  furrow::Entity* ProtectionShieldEntity() const { return shield1.get(); }
  furrow::Entity* CheeseShieldEntity() const { return shield2.get(); }

  void onStart() override;
  void onTriggerEnter(const furrow::TriggerEvent& e) override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  PlayerScript& farmhand() const;
  /// The ability is obtained: recorded, and its effect applied.
  void Obtain(const std::string& ability);
  /// The pet of one slot (none when no kind flag is set), `offset` lower (dog, cat) or further back
  /// (crow) than the slot's spot.
  furrow::Entity* CreatePet(bool dog, bool cat, bool crow, int slotPower, const furrow::EntityRef& anchor,
                            float offset);

  std::map<std::string, bool> abilities;
  std::vector<std::string> abilityPoolOrder;
  furrow::EntityRef shield1, shield2;
};
