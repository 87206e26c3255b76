#include "player/player_script.h"

// Placeholder bodies; the abilities are being written.
void PlayerScript::AbilitySetup() {}
void PlayerScript::AbilityEnabler(const std::string&) {}
void PlayerScript::PetSetUp() {}
void PlayerScript::RecomputeHealthAbilities() {}
bool PlayerScript::HasAbility(const std::string& name) const {
  auto it = abilities.find(name);
  return it != abilities.end() && it->second;
}
