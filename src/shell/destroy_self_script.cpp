/*
 * Hands the component's own entity to the engine for destruction.
 */
#include "shell/destroy_self_script.h"

#include "platform/core/engine.h"

void DestroySelfScript::DestroySelf() {
  engine().destroy(&entity());
}
