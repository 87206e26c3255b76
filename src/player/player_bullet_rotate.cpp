/*
 * While canRotate is set, each frame turns the model by its share of rotateAmount: 0.1 s gives 36
 * degrees.
 */
#include "player/player_bullet_rotate.h"

#include "platform/core/engine.h"
#include "platform/core/entity.h"

void PlayerBulletRotate::onUpdate() {
  if (canRotate) transform().rotate(rotateAmount * engine().time().deltaTime());
}

void PlayerBulletRotate::visitFields(furrow::FieldVisitor& v) {
  v.field("canRotate", canRotate);
  v.state("rotateAmount", rotateAmount);
}
