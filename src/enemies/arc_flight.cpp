/*
 * Lays a quadratic curve out as a list of points, then moves a position along them frame by frame.
 * Plan has to run before Fly: it fills the points and resets the progress that Fly advances. After
 * the landing, Fly leaves the position alone until the next Plan.
 */
#include "enemies/arc_flight.h"

#include <algorithm>

using furrow::Vec3;

Vec3 ArcFlight::CalculateBeizerCurve(float t, const Vec3& p0, const Vec3& p1, const Vec3& p2) {
  const float u = 1.f - t;
  return u * u * p0 + 2.f * u * t * p1 + t * t * p2;
}

void ArcFlight::Plan(const Vec3& start, const Vec3& target, const Vec3& forward, const Vec3& up) {
  // At least 3, so that entry 1, the first one flown to, gets filled; the upper bound keeps the
  // writes inside the array.
  numPoints = std::clamp(numPoints, 3, kPoints);
  point0 = start;
  point2 = target;
  point1 = target - forward + up * kArcHeight;
  for (int i = 1; i < numPoints; ++i)
    positions[std::size_t(i - 1)] = CalculateBeizerCurve(float(i) / float(numPoints), point0, point1, point2);
  pointsPassed = 1;
  nextPosition = positions[1];
  destinationReached = false;
}

bool ArcFlight::Fly(Vec3& position, float dt) {
  if (destinationReached) return false;
  const Vec3 toward = nextPosition - position;
  const float distance = glm::length(toward);
  const float step = kSpeed * dt;
  // A step is cut short at the point, and a distance of zero takes this branch too instead of
  // being divided by.
  position = distance <= step ? nextPosition : position + toward * (step / distance);
  if (glm::length(nextPosition - position) >= kReach) return false;
  if (pointsPassed < numPoints - 2) {
    ++pointsPassed;
    nextPosition = positions[std::size_t(pointsPassed)];
    return false;
  }
  position = LandingPoint();
  destinationReached = true;
  return true;
}

void ArcFlight::visitState(furrow::FieldVisitor& v) {
  v.state("destinationReached", destinationReached);
  v.state("nextPosition", nextPosition);
  v.state("pointsPassed", pointsPassed);
  v.state("point0", point0);
  v.state("point1", point1);
  v.state("point2", point2);
  v.state("numPoints", numPoints);
  v.state("positions", positions);
}
