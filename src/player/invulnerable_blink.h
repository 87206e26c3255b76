#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

namespace furrow {
class MeshRenderer;
}
class PlayerScript;

/// Shows the farmhand's invulnerability window: while `PlayerScript.invulnerable` is set (after a hit,
/// after a revive) the meshes under "Model" blink between their own look and `fadedOpacity`, and they
/// are whole again in the very frame the window ends. Read late in the frame, after the window's
/// countdown has run. Purely visual.
class InvulnerableBlink : public furrow::Component {
  FURROW_COMPONENT(InvulnerableBlink)

 public:
  /// Seconds the model stays faded, then as long shown, over and over; the window starts faded.
  float blinkInterval = 0.08f;
  /// Opacity of the meshes (times their own) while faded.
  float fadedOpacity = 0.25f;

  /// True while the window is shown (blinking, faded or not).
  bool IsBlinking() const { return blinking; }
  /// True while the model is drawn faded.
  bool IsFaded() const { return faded; }

  void onLateUpdate() override;
  void onDisable() override;
  void visitFields(furrow::FieldVisitor& v) override;
  std::string validate() const override;

 private:
  struct Own {
    furrow::Ref<furrow::MeshRenderer> renderer;
    float opacity;
  };
  void SetFaded(bool on);
  void Stop();

  std::vector<Own> meshes;
  bool blinking = false;
  bool faded = false;
  float elapsed = 0.f;
};
