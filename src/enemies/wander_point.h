#pragma once

#include <optional>

#include "platform/core/math.h"

namespace furrow {
class Engine;
}

/// Where a wandering enemy walks next: a point drawn evenly within `reach` of `from` (a ball, taken
/// down to the floor's plane), moved to the nearest walkable point of the navigation mesh within
/// `reach`. Nothing when no walkable floor lies that near (the enemy then stays where it is).
std::optional<furrow::Vec3> WanderPoint(furrow::Engine& engine, const furrow::Vec3& from, float reach);
