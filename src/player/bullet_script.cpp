#include "player/bullet_script.h"

// Placeholder bodies; the projectile is being written.
void BulletScript::BeginFlight() { trackingTimer = 0.f; }
void BulletScript::onCreate() {}
void BulletScript::onUpdate() {}
void BulletScript::onTriggerEnter(const furrow::TriggerEvent&) {}
void BulletScript::onCollisionEnter(const furrow::CollisionEvent&) {}
void BulletScript::onCollisionExit(const furrow::CollisionEvent&) {}
void BulletScript::visitFields(furrow::FieldVisitor&) {}
