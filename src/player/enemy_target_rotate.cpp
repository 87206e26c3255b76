/*
 * Turns its entity by a fixed step per update, whatever the frame time.
 */
#include "player/enemy_target_rotate.h"

#include "platform/core/engine.h"
#include "platform/core/entity.h"

void EnemyTargetRotate::onUpdate() { transform().rotate(furrow::Vec3(0.f, 0.f, 10.f)); }
