/*
 * Tests floor points against a danger's circle or strip, using only x and z; the component
 * supplies its entity's position and flattened forward to the free function.
 */
#include "battle/danger_area.h"

#include <algorithm>
#include <cmath>

#include "platform/core/entity.h"

namespace danger {

bool Covers(furrow::Vec3 from, furrow::Vec3 along, float length, float radius, furrow::Vec3 p, float margin) {
  const float dx = p.x - from.x, dz = p.z - from.z;
  // Also keeps a negative length away from std::clamp, whose upper bound may not be below its
  // lower.
  if (length <= 0.f) return std::sqrt(dx * dx + dz * dz) < radius + margin;
  // Nearest point of the centre line, so the ends are round: with length 10, radius 1 and margin
  // 0.5, a point 12 along and 1.2 aside is 2.33 away and outside.
  const float t = std::clamp(dx * along.x + dz * along.z, 0.f, length);
  const float ex = dx - along.x * t, ez = dz - along.z * t;
  return std::sqrt(ex * ex + ez * ez) < radius + margin;
}

}  // namespace danger

bool DangerArea::Covers(furrow::Vec3 p, float margin) const {
  const auto& t = entity().transform();
  furrow::Vec3 f = t.forward();
  f.y = 0.f;
  const float n = std::sqrt(f.x * f.x + f.z * f.z);
  // A forward pointing straight up or down has no flat direction, so +z stands in instead of a
  // division by zero.
  f = n > 1e-6f ? furrow::Vec3(f.x / n, 0.f, f.z / n) : furrow::Vec3(0.f, 0.f, 1.f);
  return danger::Covers(t.position(), f, length, radius, p, margin);
}

void DangerArea::visitFields(furrow::FieldVisitor& v) {
  v.field("radius", radius);
  v.field("length", length);
}
