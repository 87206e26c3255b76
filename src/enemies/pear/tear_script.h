#pragma once

#include "enemies/arc_flight.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

namespace furrow {
class Animator;
class Collider;
class ParticleSystem;
}  // namespace furrow

/// A tear the pear sheds: it tumbles along the high arc to a spot near the farmhand and splashes
/// there, hurting the farmhand once if it stands inside the splash at that moment. While it flies a
/// ring on the floor marks where it will come down; it goes when the splash has finished playing.
class TearScript : public furrow::Component {
  FURROW_COMPONENT(TearScript)

 public:
  /// A landed tear rests this high above the floor.
  static constexpr float kLandedHeight = 0.2f;
  /// The floor's height, on which the landing ring lies.
  static constexpr float kFloorHeight = 0.03f;

  int damage = 0;
  float radius = 1.5f;
  furrow::EntityRef radiusObject;
  furrow::EntityRef model;
  furrow::Ref<furrow::Collider> coll;
  furrow::Vec3 targetPosition{0.f};
  furrow::Vec3 forwardVector{0.f, 0.f, 1.f};
  furrow::Ref<furrow::ParticleSystem> particleRadius;
  furrow::Ref<furrow::ParticleSystem> particleSplash;
  /// The ring on the floor under the landing spot, shown while the tear flies (it warns: a danger
  /// area the built-in player keeps out of). It lies level whichever way the tear turns, and covers
  /// the whole splash box (MarkRadius).
  furrow::EntityRef landingMark;

  static furrow::Vec3 CalculateBeizerCurve(float t, const furrow::Vec3& p0, const furrow::Vec3& p1,
                                           const furrow::Vec3& p2) {
    return ArcFlight::CalculateBeizerCurve(t, p0, p1, p2);
  }
  /// The radius of the landing ring: the splash box's corner.
  float MarkRadius() const;

  const ArcFlight& Flight() const { return flight; }
  bool HasExploded() const { return exploded; }

  void onStart() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  void Splash();
  void PlaceLandingMark();

  furrow::Vec3 rotateAmount{180.f, 0.f, 0.f};
  bool exploded = false;
  furrow::Ref<furrow::Animator> anim;
  ArcFlight flight;
};
