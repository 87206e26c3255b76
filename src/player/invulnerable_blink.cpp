/*
 * Switches the farmhand's meshes between faded and normal while the invulnerability window lasts.
 * The window's first frame records the renderers with their opacities, and later frames advance
 * the clock that picks the phase. When the window ends or the component is disabled, Stop puts the
 * recorded opacities back.
 */
#include "player/invulnerable_blink.h"

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/render/mesh_renderer.h"
#include "player/player_script.h"
#include "player/player_vitals.h"

void InvulnerableBlink::onLateUpdate() {
  const PlayerScript* p = entity().getComponent<PlayerScript>();
  // A dead farmhand keeps the flag of its last hit: the death clip is not part of the window.
  const bool window = p && p->vitals().invulnerable && p->vitals().healthPoints > 0;
  if (!window) {
    Stop();
    return;
  }
  if (!blinking) {
    blinking = true;
    elapsed = 0.f;
    furrow::Entity* model = transform().find("Model");
    std::vector<furrow::MeshRenderer*> renderers;
    (model ? *model : entity()).getComponentsInChildren(renderers, true);
    for (furrow::MeshRenderer* r : renderers)
      meshes.push_back({furrow::Ref<furrow::MeshRenderer>(r), r->material.opacity});
  } else {
    elapsed += engine().time().deltaTime();
  }
  // Even intervals are faded: at 0.08, an elapsed 0.10 gives 1, shown, and 0.17 gives 2, faded. An
  // interval of 0 or less stays faded and skips the division.
  SetFaded(blinkInterval <= 0.f || int(elapsed / blinkInterval) % 2 == 0);
}

void InvulnerableBlink::SetFaded(bool on) {
  if (faded == on) return;
  faded = on;
  for (Own& m : meshes)
    if (furrow::MeshRenderer* r = m.renderer.get()) r->material.opacity = on ? m.opacity * fadedOpacity : m.opacity;
}

void InvulnerableBlink::Stop() {
  if (!blinking) return;
  // Has to come before the clear, since the opacities are restored from that list.
  SetFaded(false);
  meshes.clear();
  blinking = false;
}

void InvulnerableBlink::onDisable() { Stop(); }

void InvulnerableBlink::visitFields(furrow::FieldVisitor& v) {
  v.field("blinkInterval", blinkInterval);
  v.field("fadedOpacity", fadedOpacity);
  v.state("blinking", blinking);
  v.state("faded", faded);
}

std::string InvulnerableBlink::validate() const {
  if (fadedOpacity < 0.f || fadedOpacity > 1.f) return "fadedOpacity must be between 0 and 1";
  return {};
}
