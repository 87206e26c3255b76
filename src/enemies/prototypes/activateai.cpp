/*
 * Waits until the boss's shared melee flag is set, then steers the agent towards the farmhand.
 */
#include "enemies/prototypes/activateai.h"

#include "enemies/prototypes/bossaiscript.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/nav/nav_agent.h"

void activateai::onStart() {
  if (!agent) agent = entity().getComponent<furrow::NavAgent>();
  if (!player) player = prototypes::FarmhandEntity(engine());
}

void activateai::onUpdate() {
  // The flag is static, so no link to a particular boss is needed.
  if (!bossaiscript::meleemode) return;
  if (!agent) return noAgent.Wait(*this, "activateai", "no navigation agent");
  if (!player) player = prototypes::FarmhandEntity(engine());
  const furrow::Entity* p = player.get();
  if (!p) return noFarmhand.Wait(*this, "activateai", "no farmhand to walk after");
  noFarmhand.Resume();
  // Renewed every frame, because the farmhand keeps moving.
  agent->setDestination(p->transform().position());
}

void activateai::visitFields(furrow::FieldVisitor& v) {
  v.field("agent", agent);
  v.field("player", player);
}
