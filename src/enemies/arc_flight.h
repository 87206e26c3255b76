#pragma once

#include <array>

#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

/// The high arc along which the farmer's bombs and the pear's tears fly: a quadratic Bezier curve from
/// where they leave to a point beside the farmhand, cut into `numPoints` divisions and flown through
/// point by point at a constant speed along the chords. The control point stands one unit back
/// towards the thrower and five units up (along the thrown thing's own up direction) from the end, so
/// the arc climbs high and falls steeply onto its target.
struct ArcFlight {
  static constexpr int kPoints = 30;
  /// Units per second along the chords between the curve's points.
  static constexpr float kSpeed = 7.f;
  /// A point counts as reached this close (units).
  static constexpr float kReach = 0.1f;
  /// Height of the control point above the end, along the up direction.
  static constexpr float kArcHeight = 5.f;

  bool destinationReached = false;
  furrow::Vec3 nextPosition{0.f};
  int pointsPassed = 1;
  furrow::Vec3 point0{0.f}, point1{0.f}, point2{0.f};
  int numPoints = kPoints;
  std::array<furrow::Vec3, kPoints> positions{};

  /// (1 - t)^2 p0 + 2 (1 - t) t p1 + t^2 p2.
  static furrow::Vec3 CalculateBeizerCurve(float t, const furrow::Vec3& p0, const furrow::Vec3& p1,
                                           const furrow::Vec3& p2);

  /// Lays the curve from `start` to `target`; `forward` is the unit vector from the thrower towards the
  /// aimed point and `up` the thrown thing's own up direction. Entries 0 ... numPoints - 2 hold the
  /// curve at t = 1 / numPoints ... (numPoints - 1) / numPoints; the flight heads for entry 1 first.
  void Plan(const furrow::Vec3& start, const furrow::Vec3& target, const furrow::Vec3& forward,
            const furrow::Vec3& up);
  /// The last point flown to: the curve at t = (numPoints - 1) / numPoints, just short of its end.
  const furrow::Vec3& LandingPoint() const { return positions[std::size_t(numPoints - 2)]; }
  /// Moves `position` on by a frame of `dt` seconds. Returns true in the frame the flight ends, when
  /// `position` is set exactly on the landing point and `destinationReached` is set.
  bool Fly(furrow::Vec3& position, float dt);

  /// The flight's state, for dumps (after the owner's own fields, in this order).
  void visitState(furrow::FieldVisitor& v);
};
