/*
 * Runs a turret that looks for the player again while it has none, turns and times itself through
 * `SightStep`, then tests three rays. A ray that sees the player aims the turret, and once the
 * timer is full `Fire` spawns the volley. Each missing need has its own `WaitNote`.
 */
#include "enemies/prototypes/pumpkinscript.h"

#include "platform/core/engine.h"
#include "platform/core/entity.h"

using furrow::Entity;
using furrow::Vec3;

namespace {
constexpr float kVolleyTimer = 2.f;
}

void pumpkinscript::onCreate() { Player = engine().findWithTag("Player"); }

void pumpkinscript::onUpdate() {
  // The farmhand may come after the turret: it is looked for again while it is missing.
  if (!Player) Player = engine().findWithTag("Player");
  Entity* player = Player.get();
  if (!player) return noFarmhand.Wait(*this, "pumpkinscript", "no entity tagged \"Player\"");
  noFarmhand.Resume();
  prototypes::SightStep(*this, *player, currRange, timep);
  const Vec3 forward = transform().forward(), right = transform().right();
  // One ray goes straight ahead and two go 45 degrees to either side, as the sum of two
  // perpendicular unit vectors halves the right angle between them.
  const Vec3 rays[3] = {forward, glm::normalize(forward + right), glm::normalize(forward - right)};
  // The directions were taken before the `lookAt` below, so a hit does not shift the rays still to
  // be tested.
  for (const Vec3& ray : rays) {
    if (!prototypes::RaySeesPlayer(*this, ray, heightMultiplier, sightDist)) continue;
    transform().lookAt(player->transform().position());
    if (timep >= kVolleyTimer) {
      Fire();
      // Zeroing the timer inside the loop keeps a second ray that sees the player in this frame
      // from firing again.
      timep = 0.f;
    }
  }
}

void pumpkinscript::Fire() {
  // The caller zeroes the timer even after this return, so the next try comes 2 s later.
  if (!projectile) return noProjectile.Wait(*this, "pumpkinscript", "no projectile to fire");
  engine().instantiate(*projectile.resolved, transform().position(), transform().rotation());
  // Each point is tested by itself: a missing one costs only its own projectile.
  for (const furrow::EntityRef& point : {currentleft, currentright}) {
    if (const Entity* p = point.get())
      engine().instantiate(*projectile.resolved, p->transform().position(), p->transform().rotation());
    else
      noSpawnPoint.Wait(*this, "pumpkinscript", "a spawn point is missing");
  }
}

void pumpkinscript::visitFields(furrow::FieldVisitor& v) {
  v.field("heightMultiplier", heightMultiplier);
  v.field("sightDist", sightDist);
  v.state("currRange", currRange);
  v.field("timep", timep);
  v.field("Player", Player);
  v.field("projectile", projectile);
  v.field("currentleft", currentleft);
  v.field("currentright", currentright);
}
