/*
 * Puts the farmhand together and passes calls on to the part that does the work. onCreate
 * publishes the static pointer, drops handles carried over by a copy and adds the parts that are
 * absent, so it has to run before an operation is used. After that, an operation fetches its part
 * through a handle filled on first use. ShowEnd is the exception: it goes to the current battle
 * run instead of a part.
 */
#include "player/player_script.h"

#include "battle/battle_run.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "player/player_abilities.h"
#include "player/player_movement.h"
#include "player/player_vitals.h"

template <class Part>
Part& PlayerScript::part(furrow::Ref<Part>& cache) const {
  // The lookup runs only while the handle is empty. The handles are mutable, so const operations
  // can fill them too.
  if (!cache) cache = entity().getComponent<Part>();
  FURROW_ASSERT(cache, "PlayerScript: the farmhand is missing one of its parts");
  return *cache.get();
}

PlayerMovement& PlayerScript::movement() const {
  return part(movement_);
}
PlayerVitals& PlayerScript::vitals() const {
  return part(vitals_);
}
PlayerAbilities& PlayerScript::abilities() const {
  return part(abilities_);
}

void PlayerScript::onCreate() {
  // The farmhand created last takes over the pointer.
  player = this;
  // A copy carries the original's handles; the parts are looked up again on this farmhand.
  movement_ = {};
  vitals_ = {};
  abilities_ = {};
  // A farmhand put together in code gets the parts its template would have given it.
  if (!entity().getComponent<PlayerMovement>()) entity().addComponent<PlayerMovement>();
  // The test keeps a farmhand built from a template from getting a second copy of the part.
  if (!entity().getComponent<PlayerVitals>()) entity().addComponent<PlayerVitals>();
  if (!entity().getComponent<PlayerAbilities>()) entity().addComponent<PlayerAbilities>();
}

void PlayerScript::onDestroy() {
  // A newer farmhand may already have taken the pointer; destroying the old one must not clear it.
  if (player == this) player = nullptr;
}

furrow::Entity* PlayerScript::FindNearestEnemy() const {
  return movement().FindNearestEnemy();
}
void PlayerScript::SetThrowPoints() {
  movement().SetThrowPoints();
}
void PlayerScript::ThrowWeapon() {
  movement().ThrowWeapon();
}
void PlayerScript::FinishThrow() {
  movement().FinishThrow();
}
void PlayerScript::Shoot(const furrow::Vec3& spPos, const furrow::Quat& spRot) {
  movement().Shoot(spPos, spRot);
}

void PlayerScript::TakeDamage(int damage, const furrow::Entity* source) {
  vitals().TakeDamage(damage, source);
}
void PlayerScript::SetHealth(int damage) {
  // The argument is the loss to show on the bar, not a new health value.
  vitals().SetHealth(damage);
}
void PlayerScript::HealPlayer(int healAmount) {
  vitals().HealPlayer(healAmount);
}
void PlayerScript::AddExperience() {
  vitals().AddExperience();
}
void PlayerScript::AddCoins(int amount) {
  vitals().AddCoins(amount);
}
void PlayerScript::Revive() {
  vitals().Revive();
}
int PlayerScript::Level() const {
  return vitals().Level();
}
bool PlayerScript::IsLevellingUp() const {
  return vitals().IsLevellingUp();
}
int PlayerScript::HealthBase() const {
  return vitals().HealthBase();
}

void PlayerScript::ShowEnd() {
  // Outside a run this does nothing.
  if (BattleRun* run = BattleRun::current) run->EndRun();
}

void PlayerScript::AbilityEnabler(const std::string& ability) {
  abilities().AbilityEnabler(ability);
}
bool PlayerScript::HasAbility(const std::string& name) const {
  return abilities().HasAbility(name);
}
const std::map<std::string, bool>& PlayerScript::Abilities() const {
  return abilities().Abilities();
}
void PlayerScript::OpenAngelChoice(furrow::Entity* angel) {
  abilities().OpenAngelChoice(angel);
}
furrow::Entity* PlayerScript::ProtectionShieldEntity() const {
  return abilities().ProtectionShieldEntity();
}
furrow::Entity* PlayerScript::CheeseShieldEntity() const {
  return abilities().CheeseShieldEntity();
}
