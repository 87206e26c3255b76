#pragma once

namespace furrow {
class Entity;
}

/// Whether an enemy that lunges sees the farmhand `target` from `self` within `range` units: a sight
/// line half a unit above the floor that meets the farmhand before any wall.
bool SeesToLunge(const furrow::Entity& self, const furrow::Entity& target, float range);
