#include "player/cheese_shield_pivot.h"

#include "platform/core/engine.h"
#include "platform/core/entity.h"

void CheeseShieldPivot::onUpdate() {
  if (furrow::Entity* p = playerTransform.get()) transform().setPosition(p->transform().position());
  // A degree a frame while the game runs; a paused game holds it still.
  if (engine().time().deltaTime() > 0.f) transform().rotate(furrow::Vec3(0.f, 1.f, 0.f), 1.f);
  if (activateCheeseShield) {
    for (int i = 0; i < 2 && i < transform().childCount(); ++i) transform().child(i)->setActive(true);
    activateCheeseShield = false;
  }
}

void CheeseShieldPivot::visitFields(furrow::FieldVisitor& v) { v.field("playerTransform", playerTransform); }
