/*
 * Looks for the farmhand along three rays each frame and turns to face it when one meets it. The
 * health of the entity named "boss" then chooses between a timed volley and a timed swipe. Both
 * attacks hang on being seen, so a frame without sight starts neither.
 */
#include "enemies/prototypes/bossaiscript.h"

#include "enemies/enemy_health_script.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"

using furrow::Entity;
using furrow::Vec3;

namespace {
// A volley or a swipe at most every this many seconds.
constexpr float kVolleyTimer = 2.f;
constexpr float kSwipeTimer = 2.f;
// The farmhand is in reach of a swipe within this distance.
constexpr float kMeleeRange = 2.f;
}  // namespace

// The flag is static and would outlive the boss, so it is cleared both here and on destruction.
void bossaiscript::onCreate() { meleemode = false; }

void bossaiscript::onDestroy() { meleemode = false; }

void bossaiscript::onStart() {
  if (!Player) Player = prototypes::FarmhandEntity(engine());
}

void bossaiscript::onUpdate() {
  if (!Player) Player = prototypes::FarmhandEntity(engine());
  Entity* player = Player.get();
  if (!player) return noFarmhand.Wait(*this, "bossaiscript", "no farmhand to look for");
  noFarmhand.Resume();
  prototypes::SightStep(*this, *player, currRange, timep);
  const Vec3 forward = transform().forward(), right = transform().right();
  // Equal parts forward and right give 45 degrees: (0, 0, 1) and (1, 0, 0) become about (0.71, 0,
  // 0.71). All three are fixed before the loop, so the turn made in SeenBy doesn't swing the rays
  // still to be tested.
  const Vec3 rays[3] = {forward, glm::normalize(forward + right), glm::normalize(forward - right)};
  for (int ray = 0; ray < 3; ++ray)
    if (prototypes::RaySeesPlayer(*this, rays[ray], heightMultiplier, sightDist)) SeenBy(ray, *player);
}

void bossaiscript::SeenBy(int ray, Entity& player) {
  transform().lookAt(player.transform().position());
  Entity* boss = engine().find("boss");
  const EnemyHealthScript* health = boss ? boss->getComponent<EnemyHealthScript>() : nullptr;
  if (!health) return noBossHealth.Wait(*this, "bossaiscript", "no health on an entity named \"boss\"");
  noBossHealth.Resume();
  // Health equal to enragehealth still fires volleys; only less than it turns to melee.
  if (health->health < float(enragehealth)) {
    MeleeStep(player);
  } else if (timep >= kVolleyTimer) {
    Volley(ray);
    // Reset even when Volley had no projectile, so the next try also waits. It also keeps a second
    // ray from firing again in the same frame.
    timep = 0.f;
  }
}

void bossaiscript::Volley(int ray) {
  if (!projectile) return noProjectile.Wait(*this, "bossaiscript", "no projectile to fire");
  engine().instantiate(*projectile.resolved, transform().position(), transform().rotation());
  FireFrom(currentleft, "currentleft");
  // Ahead and right share one spawn point, left takes the other, so a volley is seven shots either
  // way: one from the boss and six from points.
  if (ray < 2)
    FireFrom(currentleft2, "currentleft2");
  else
    FireFrom(currentleft1, "currentleft1");
  FireFrom(currentleft3, "currentleft3");
  FireFrom(currentleft4, "currentleft4");
  FireFrom(currentright2, "currentright2");
  FireFrom(currentright4, "currentright4");
}

void bossaiscript::FireFrom(const furrow::EntityRef& point, const char* name) {
  const Entity* p = point.get();
  // A missing point costs only its own shot.
  if (!p) return noSpawnPoint.Wait(*this, "bossaiscript", std::string("no spawn point ") + name);
  engine().instantiate(*projectile.resolved, p->transform().position(), p->transform().rotation());
}

void bossaiscript::MeleeStep(Entity& player) {
  meleemode = true;
  // Out of reach the timer stands still but isn't cleared: 1.5 s near, a step away, then 0.5 s
  // near again makes a swipe.
  if (glm::length(player.transform().position() - transform().position()) > kMeleeRange) return;
  timemelee += engine().time().deltaTime();
  if (timemelee < kSwipeTimer) return;
  if (swipe)
    engine().instantiate(*swipe.resolved, transform().position(), transform().rotation());
  else
    noSwipe.Wait(*this, "bossaiscript", "no swipe to make");
  timemelee = 0.f;
}

void bossaiscript::visitFields(furrow::FieldVisitor& v) {
  v.field("heightMultiplier", heightMultiplier);
  v.field("sightDist", sightDist);
  v.state("currRange", currRange);
  v.field("timep", timep);
  v.field("enragehealth", enragehealth);
  v.field("swipe", swipe);
  v.field("Player", Player);
  v.field("projectile", projectile);
  v.field("currentleft", currentleft);
  v.field("currentleft1", currentleft1);
  v.field("currentleft2", currentleft2);
  v.field("currentleft3", currentleft3);
  v.field("currentleft4", currentleft4);
  v.field("currentright2", currentright2);
  v.field("currentright4", currentright4);
  v.state("timemelee", timemelee);
}
