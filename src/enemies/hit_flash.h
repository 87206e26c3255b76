#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"
#include "platform/render/material.h"

namespace furrow {
class MeshRenderer;
}

/// A short flash of the enemy's model when a hit lands: every mesh under "Model" (or under the enemy
/// when it has no "Model") turns towards `color` and glows, then fades back to its own look within
/// `duration` seconds of scaled time. Purely visual: it draws no random numbers and changes no state
/// the game reads.
class HitFlash : public furrow::Component {
  FURROW_COMPONENT(HitFlash)

 public:
  /// Seconds from the hit until the model looks as before.
  float duration = 0.12f;
  /// The flash's colour, and how far (0 to 1) the meshes turn to it at the flash's height.
  furrow::Color color{1.f, 1.f, 1.f, 1.f};
  float strength = 0.8f;

  /// Starts the flash (again, from its height, when one is already running).
  void Flash();
  /// True while the model shows a flash.
  bool IsFlashing() const { return remaining > 0.f; }

  void onUpdate() override;
  void onDisable() override;
  void visitFields(furrow::FieldVisitor& v) override;
  std::string validate() const override;

 private:
  struct Lit {
    furrow::Ref<furrow::MeshRenderer> renderer;
    furrow::Material own;
  };
  void Apply(float k);
  void Restore();

  std::vector<Lit> lit;
  float remaining = 0.f;
};
