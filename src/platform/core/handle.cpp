/*
 * Builds handles from an object's id and its engine's object table; a null pointer leaves the
 * handle empty.
 */
#include "platform/core/handle.h"

#include "platform/core/engine.h"

namespace furrow {

EntityRef::EntityRef(const Entity* e) {
  if (!e) return;
  table_ = &e->engine().objects();
  id_ = e->id();
}

ComponentRefBase::ComponentRefBase(const Component* c) {
  if (!c) return;
  table_ = &c->entity().engine().objects();
  id_ = c->id();
}

}  // namespace furrow
