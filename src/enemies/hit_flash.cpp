/*
 * Tints and lights a model's meshes for a moment, then puts their saved materials back. Flash
 * saves the materials and starts the timer, onUpdate fades the effect through Apply, and Restore
 * ends it and empties `lit`, so that the next flash saves afresh.
 */
#include "enemies/hit_flash.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/render/mesh_renderer.h"

void HitFlash::Flash() {
  if (duration <= 0.f) return;
  // A hit during a flash keeps the looks already saved; saving again would take the tint for the
  // mesh's own.
  if (lit.empty()) {
    // The meshes' own looks, taken when the model is not flashing.
    furrow::Entity* model = transform().find("Model");
    std::vector<furrow::MeshRenderer*> renderers;
    (model ? *model : entity()).getComponentsInChildren(renderers, true);
    for (furrow::MeshRenderer* r : renderers)
      lit.push_back({furrow::Ref<furrow::MeshRenderer>(r), r->material});
  }
  remaining = duration;
  Apply(1.f);
}

void HitFlash::onUpdate() {
  if (remaining <= 0.f) return;
  remaining -= engine().time().deltaTime();
  if (remaining <= 0.f) {
    Restore();
    return;
  }
  // Full for the first half, then fading out.
  Apply(std::min(1.f, 2.f * remaining / duration));
}

void HitFlash::Apply(float k) {
  // With a duration of 0.12 and 0.03 seconds left, k is 0.5, and a strength of 0.8 makes t 0.4.
  const float t = std::clamp(k * strength, 0.f, 1.f);
  for (Lit& l : lit)
    if (furrow::MeshRenderer* r = l.renderer.get()) {
      r->material.color = glm::mix(l.own.color, furrow::Color(furrow::Vec3(color), l.own.color.a), t);
      r->material.emission = l.own.emission + furrow::Vec3(color) * t;
    }
}

void HitFlash::Restore() {
  for (Lit& l : lit)
    if (furrow::MeshRenderer* r = l.renderer.get()) r->material = l.own;
  lit.clear();
  remaining = 0.f;
}

void HitFlash::onDisable() { Restore(); }

void HitFlash::visitFields(furrow::FieldVisitor& v) {
  v.field("duration", duration);
  v.field("color", color);
  v.field("strength", strength);
  v.state("remaining", remaining);
}

std::string HitFlash::validate() const {
  if (duration < 0.f) return "duration must not be negative";
  if (strength < 0.f || strength > 1.f) return "strength must be between 0 and 1";
  return {};
}
