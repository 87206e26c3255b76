/*
 * Steers the farmhand, keeps it on the floor and lets it throw at the nearest enemy while it
 * stands still. onUpdate reads the stick into `direction` and runs the target and throw
 * countdowns; onFixedUpdate uses the same `direction` to drive the body. A finished throw
 * countdown only sets an animator trigger. The weapon itself leaves when ThrowWeapon is called,
 * from the poses that SetThrowPoints saved, so SetThrowPoints has to come first. Both updates stop
 * once health reaches zero.
 */
#include "player/player_movement.h"

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/floating_joystick.h"
#include "player/bullet_script.h"
#include "player/player_abilities.h"
#include "player/player_script.h"
#include "player/player_vitals.h"
#include "shell/audio_manager.h"
#include "shell/object_pooler.h"
#include "shell/player_attributes.h"

namespace {

constexpr float kGroundEffectPeriod = 0.5f;

// Does nothing when there is no AudioManager, so a scene without one still runs.
void playSfx(std::string_view sound) {
  if (AudioManager::instance) AudioManager::instance->Play(sound, "SFX");
}

}  // namespace

PlayerScript& PlayerMovement::farmhand() const {
  PlayerScript* f = entity().getComponent<PlayerScript>();
  FURROW_ASSERT(f, "PlayerMovement: a part of the farmhand on an entity without PlayerScript");
  return *f;
}

void PlayerMovement::onStart() {
  furrow::Engine& eng = engine();
  const PlayerAttributes* pa = PlayerAttributes::pa;
  rb = entity().getComponent<furrow::RigidBody>();
  if (pa) power = basePower = pa->power;
  if (power <= 0) {
    // The battle scene started without a prepared loadout: a plain farmhand (its health falls back too).
    plainLoadout = true;
    power = basePower = 50;
  }

  // Kept before anything changes it: Enmity adds its bonus to this value, not to the current
  // speed.
  originalMovementSpeed = movementSpeed;
  if (pa) {
    criticalDamageMultiplier = pa->criticalDamageMultiplier;
    criticalRate = pa->criticalRateMultiplier;
    bulletSpeed = bulletSpeed * pa->projectileSpeedMultiplier;
    ThrowFaster(pa->attackSpeedMultiplier);
  }

  if (const furrow::Entity* e = eng.find("Canvas/Floating Joystick"))
    floatingJoystick = e->getComponent<furrow::ui::FloatingJoystick>();
  if (furrow::ui::FloatingJoystick* stick = floatingJoystick.get()) {
    // Letting go of the stick retargets at once; the handle keeps the stick safe after we are gone.
    furrow::Ref<PlayerMovement> self(this);
    stick->addReleaseListener([self] {
      PlayerMovement* m = self.get();
      if (!m || m->farmhand().vitals().healthPoints <= 0) return;
      if (furrow::Entity* nearest = m->FindNearestEnemy()) m->selectedTarget = nearest;
    });
  }
}

// The amount is added to the animator's multiplier, not multiplied with it: 1 and 0.25 give 1.25.
// The countdown set from firerate is not changed.
void PlayerMovement::ThrowFaster(float amount) {
  if (furrow::Animator* a = anim.get())
    a->setFloat("throwSpeedMultiplier", a->getFloat("throwSpeedMultiplier") + amount);
}

void PlayerMovement::onUpdate() {
  if (farmhand().vitals().healthPoints <= 0) return;
  UpdateMovementAndAttack();
}

void PlayerMovement::UpdateMovementAndAttack() {
  furrow::Engine& eng = engine();
  const float dt = eng.time().deltaTime();

  // The scan over all enemies runs once per checkTimer, not each frame. When it finds none,
  // selectedTarget stays as it was.
  checkCountdown -= dt;
  if (checkCountdown <= 0.f) {
    checkCountdown = checkTimer;
    potentialTarget = FindNearestEnemy();
    if (potentialTarget) selectedTarget = potentialTarget;
  }

  furrow::Vec2 stick(0.f);
  if (furrow::ui::FloatingJoystick* j = floatingJoystick.get()) stick = {j->Horizontal(), j->Vertical()};
  const furrow::Vec3 raw(stick.x, 0.f, stick.y);
  // Normalising a zero vector would give NaN, so a stick at rest is handled apart. Only the
  // heading counts, not how far the stick is pushed: (0.3, 0.4) becomes (0.6, 0, 0.8).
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
  // animState is 0 for idle, 1 for running and 2 for throwing, and the running and idle triggers
  // fire only on a change. Setting off cuts the wait to a quarter of firerate: with firerate 1,
  // the first throw comes 0.25 s after the farmhand stops, as the countdown stands still while it
  // moves.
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

  // One marker serves all targets: it is made when missing, then moved and given a new parent as
  // the target changes.
  if (!targetEffectRef && enemyTargetEffect) targetEffectRef = eng.instantiate(enemyTargetEffect);
  if (furrow::Entity* marker = targetEffectRef.get()) {
    marker->transform().setPosition(target->transform().position());
    if (marker->transform().parent() != target) marker->transform().setParent(target, true);
  }

  shootCountdown -= dt;

  const furrow::Vec3 here = transform().position();
  const furrow::Vec3 there = target->transform().position();
  // Height is left out so that the farmhand turns without tilting. The length check skips a target
  // straight above or below, where there is no heading to normalise.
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

void PlayerMovement::onFixedUpdate() {
  if (farmhand().vitals().healthPoints <= 0) return;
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
    // Without gravity the vertical speed is set to zero, since `direction` has no y part.
    body->setVelocity(furrow::Vec3(v.x, body->useGravity() ? body->velocity().y : v.y, v.z));
  }
}

void PlayerMovement::HoldFooting() {
  // Standing still is how the farmhand throws, so a crowd pressing in must not slide it across the
  // room: while it stands, whatever the last physics step pushed it by is taken back. A move larger
  // than any push in one step is the game placing it (a room change, a rescue), and becomes the new
  // footing.
  constexpr float kLargestPush = 1.f;
  const furrow::Vec3 here = transform().position();
  if (direction != furrow::Vec3(0.f)) {
    // Moving drops the footing, so the first standing step takes the place where the farmhand
    // stopped.
    hasFooting = false;
    return;
  }
  // Only x and z are held, so gravity can still act. With the footing at x 2, a push to 2.3 is
  // undone, while a jump to x 8 is kept as the new footing.
  const furrow::Vec3 slip(here.x - footing.x, 0.f, here.z - footing.z);
  if (hasFooting && glm::length(slip) < kLargestPush) {
    if (slip != furrow::Vec3(0.f)) transform().setPosition(furrow::Vec3(footing.x, here.y, footing.z));
    return;
  }
  footing = here;
  hasFooting = true;
}

void PlayerMovement::KeepOnFloor() {
  // Enemies that squeeze the farmhand against a thin wall can push it through and off the floor,
  // where it would fall for ever and the run could never end. It goes back to where it last stood.
  constexpr float kFallenDepth = 1.f;
  furrow::NavWorld* nav = engine().service<furrow::NavWorld>();
  const furrow::Vec3 here = transform().position();
  // Above this depth the farmhand is not moved; the nearest walkable spot within 0.5 is noted, and
  // a miss keeps the older one.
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
  // It is put slightly above the floor, and its velocity is cleared next so that the speed of the
  // fall does not carry on.
  transform().setPosition(lastFloorPosition + furrow::Vec3(0.f, 0.05f, 0.f));
  if (furrow::RigidBody* body = rb.get()) body->setVelocity(furrow::Vec3(0.f));
}

// The distance includes height, and a tie keeps the enemy listed first. The result is null when
// nothing has the tag.
furrow::Entity* PlayerMovement::FindNearestEnemy() const {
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

// Clears the marker's reference too, so that the next target gets a fresh marker. Until the next
// scan or stick release finds an enemy there is no target, and so no new throw.
void PlayerMovement::ForgetTarget() {
  selectedTarget = {};
  if (furrow::Entity* marker = targetEffectRef.get()) engine().destroy(marker);
  targetEffectRef = {};
}

// The poses are saved here and used later by ThrowWeapon, so the weapon starts from where the
// shoot points were at this moment, however the model moves in between. An unset shoot point keeps
// its earlier pose.
void PlayerMovement::SetThrowPoints() {
  const std::size_t count = farmhand().abilities().threeWay ? 3 : 1;
  for (std::size_t k = 0; k < count && k < shootpoints.size(); ++k) {
    furrow::Entity* sp = shootpoints[k].get();
    if (!sp) continue;
    adjustedShootpointsPosition[k] = sp->transform().position();
    adjustedShootpointsRotation[k] = sp->transform().rotation();
  }
}

void PlayerMovement::ThrowWeapon() {
  playSfx("PlayerAttack");
  Shoot(adjustedShootpointsPosition[0], adjustedShootpointsRotation[0]);
  if (farmhand().abilities().threeWay) {
    Shoot(adjustedShootpointsPosition[1], adjustedShootpointsRotation[1]);
    Shoot(adjustedShootpointsPosition[2], adjustedShootpointsRotation[2]);
  }
}

void PlayerMovement::FinishThrow() {
  if (!selectedTarget && direction == furrow::Vec3(0.f)) {
    if (furrow::Animator* a = anim.get()) a->setTrigger("idle");
    animState = 0;
  }
}

// The projectile comes from a pool and may carry values from an earlier flight, so its velocity,
// modifiers, thrower and damage are all set again before BeginFlight.
void PlayerMovement::Shoot(const furrow::Vec3& spPos, const furrow::Quat& spRot) {
  if (!ObjectPooler::Instance) return;
  furrow::Entity* b = ObjectPooler::Instance->SpawnFromPool("pb", spPos, spRot);
  bullet = b;
  if (!b) return;
  const furrow::Vec3 v = b->transform().forward() * bulletSpeed;
  BulletScript* bs = b->getComponentInChildren<BulletScript>(true);
  if (!bs) return;
  if (furrow::RigidBody* body = bs->rb.get()) body->setVelocity(v);
  bs->lastVelocity = v;
  bs->shot = farmhand().abilities().shots;
  bs->thrower = Thrower::Farmhand;

  // Each projectile has its own roll, so a three-way throw can mix critical and plain hits. With
  // power 50 and a multiplier of 1.5, a critical hit carries 75 damage.
  const float r = engine().random().value();
  bs->critical = r <= criticalRate;
  bs->damage = bs->critical ? int(std::nearbyint(criticalDamageMultiplier * float(power))) : power;
  bs->BeginFlight();
}

void PlayerMovement::GroundEffect() {
  playSfx("PlayerWalk");
  if (!groundParticlePrefab) return;
  const furrow::Vec3 p = transform().position() - furrow::Vec3(0.f, 0.2f, 0.f);
  engine().instantiate(*groundParticlePrefab.resolved, p, transform().rotation());
}

void PlayerMovement::visitFields(furrow::FieldVisitor& v) {
  v.state("bullet", bullet);
  v.field("bulletSpeed", bulletSpeed);
  v.state("firerate", firerate);
  v.state("shootCountdown", shootCountdown);
  v.field("power", power);
  v.field("basePower", basePower);
  v.field("criticalDamageMultiplier", criticalDamageMultiplier);
  v.field("criticalRate", criticalRate);
  v.field("movementSpeed", movementSpeed);
  v.state("originalMovementSpeed", originalMovementSpeed);
  v.field("anim", anim);
  v.field("playerSpecialAnim", playerSpecialAnim);
  v.state("timer", timer);
  v.state("lookDir", lookDir);
  v.field("potentialTarget", potentialTarget);
  v.field("selectedTarget", selectedTarget);
  v.state("checkTimer", checkTimer);
  v.state("checkCountdown", checkCountdown);
  v.state("direction", direction);
  v.field("floatingJoystick", floatingJoystick);
  v.field("shootpoints", shootpoints);
  v.state("adjustedShootpointsPosition", adjustedShootpointsPosition);
  v.state("adjustedShootpointsRotation", adjustedShootpointsRotation);
  v.state("rb", rb);
  v.state("animState", animState);
  v.field("groundParticlePrefab", groundParticlePrefab);
  v.state("groundEffectTimer", groundEffectTimer);
  v.field("enemyTargetEffect", enemyTargetEffect);
  v.field("targetEffectRef", targetEffectRef);
  v.state("plainLoadout", plainLoadout);
}
