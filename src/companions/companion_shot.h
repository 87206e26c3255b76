#pragma once

#include <string>

#include "platform/core/handle.h"

namespace furrow {
class Entity;
}
class BulletScript;

/// A companion's throw: a projectile from the pool `poolTag` at the muzzle `spTransform`, flying at
/// `speed` away from the `shooter`'s middle through the muzzle (straight ahead when the two coincide).
/// `bullet` is set to the pooled entity (or cleared); returns its BulletScript for the caller to arm,
/// nullptr when the pool, the muzzle or the script is missing.
BulletScript* LaunchCompanionShot(furrow::Entity& shooter, const std::string& poolTag, furrow::Entity* spTransform,
                                  float speed, furrow::EntityRef& bullet);
