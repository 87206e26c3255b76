#include "enemies/enemy_health_script.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "enemies/enemy_chase.h"
#include "enemies/enemy_ranged.h"
#include "enemies/hit_flash.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "battle/bar_fill.h"
#include "battle/run_kills.h"
#include "battle/battle_run.h"
#include "battle/value_text_script.h"
#include "player/bullet_script.h"
#include "player/explosion_bullet.h"
#include "player/player_abilities.h"
#include "player/player_movement.h"
#include "player/player_script.h"
#include "shell/audio_manager.h"
#include "shell/object_pooler.h"
#include "shell/player_attributes.h"

using furrow::Entity;
using furrow::Vec2;
using furrow::Vec3;
namespace ui = furrow::ui;

namespace {

// Bar proportions, as fractions of the canvas width (W) and height (H).
constexpr float kBarWidth = 0.145f, kFillWidth = 0.138f, kFillLeft = 0.069f, kBarHeight = 0.013f;
constexpr float kBossBarWidth = 0.583f, kBossFillWidth = 0.555f, kBossFillLeft = 0.27f;
constexpr float kBossBarHeight = 0.111f * 0.5f, kBossFillHeight = 0.04f, kBossBarTop = 0.101f;
// How far above the enemy's screen point its bar floats, canvas units.
constexpr float kBarLift = 100.f;

ui::RectTransform* rectOf(Entity* e) {
  return e ? e->getComponent<ui::RectTransform>() : nullptr;
}

ui::RectTransform* childRect(Entity& bar, std::string_view name) {
  return rectOf(bar.transform().find(name));
}

void setXScale(ui::RectTransform* r, float x) {
  if (r) battle::SetBarFill(*r, x);
}

}  // namespace

float EnemyHealthScript::ScaleHealth(float baseHealth, int chapter, int stage) {
  // Kept in single precision step by step: the table of enemy health depends on this exact order.
  float h = baseHealth * float(chapter);
  h = h * (float(stage) / 10.f + 1.f);
  h = h * 20.f;
  return std::nearbyint(h);
}

Entity* EnemyHealthScript::HealthBarEntity() const {
  return healthGameObject ? &healthGameObject->entity() : nullptr;
}

furrow::Collider* EnemyHealthScript::HitCollider() const {
  return coll.get();
}

Vec2 EnemyHealthScript::CanvasSize() const {
  if (Entity* back = engine().find("BackCanvas"))
    if (auto* canvas = back->getComponent<ui::Canvas>()) return canvas->canvasSize();
  return furrow::screenSize(engine());
}

void EnemyHealthScript::onStart() {
  const BattleRun* run = BattleRun::current;
  const int chapter = run ? run->Chapter() : 1;
  const int stage = run ? run->Stage() : 0;
  maxHealth = health = ScaleHealth(baseHealth, chapter, stage);

  canvasSize = CanvasSize();
  const float W = canvasSize.x, H = canvasSize.y;
  Entity* back = engine().find("BackCanvas");
  if (healthPrefab && back) {
    Entity* bar = engine().instantiate(healthPrefab, back);
    healthGameObject = rectOf(bar);
    if (healthGameObject) {
      ui::RectTransform* border = childRect(*bar, "HealthBorder");
      healthTaken = childRect(*bar, "HealthTaken");
      healthBar = childRect(*bar, "Health");
      const Vec2 outer = boss ? Vec2(kBossBarWidth * W, kBossBarHeight * H) : Vec2(kBarWidth * W, kBarHeight * H);
      healthGameObject->setSize(outer);
      if (border) border->setSize(outer);
      if (healthTaken) {
        healthTaken->setSize(outer);
        healthTaken->entity().setActive(false);
      }
      if (healthBar) {
        if (boss) {
          healthBar->setSize(Vec2(kBossFillWidth * W, kBossFillHeight * H));
          healthBar->setAnchoredPosition(Vec2(-kBossFillLeft * W, 0.f));
        } else {
          healthBar->setSize(Vec2(kFillWidth * W, kBarHeight * H));
          healthBar->setAnchoredPosition(Vec2(-kFillLeft * W, 0.f));
        }
      }
      if (boss) {
        // The boss's bar takes the top of the screen; the run's experience bar makes room for it.
        if (Entity* expBar = engine().find("ExpBar")) expBar->setActive(false);
        healthGameObject->setAnchors(Vec2(0.5f, 1.f), Vec2(0.5f, 1.f));
        healthGameObject->setPivot(Vec2(0.5f, 1.f));
        healthGameObject->setAnchoredPosition(Vec2(0.f, -kBossBarTop * H));
      }
    } else if (bar) {
      engine().log().error("EnemyHealthScript: the health bar '" + healthPrefab.path + "' has no RectTransform");
      engine().destroy(bar);
    }
  }

  anim = entity().getComponent<furrow::Animator>();
  if (!anim)
    if (Entity* model = transform().find("Model")) anim = model->getComponent<furrow::Animator>();
  // The hit collider: the root's trigger when it has one (its solid collider only pushes and touches),
  // else its only collider.
  std::vector<furrow::Collider*> colliders;
  entity().getComponents(colliders);
  for (furrow::Collider* c : colliders)
    if (c->isTrigger()) {
      coll = c;
      break;
    }
  if (!coll && !colliders.empty()) coll = colliders.front();
}

void EnemyHealthScript::onTriggerEnter(const furrow::TriggerEvent& e) {
  // Every collider of the root hears the same visitor; only the hit collider takes damage.
  if (coll && e.thisCollider.getComponent() != coll.get()) return;
  const std::string_view tag = e.otherTag;
  Entity* other = e.other.get();
  if (tag == "Bullet") {
    // The whole hit is handled here: the damage, then the projectile's own effects.
    TakeDamage();
    BulletScript* bullet = other ? other->getComponentInParent<BulletScript>() : nullptr;
    if (!bullet && other) bullet = other->getComponentInChildren<BulletScript>(true);
    const int carried = bullet ? bullet->damage : 0;
    const float healthBefore = health;
    ApplyDamage(carried + engine().random().range(-10, 11), bullet ? bullet->thrower : Thrower::Farmhand,
                bullet && bullet->critical);
    if (bullet && bullet->shot.stun) RunStun(0.75f);
    furrow::Component* hitCollider = e.thisCollider.getComponent();
    if (bullet && hitCollider) bullet->HitEnemy(hitCollider->entity(), hitCollider, healthBefore);
  }
  if (tag == "Explosion") {
    TakeDamage();
    ExplosionBullet* explosion = other ? other->getComponentInParent<ExplosionBullet>() : nullptr;
    if (!explosion && other) explosion = other->getComponentInChildren<ExplosionBullet>(true);
    ApplyDamage((explosion ? explosion->damage : 0) + engine().random().range(-3, 3),
                explosion ? explosion->thrower : Thrower::Farmhand);
  }
  if (tag == "Cheese") RunStun(2.f);
}

void EnemyHealthScript::ApplyDamage(int d, Thrower by, bool critical) {
  // Hits that land after the killing one, before the death step, do not take the kill.
  if (health > 0.f && health - float(d) <= 0.f) killedBy = by;
  health -= float(d);
  SetHealth(d);
  ShowDamageNumber(d, critical);
}

void EnemyHealthScript::ShowDamageNumber(int d, bool critical) {
  // The offset is drawn even without a number template, so that the random draws of a hit do not
  // depend on which templates are set.
  const int x = engine().random().range(-100, 101);
  const int y = 100 + engine().random().range(-10, 31);
  ValueTextScript::Show(engine(), damageText, entity().ref(), std::to_string(d), Vec2(float(x), float(y)),
                        critical);
}

void EnemyHealthScript::TakeDamage() {
  if (AudioManager::instance) AudioManager::instance->Play("EnemyHit2", "SFX");
  if (gooSplatterPrefab && gooSplatterPrefab.resolved)
    engine().instantiate(*gooSplatterPrefab.resolved, transform().position(), transform().rotation());
  if (HitFlash* flash = entity().getComponent<HitFlash>()) flash->Flash();
}

void EnemyHealthScript::SetHealth(int damage) {
  if (health <= 0.f) return;  // the death step removes the bar
  if (!healthGameObject || maxHealth <= 0.f) return;
  const float W = canvasSize.x;
  const float fill = health / maxHealth;
  setXScale(healthBar.get(), fill);
  healthTakenAmount += float(damage);
  if (healthTaken) {
    healthTaken->entity().setActive(true);
    setXScale(healthTaken.get(), healthTakenAmount / maxHealth);
    const float k = boss ? kBossFillLeft : kFillLeft;
    const float fillWidth = healthBar ? healthBar->size().x : 0.f;
    healthTaken->setAnchoredPosition(Vec2(-W * k + fillWidth * fill, 0.f));
  }
}

void EnemyHealthScript::onLateUpdate() {
  if (dead) return;
  if (!boss && healthGameObject)
    if (furrow::Camera* cam = furrow::Camera::main(engine())) {
      const Vec3 p = cam->worldToScreenPoint(transform().position());
      healthGameObject->setScreenPosition(Vec2(p.x, p.y));
      healthGameObject->setAnchoredPosition(healthGameObject->anchoredPosition + Vec2(0.f, kBarLift));
    }
  if (healthTakenAmount > 0.f) {
    healthTakenAmount -= engine().time().deltaTime() * maxHealth * 0.5f;
    if (healthTakenAmount <= 0.f) {
      healthTakenAmount = 0.f;
      if (healthTaken) healthTaken->entity().setActive(false);
    } else if (maxHealth > 0.f) {
      setXScale(healthTaken.get(), healthTakenAmount / maxHealth);
    }
  }
  if (health <= 0.f) DeathStep();
}

void EnemyHealthScript::DeathStep() {
  if (anim) anim->speed = 1.f;  // a stun may have frozen the pose
  startRoutine(DeathSpiritSpawn());
  dead = true;
  entity().setTag("Untagged");
  if (healthGameObject) engine().destroy(&healthGameObject->entity());
  healthGameObject = nullptr;
  healthBar = nullptr;
  healthTaken = nullptr;
  if (anim) anim->setTrigger("dead");
  // Every collider of the root goes off, not only the hit collider: a corpse neither takes hits nor
  // touches the farmhand or the walls.
  std::vector<furrow::Collider*> colliders;
  entity().getComponents(colliders);
  for (furrow::Collider* c : colliders)
    c->setEnabled(false);
  if (coll) coll->setEnabled(false);
  if (PlayerScript* p = PlayerScript::player) p->movement().ForgetTarget();
}

void EnemyHealthScript::Dead() {
  if (counted) return;  // the death clip tells once
  counted = true;
  if (BattleRun::current) BattleRun::current->EnemyDied();
  if (PlayerAttributes::pa) PlayerAttributes::pa->enemiesKilled += 1;
  RunKills::Count(killedBy);
  if (PlayerScript::player && PlayerScript::player->abilities().lucky) coinsToSpawn += engine().random().range(1, 3);
  const float waitTime = coinsToSpawn > 0 ? 0.5f / float(coinsToSpawn) : 0.f;
  startRoutine(SpawnCoins(waitTime));
}

furrow::Routine EnemyHealthScript::SpawnCoins(float waitTime) {
  float t = waitTime;
  for (;;) {
    if (coinsToSpawn <= 0) {
      DestroyEnemy();
      co_return;
    }
    t -= engine().time().deltaTime();
    if (t <= 0.f) {
      if (AudioManager::instance) AudioManager::instance->Play("CoinPickUp", "SFX");
      t += waitTime;
      coinsToSpawn -= 1;
      if (ObjectPooler::Instance) {
        Entity* coin =
            ObjectPooler::Instance->SpawnFromPool("Coin", transform().position(), furrow::identityRotation());
        if (coin)
          if (auto* body = coin->getComponentInChildren<furrow::RigidBody>()) body->addImpulse(Vec3(0.f, 2.f, 0.f));
      }
    }
    co_await furrow::wait::nextFrame();
  }
}

furrow::Routine EnemyHealthScript::DeathSpiritSpawn() {
  const Vec3 at = transform().position();
  furrow::EntityRef spirit, cloud;
  if (deathSpiritPrefab && deathSpiritPrefab.resolved)
    if (Entity* e = engine().instantiate(*deathSpiritPrefab.resolved, at, furrow::identityRotation()))
      spirit = e->ref();
  if (purpleCloudPrefab && purpleCloudPrefab.resolved)
    if (Entity* e = engine().instantiate(*purpleCloudPrefab.resolved, at, furrow::identityRotation()))
      cloud = e->ref();
  co_await furrow::wait::seconds(1.f);
  if (Entity* e = spirit.get()) engine().destroy(e);
  if (Entity* e = cloud.get()) engine().destroy(e);
}

furrow::Routine EnemyHealthScript::Stun(float stunDuration) {
  // Each phase holds one thing for the duration. Stuns that overlap share the hold: the first one
  // remembers the enemy's normal value, and the last one to end gives it back.
  if (auto* agent = entity().getComponent<furrow::NavAgent>()) {
    furrow::Ref<furrow::NavAgent> held(agent);
    if (speedHolds++ == 0) normalSpeed = agent->speed;
    agent->speed = 0.f;
    co_await furrow::wait::seconds(stunDuration);
    if (--speedHolds == 0 && held) held->speed = normalSpeed;
  }
  if (auto* chase = entity().getComponent<EnemyChase>()) {
    furrow::Ref<EnemyChase> held(chase);
    if (lungeHolds++ == 0) normalCanLunge = chase->canLunge;
    chase->canLunge = false;
    co_await furrow::wait::seconds(stunDuration);
    if (--lungeHolds == 0 && held) held->canLunge = normalCanLunge;
  }
  if (auto* ranged = entity().getComponent<EnemyRanged>()) {
    // The thrower stops thinking and its pose freezes.
    furrow::Ref<EnemyRanged> held(ranged);
    furrow::Ref<furrow::Animator> pose(entity().getComponentInChildren<furrow::Animator>());
    ++throwerHolds;
    ranged->setEnabled(false);
    // A thrower that died during the earlier phases keeps its death clip running: it must end.
    if (pose && !dead) pose->speed = 0.f;
    co_await furrow::wait::seconds(stunDuration);
    if (--throwerHolds == 0 && held) {
      held->setEnabled(true);
      if (pose && !dead) pose->speed = 1.f;
    }
  }
}

void EnemyHealthScript::DestroyEnemy() {
  engine().destroy(&entity());
}

void EnemyHealthScript::onDestroy() {
  // An enemy removed alive (its room goes) takes its bar with it.
  if (healthGameObject) engine().destroy(&healthGameObject->entity());
}

void EnemyHealthScript::visitFields(furrow::FieldVisitor& v) {
  v.field("baseHealth", baseHealth);
  v.state("maxHealth", maxHealth);
  v.state("health", health);
  v.state("dead", dead);
  v.field("boss", boss);
  v.field("coinsToSpawn", coinsToSpawn);
  v.state("healthTaken", healthTaken);
  v.state("healthTakenAmount", healthTakenAmount);
  v.field("healthPrefab", healthPrefab);
  v.field("damageText", damageText);
  v.state("healthGameObject", healthGameObject);
  v.state("healthBar", healthBar);
  v.state("anim", anim);
  v.state("coll", coll);
  v.field("gooSplatterPrefab", gooSplatterPrefab);
  v.field("deathSpiritPrefab", deathSpiritPrefab);
  v.field("purpleCloudPrefab", purpleCloudPrefab);
  v.state("counted", counted);
  v.state("killedBy", killedBy);
}
