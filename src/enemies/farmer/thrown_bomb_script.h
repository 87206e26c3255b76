#pragma once

#include "enemies/arc_flight.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace furrow {
class Animator;
struct Material;
}  // namespace furrow

/// A bomb thrown by the invading farmer: it flies the high arc to a point beside the farmhand, lays a
/// danger circle where it lands, and after `timeToExplode` seconds (and a short fade of the circle)
/// explodes, hurting the farmhand if it stands inside. Its explosion clip removes it.
class ThrownBombScript : public furrow::Component {
  FURROW_COMPONENT(ThrownBombScript)

 public:
  /// Seconds the disc fades out before the blast.
  static constexpr float kFadeSeconds = 0.1f;
  /// The danger disc lies this high, just over the floor.
  static constexpr float kDiscHeight = 0.03f;

  float radius = 3.f;
  float timeToExplode = 2.f;
  int damage = 0;
  furrow::Vec3 targetPosition{0.f};
  furrow::Vec3 forwardVector{0.f, 0.f, 1.f};

  static furrow::Vec3 CalculateBeizerCurve(float t, const furrow::Vec3& p0, const furrow::Vec3& p1,
                                           const furrow::Vec3& p2) {
    return ArcFlight::CalculateBeizerCurve(t, p0, p1, p2);
  }
  /// Fades `material` to `targetOpacity` over `duration`, then explodes (one damage check).
  furrow::Routine FadeTo(furrow::Material& material, float targetOpacity, float duration);
  /// End of the explosion clip.
  void DestroyBomb();

  const ArcFlight& Flight() const { return flight; }
  bool IsActive() const { return bombActive; }
  bool PlayerInRadius() const { return playerInRadius; }
  bool HasExploded() const { return exploded; }

  void onStart() override;
  void onUpdate() override;
  void onTriggerEnter(const furrow::TriggerEvent& e) override;
  void onTriggerExit(const furrow::TriggerEvent& e) override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<ThrownBombScript>& ops) {
    ops.add("DestroyBomb", &ThrownBombScript::DestroyBomb);
  }

 private:
  void Land();
  void Explode();

  float countdown = 0.f;
  bool playerInRadius = false;
  furrow::EntityRef radiusTransform;
  furrow::Ref<furrow::Animator> anim;
  bool bombActive = false;
  bool exploded = false;
  ArcFlight flight;
};
