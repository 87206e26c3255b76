#include "enemies/enemy_chase.h"

// Placeholder bodies; the chaser is being written.
void EnemyChase::onStart() {}
void EnemyChase::onUpdate() {}
void EnemyChase::onCollisionEnter(const furrow::CollisionEvent&) {}
void EnemyChase::visitFields(furrow::FieldVisitor&) {}
void EnemyChase::EndLunge() {}
void EnemyChase::TurnTowards(const furrow::Vec3&) {}
