#include "player/player_script.h"

// Placeholder bodies; the vitals are being written.
void PlayerScript::TakeDamage(int) {}
void PlayerScript::SetHealth(int) {}
void PlayerScript::HealPlayer(int) {}
void PlayerScript::AddExperience() {}
void PlayerScript::AddCoins(int) {}
furrow::Routine PlayerScript::LevelUp(float) { co_return; }
void PlayerScript::ShowEnd() {}
void PlayerScript::UpdateVitals() {}
void PlayerScript::BuildHealthBar() {}
void PlayerScript::UpdateExperienceBar() {}
