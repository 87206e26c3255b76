/*
 * Counts down timed leftovers of enemies and destroys their entities at zero; the thorn patch also
 * hurts the farmhand on trigger entry.
 */
#include "enemies/enemy_effects.h"

#include <string_view>

#include "enemies/enemy_health_script.h"
#include "platform/core/engine.h"
#include "player/player_script.h"
#include "battle/battle_run.h"

void EnemyLifetime::onUpdate() {
  // The countdown starts at -1, meaning not loaded yet, so the first update fills it from
  // lifetime.
  if (lifetimeCD < 0.f) lifetimeCD = lifetime;
  lifetimeCD -= engine().time().deltaTime();
  if (lifetimeCD <= 0.f) engine().destroy(&entity());
}

void EnemyLifetime::visitFields(furrow::FieldVisitor& v) {
  v.field("lifetime", lifetime);
  v.state("lifetimeCD", lifetimeCD);
}

void ThornPatch::onStart() {
  lifetimeCD = lifetime;
  // Scaled in place, once: 5 in chapter 3 becomes 15.
  if (BattleRun::current && damage > 0) damage *= BattleRun::current->Chapter();
}

void ThornPatch::onUpdate() {
  lifetimeCD -= engine().time().deltaTime();
  if (lifetimeCD <= 0.f) engine().destroy(&entity());
}

void ThornPatch::onTriggerEnter(const furrow::TriggerEvent& e) {
  if (std::string_view(e.otherTag) != "Player" || !PlayerScript::player) return;
  furrow::Entity* other = e.other.get();
  // The collider may sit on a child of the farmhand, hence the search through its parents.
  if (!other || other->getComponentInParent<PlayerScript>() != PlayerScript::player) return;
  // The thorns of a fallen sower no longer prick while it fades.
  if (auto* sower = entity().getComponentInParent<EnemyHealthScript>(); sower && sower->health <= 0.f) return;
  PlayerScript::player->TakeDamage(damage, &entity());
}

void ThornPatch::visitFields(furrow::FieldVisitor& v) {
  v.field("damage", damage);
  v.field("lifetime", lifetime);
  v.state("lifetimeCD", lifetimeCD);
}
