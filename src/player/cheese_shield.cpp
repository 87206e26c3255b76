/*
 * Uses up a shield piece when an enemy touches it, and puts the stun template on that enemy as its
 * child, raised by the height of the touched collider.
 */
#include "player/cheese_shield.h"

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"

void CheeseShield::onTriggerEnter(const furrow::TriggerEvent& e) {
  if (e.otherLayer != furrow::layers::kEnemy) return;
  // Events of the pieces also reach the shield's root body; only the piece that was touched reacts.
  if (e.thisCollider.getComponent() && &e.thisCollider.getComponent()->entity() != &entity()) return;
  furrow::Entity* other = e.other.get();
  if (!other || !entity().activeInHierarchy()) return;
  // Switched off before the stun is made, so that a further touch ends at the activity test above.
  entity().setActive(false);
  float height = 0.f;
  if (auto* coll = dynamic_cast<furrow::Collider*>(e.otherCollider.getComponent())) height = coll->bounds().size().y;
  if (stunPrefab.resolved)
    engine().instantiate(*stunPrefab.resolved, other->transform().position() + furrow::Vec3(0.f, height, 0.f),
                         furrow::identityRotation(), other);
}
