#include "run/camera_script.h"

#include "platform/core/engine.h"
#include "player/player_script.h"

void CameraScript::onStart() {
  if (PlayerScript::player)
    player = &PlayerScript::player->entity();
  else
    player = engine().findWithTag("Player");
  const furrow::Vec3 p = transform().position();
  mapX = p.x;
  origY = p.y;
  origZ = p.z;
}

void CameraScript::onFixedUpdate() {
  if (!player) return;
  transform().setPosition(furrow::Vec3(mapX, origY, origZ + player->transform().position().z));
}

void CameraScript::visitFields(furrow::FieldVisitor& v) {
  v.state("mapX", mapX);
  v.state("player", player);
  v.state("origY", origY);
  v.state("origZ", origZ);
}
