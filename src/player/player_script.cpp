#include "player/player_script.h"

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/floating_joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/bullet_script.h"
#include "progression/battle_pass_kill_counter.h"
#include "run/level_script.h"
#include "shell/audio_manager.h"
#include "shell/object_pooler.h"
#include "shell/player_attributes.h"

namespace {

constexpr float kGroundEffectPeriod = 0.5f;

void playSfx(std::string_view sound) {
  if (AudioManager::instance) AudioManager::instance->Play(sound, "SFX");
}

/// The component of type T on the UI entity at `path`, or nullptr.
template <class T>
T* findUi(const furrow::Engine& engine, std::string_view path) {
  furrow::Entity* e = engine.find(path);
  return e ? e->getComponent<T>() : nullptr;
}

}  // namespace

void PlayerScript::onCreate() { player = this; }

void PlayerScript::onDestroy() {
  if (player == this) player = nullptr;
}

void PlayerScript::onStart() {
  furrow::Engine& eng = engine();
  pa = PlayerAttributes::pa;
  rb = entity().getComponent<furrow::RigidBody>();

  expRequired = 100;
  if (pa) {
    healthMax = healthPoints = pa->health;
    coinUp = pa->coinUp;
  }
  ls = LevelScript::ls;

  harvestPointsText = findUi<furrow::ui::Text>(eng, "Canvas/HarvestPoints/HarvestPointValue");
  if (harvestPointsText) harvestPointsText->setText("0");
  levelText = findUi<furrow::ui::Text>(eng, "Canvas/ExpBar/LevelText");

  if (pa) {
    power = basePower = pa->power;
    healthMax = healthBase = pa->health;
  } else {
    healthBase = healthMax;
  }
  if (power <= 0) {
    // The battle scene started without a prepared loadout: a plain farmhand. The maximum and base
    // health go with it, or the health bar would divide by zero.
    power = basePower = 50;
    healthPoints = healthMax = healthBase = 150;
  }

  originalMovementSpeed = movementSpeed;
  if (pa) {
    criticalDamageMultiplier = pa->criticalDamageMultiplier;
    criticalRate = pa->criticalRateMultiplier;
    bulletSpeed = bulletSpeed * pa->projectileSpeedMultiplier;
    if (furrow::Animator* a = anim.get())
      a->setFloat("throwSpeedMultiplier", a->getFloat("throwSpeedMultiplier") + pa->attackSpeedMultiplier);
    damageTakenDownMultiplier += pa->damageTakenDownMultiplier;
    healModifier += pa->healthGainUpMultiplier;
  }

  // Experience per coin: twenty coins a stage over the stages before the boss reach the last level.
  float sum = 0.f;
  for (int i = 1; i <= maxLevel - 1; ++i)
    sum += float(expRequired + 50 * (i - 1));
  const int maxStage = ls ? ls->maxStage : 30;
  expPerCoin = maxStage > 1 ? sum / float(maxStage - 1) / 20.f : sum / 20.f;

  floatingJoystick = findUi<furrow::ui::FloatingJoystick>(eng, "Canvas/Floating Joystick");
  if (furrow::ui::FloatingJoystick* stick = floatingJoystick.get()) {
    // Letting go of the stick retargets at once; the handle keeps the stick safe after we are gone.
    furrow::Ref<PlayerScript> self(this);
    stick->addReleaseListener([self] {
      PlayerScript* ps = self.get();
      if (!ps || ps->healthPoints <= 0) return;
      if (furrow::Entity* nearest = ps->FindNearestEnemy()) ps->selectedTarget = nearest;
    });
  }

  expBar = findUi<furrow::ui::RectTransform>(eng, "Canvas/ExpBar/Exp");
  BuildHealthBar();

  AbilitySetup();
  PetSetUp();

  if (furrow::ui::RectTransform* bar = healthGameObject.get()) {
    healthText = bar->entity().getComponentInChildren<furrow::ui::Text>(true);
    if (furrow::ui::Text* t = healthText.get()) {
      t->entity().setActive(true);
      t->setEnabled(true);
      t->setText(std::to_string(healthBase));
    }
  }

  BattlePassKillCounter::monstersKilled = 0;
}

void PlayerScript::onUpdate() {
  if (healthPoints <= 0) return;
  UpdateMovementAndAttack();
  UpdateVitals();
}

void PlayerScript::UpdateMovementAndAttack() {
  furrow::Engine& eng = engine();
  const float dt = eng.time().deltaTime();

  checkCountdown -= dt;
  if (checkCountdown <= 0.f) {
    checkCountdown = checkTimer;
    potentialTarget = FindNearestEnemy();
    if (potentialTarget) selectedTarget = potentialTarget;
  }

  furrow::Vec2 stick(0.f);
  if (furrow::ui::FloatingJoystick* j = floatingJoystick.get()) stick = {j->Horizontal(), j->Vertical()};
  const furrow::Vec3 raw(stick.x, 0.f, stick.y);
  direction = (stick.x != 0.f || stick.y != 0.f) ? glm::normalize(raw) : furrow::Vec3(0.f);
  const bool moving = direction != furrow::Vec3(0.f);

  if (moving) {
    groundEffectTimer += dt;
    if (groundEffectTimer > kGroundEffectPeriod) {
      GroundEffect();
      groundEffectTimer = 0.f;
    }
  }

  furrow::Animator* a = anim.get();
  if (moving && animState != 1) {
    shootCountdown = firerate * 0.25f;
    if (a) a->setTrigger("running");
    animState = 1;
  } else if (!moving && animState == 1) {
    if (a) a->setTrigger("idle");
    animState = 0;
  }

  furrow::Entity* target = selectedTarget.get();
  if (!target || moving) return;

  if (!targetEffectRef && enemyTargetEffect) targetEffectRef = eng.instantiate(enemyTargetEffect);
  if (furrow::Entity* marker = targetEffectRef.get()) {
    marker->transform().setPosition(target->transform().position());
    if (marker->transform().parent() != target) marker->transform().setParent(target, true);
  }

  shootCountdown -= dt;

  const furrow::Vec3 here = transform().position();
  const furrow::Vec3 there = target->transform().position();
  const furrow::Vec3 toTarget(there.x - here.x, 0.f, there.z - here.z);
  if (glm::length(toTarget) > 1e-5f) {
    lookDir = glm::normalize(toTarget);
    transform().setRotation(furrow::lookRotation(lookDir));
  }

  if (shootCountdown <= 0.f) {
    shootCountdown = firerate;
    if (a) a->setTrigger("enemy");
    animState = 2;
  }
}

void PlayerScript::onFixedUpdate() {
  if (healthPoints <= 0) return;
  KeepOnFloor();
  HoldFooting();
  const float dt = engine().time().deltaTime();
  if (direction != furrow::Vec3(0.f)) {
    transform().setRotation(furrow::lookRotation(direction));
  } else {
    timer += dt;
    if (timer >= float(playerSpecialAnim)) {
      if (furrow::Animator* a = anim.get()) a->setTrigger("wait");
      timer = 0.f;
    }
  }
  if (furrow::RigidBody* body = rb.get()) {
    // Gravity keeps the farmhand on the floor; the stick decides the rest.
    const furrow::Vec3 v = direction * movementSpeed;
    body->setVelocity(furrow::Vec3(v.x, body->useGravity() ? body->velocity().y : v.y, v.z));
  }
}

void PlayerScript::HoldFooting() {
  // Standing still is how the farmhand throws, so a crowd pressing in must not slide it across the
  // room: while it stands, whatever the last physics step pushed it by is taken back. A move larger
  // than any push in one step is the game placing it (a room change, a rescue), and becomes the new
  // footing.
  constexpr float kLargestPush = 1.f;
  const furrow::Vec3 here = transform().position();
  if (direction != furrow::Vec3(0.f)) {
    hasFooting = false;
    return;
  }
  const furrow::Vec3 slip(here.x - footing.x, 0.f, here.z - footing.z);
  if (hasFooting && glm::length(slip) < kLargestPush) {
    if (slip != furrow::Vec3(0.f)) transform().setPosition(furrow::Vec3(footing.x, here.y, footing.z));
    return;
  }
  footing = here;
  hasFooting = true;
}

void PlayerScript::KeepOnFloor() {
  // Enemies that squeeze the farmhand against a thin wall can push it through and off the floor,
  // where it would fall for ever and the run could never end. It goes back to where it last stood.
  constexpr float kFallenDepth = 1.f;
  furrow::NavWorld* nav = engine().service<furrow::NavWorld>();
  const furrow::Vec3 here = transform().position();
  if (here.y > -kFallenDepth) {
    if (nav)
      if (auto hit = nav->samplePosition(here, 0.5f)) {
        lastFloorPosition = hit->position;
        hasFloorPosition = true;
      }
    return;
  }
  if (!hasFloorPosition) return;
  engine().log().warning("PlayerScript: the farmhand fell off the floor and is put back where it stood");
  transform().setPosition(lastFloorPosition + furrow::Vec3(0.f, 0.05f, 0.f));
  if (furrow::RigidBody* body = rb.get()) body->setVelocity(furrow::Vec3(0.f));
}

furrow::Entity* PlayerScript::FindNearestEnemy() const {
  const std::vector<furrow::Entity*> enemies = engine().findAllWithTag("Enemy");
  if (enemies.empty()) return nullptr;
  const furrow::Vec3 here = transform().position();
  furrow::Entity* best = nullptr;
  float bestDistance = 0.f;
  for (furrow::Entity* e : enemies) {
    const float d = glm::distance(here, e->transform().position());
    if (!best || d < bestDistance) {
      best = e;
      bestDistance = d;
    }
  }
  return best;
}

void PlayerScript::SetThrowPoints() {
  const std::size_t count = threeWay ? 3 : 1;
  for (std::size_t k = 0; k < count && k < shootpoints.size(); ++k) {
    furrow::Entity* sp = shootpoints[k].get();
    if (!sp) continue;
    adjustedShootpointsPosition[k] = sp->transform().position();
    adjustedShootpointsRotation[k] = sp->transform().rotation();
  }
}

void PlayerScript::ThrowWeapon() {
  playSfx("PlayerAttack");
  Shoot(adjustedShootpointsPosition[0], adjustedShootpointsRotation[0]);
  if (threeWay) {
    Shoot(adjustedShootpointsPosition[1], adjustedShootpointsRotation[1]);
    Shoot(adjustedShootpointsPosition[2], adjustedShootpointsRotation[2]);
  }
}

void PlayerScript::FinishThrow() {
  if (!selectedTarget && direction == furrow::Vec3(0.f)) {
    if (furrow::Animator* a = anim.get()) a->setTrigger("idle");
    animState = 0;
  }
}

void PlayerScript::Shoot(const furrow::Vec3& spPos, const furrow::Quat& spRot) {
  if (!ObjectPooler::Instance) return;
  furrow::Entity* b = ObjectPooler::Instance->SpawnFromPool("pb", spPos, spRot);
  bullet = b;
  if (!b) return;
  const furrow::Vec3 v = b->transform().forward() * bulletSpeed;
  BulletScript* bs = b->getComponentInChildren<BulletScript>(true);
  if (!bs) return;
  if (furrow::RigidBody* body = bs->rb.get()) body->setVelocity(v);
  bs->lastVelocity = v;
  bs->bounce = ricochet;
  bs->pierce = pierce;

  const float r = engine().random().value();
  bs->critical = r <= criticalRate;
  bs->damage = bs->critical ? int(std::nearbyint(criticalDamageMultiplier * float(power))) : power;

  bs->tracking = tracking;
  bs->stun = projectileStun;
  bs->explosive = explosive;
  bs->drain = drain;
  bs->clone = clone;
  bs->BeginFlight();
}

void PlayerScript::GroundEffect() {
  playSfx("PlayerWalk");
  if (!groundParticlePrefab) return;
  const furrow::Vec3 p = transform().position() - furrow::Vec3(0.f, 0.2f, 0.f);
  engine().instantiate(*groundParticlePrefab.resolved, p, transform().rotation());
}

void PlayerScript::onTriggerEnter(const furrow::TriggerEvent& e) {
  if (healthPoints <= 0) return;
  const std::string_view tag = e.otherTag;
  if (tag == "Angel") {
    OpenAngelChoice(e.other.get());
  } else if (tag == "EnemyBullet") {
    // TODO(enemies): TakeDamage with the projectile's EnemyBulletScript::damage once that type exists.
  }
}

void PlayerScript::visitFields(furrow::FieldVisitor& v) {
  // The dump wants a map with a transparent comparator; the copy only serves the dump.
  std::map<std::string, bool, std::less<>> abilityDump(abilities.begin(), abilities.end());
  v.state("abilities", abilityDump);
  v.state("abilityPoolOrder", abilityPoolOrder);
  v.field("abilitiesObtained", abilitiesObtained);
  v.state("bullet", bullet);
  v.field("bulletSpeed", bulletSpeed);
  v.state("firerate", firerate);
  v.state("shootCountdown", shootCountdown);
  v.state("level", level);
  v.state("maxLevel", maxLevel);
  v.field("power", power);
  v.field("basePower", basePower);
  v.field("criticalDamageMultiplier", criticalDamageMultiplier);
  v.field("criticalRate", criticalRate);
  v.state("damageTakenDownMultiplier", damageTakenDownMultiplier);
  v.field("healthPoints", healthPoints);
  v.state("healthBase", healthBase);
  v.field("healthMax", healthMax);
  v.field("healModifier", healModifier);
  v.field("exp", exp);
  v.field("expRequired", expRequired);
  v.state("expOriginalSpeed", expOriginalSpeed);
  v.state("expSpeed", expSpeed);
  v.state("expMaxSpeed", expMaxSpeed);
  v.field("harvestPoints", harvestPoints);
  v.state("levelText", levelText);
  v.state("harvestPointsText", harvestPointsText);
  v.field("movementSpeed", movementSpeed);
  v.state("originalMovementSpeed", originalMovementSpeed);
  v.field("invulnerable", invulnerable);
  v.field("invulnerableTimer", invulnerableTimer);
  v.state("invulnerableCD", invulnerableCD);
  v.field("anim", anim);
  v.field("playerSpecialAnim", playerSpecialAnim);
  v.state("timer", timer);
  v.field("abilitySelection", abilitySelection);
  v.field("healthPrefab", healthPrefab);
  v.field("healthText", healthText);
  v.field("damageText", damageText);
  v.field("healthGameObject", healthGameObject);
  v.field("healthBar", healthBar);
  v.field("healthBorder", healthBorder);
  v.field("healthTaken", healthTaken);
  v.state("healthTakenAmount", healthTakenAmount);
  v.state("expBar", expBar);
  v.state("expToAdd", expToAdd);
  v.state("lookDir", lookDir);
  v.field("potentialTarget", potentialTarget);
  v.field("selectedTarget", selectedTarget);
  v.state("checkTimer", checkTimer);
  v.state("checkCountdown", checkCountdown);
  v.state("direction", direction);
  v.field("pierce", pierce);
  v.field("projectileStun", projectileStun);
  v.field("clone", clone);
  v.field("tracking", tracking);
  v.field("explosive", explosive);
  v.field("drain", drain);
  v.field("protect", protect);
  v.field("threeWay", threeWay);
  v.field("lucky", lucky);
  v.field("enmity", enmity);
  v.field("stamina", stamina);
  v.field("ricochet", ricochet);
  v.field("cheeseProtectionPrefab", cheeseProtectionPrefab);
  v.field("protectShield", protectShield);
  v.state("shield1", shield1);
  v.state("shield2", shield2);
  v.field("floatingJoystick", floatingJoystick);
  v.field("shootpoints", shootpoints);
  v.state("adjustedShootpointsPosition", adjustedShootpointsPosition);
  v.state("adjustedShootpointsRotation", adjustedShootpointsRotation);
  v.state("rb", rb);
  v.state("coinUp", coinUp);
  v.state("expPerCoin", expPerCoin);
  v.state("isLevellingUp", isLevellingUp);
  v.state("isGainingExp", isGainingExp);
  v.field("revived", revived);
  v.state("animState", animState);
  v.field("canLevelUp", canLevelUp);
  v.field("dogPrefab", dogPrefab);
  v.field("catPrefab", catPrefab);
  v.field("crowPrefab", crowPrefab);
  v.field("pet1", pet1);
  v.field("pet2", pet2);
  v.field("follow1", follow1);
  v.field("follow2", follow2);
  v.field("groundParticlePrefab", groundParticlePrefab);
  v.state("groundEffectTimer", groundEffectTimer);
  v.field("enemyTargetEffect", enemyTargetEffect);
  v.field("targetEffectRef", targetEffectRef);
}
