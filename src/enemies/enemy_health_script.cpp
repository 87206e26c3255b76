#include "enemies/enemy_health_script.h"

// Placeholder bodies; enemy health is being written.
void EnemyHealthScript::TakeDamage() {}
void EnemyHealthScript::SetHealth(int) {}
furrow::Routine EnemyHealthScript::Stun(float) { co_return; }
void EnemyHealthScript::Dead() {}
furrow::Routine EnemyHealthScript::SpawnCoins(float) { co_return; }
furrow::Routine EnemyHealthScript::DeathSpiritSpawn() { co_return; }
void EnemyHealthScript::DestroyEnemy() {}
void EnemyHealthScript::onStart() {}
void EnemyHealthScript::onLateUpdate() {}
void EnemyHealthScript::onDestroy() {}
void EnemyHealthScript::onTriggerEnter(const furrow::TriggerEvent&) {}
void EnemyHealthScript::visitFields(furrow::FieldVisitor&) {}
