#include "run/camera_script.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "player/player_script.h"

using furrow::Vec2;
using furrow::Vec3;

void CameraScript::onStart() {
  if (PlayerScript::player)
    player = &PlayerScript::player->entity();
  else
    player = engine().findWithTag("Player");
  const Vec3 p = transform().position();
  mapX = p.x;
  origY = p.y;
  origZ = p.z;
  frameForScreen();
}

void CameraScript::onFixedUpdate() {
  if (!player) return;
  frameForScreen();
  transform().setPosition(Vec3(mapX, origY, origZ + player->transform().position().z));
}

Vec2 CameraScript::framingFor(float aspect) const {
  const auto* camera = entity().getComponent<furrow::Camera>();
  const Vec3 forward = transform().forward();
  const float down = -forward.y;  // sine of the pitch
  if (!camera || roomHalfWidth <= 0.f || aspect <= 0.f || down < 0.05f) return Vec2(origY, origZ);
  const float along = forward.z;  // cosine of the pitch
  const float tanHalf = std::tan(glm::radians(camera->fieldOfView) * 0.5f);

  // The camera looks at the ground point `ahead` units in front of the farmhand from `distance` away.
  // A ground row `dz` from the farmhand then lies at depth distance + (dz - ahead) * along in front of
  // the camera, where the screen is (depth * tanHalf * aspect) wide each side of the centre line.
  // Width: the row `rowsBehind` back lies at the depth that shows the half width plus margin.
  const float widthDepth = (roomHalfWidth + sideMargin) / (tanHalf * aspect);
  // Height: the farmhand's row is (playerScreenHeight * 2 - 1) of the half screen from the centre.
  const float ahead = (1.f - 2.f * playerScreenHeight) * tanHalf * (widthDepth + rowsBehind * along) / down;
  const float distance = widthDepth + (rowsBehind + ahead) * along;
  return Vec2(distance * down, ahead - distance * along);
}

void CameraScript::frameForScreen() {
  if (roomHalfWidth <= 0.f) return;
  const Vec2 screen = furrow::screenSize(engine());
  const float aspect = screen.x / screen.y;
  if (aspect == framedAspect) return;
  const Vec2 offset = framingFor(aspect);
  origY = offset.x;
  origZ = offset.y;
  framedAspect = aspect;
}

void CameraScript::visitFields(furrow::FieldVisitor& v) {
  v.field("roomHalfWidth", roomHalfWidth);
  v.field("sideMargin", sideMargin);
  v.field("rowsBehind", rowsBehind);
  v.field("playerScreenHeight", playerScreenHeight);
  v.state("mapX", mapX);
  v.state("player", player);
  v.state("origY", origY);
  v.state("origZ", origZ);
  v.state("framedAspect", framedAspect);
}

std::string CameraScript::validate() const {
  if (roomHalfWidth < 0.f || sideMargin < 0.f || rowsBehind < 0.f)
    return "roomHalfWidth, sideMargin and rowsBehind cannot be negative";
  if (!(playerScreenHeight > 0.f && playerScreenHeight < 1.f)) return "playerScreenHeight must be between 0 and 1";
  return {};
}
