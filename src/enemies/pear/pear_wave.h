#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"

namespace furrow {
class Decal;
}

/// The wave of the pear's melee strike, on the flat ring under the wave's root (its sprite, the first
/// decal below it, is sized for the starting reach): it grows from its own
/// size to three times it in a little over two seconds, fading faster as it grows, and then removes
/// the whole wave. The farmhand is hurt once if the growing ring reaches it.
class PearWave : public furrow::Component {
  FURROW_COMPONENT(PearWave)

 public:
  /// The wave is gone once it has grown by this much (three times its size).
  static constexpr float kGrowth = 2.f;

  /// Damage of the wave (set by the pear) and its reach at its starting size (units).
  int damage = 0;
  float radius = 2.5f;

  float Scaler() const { return scaler; }
  /// How far the wave reaches now.
  float Reach() const { return radius * (scaler + 1.f); }
  bool HasHit() const { return hit; }

  void onStart() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

 private:
  void HurtWithin();

  float scaler = 0.f;
  furrow::Color alphaScale{1.f};
  bool hit = false;
  furrow::Ref<furrow::Decal> sprite;
};
