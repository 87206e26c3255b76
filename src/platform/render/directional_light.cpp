/*
 * Tracks the enabled lights of every engine in one list and turns one engine's oldest enabled
 * light into the settings to render with, or returns the defaults.
 */
#include "platform/render/directional_light.h"

#include "platform/core/engine.h"

namespace furrow {

namespace {
EnabledList<DirectionalLight>& lights() {
  static EnabledList<DirectionalLight> list;
  return list;
}
}  // namespace

LightSettings DirectionalLight::current(const Engine& engine) {
  LightSettings s;
  const DirectionalLight* first = nullptr;
  lights().forEach(engine, [&](DirectionalLight& l) {
    // The lowest id index wins, not the list position, because removal moves the last light into
    // the gap: taking A out of A, B, C leaves C, B, though B is older.
    if (l.isActiveAndEnabled() && (!first || l.id().index < first->id().index)) first = &l;
  });
  if (!first) return s;
  s.direction = first->transform().forward();
  s.color = first->color;
  s.intensity = first->intensity;
  s.skyAmbient = first->skyAmbient;
  s.groundAmbient = first->groundAmbient;
  s.shadowStrength = first->shadowStrength;
  return s;
}

DirectionalLight::~DirectionalLight() {
  lights().remove(this);
}

void DirectionalLight::onEnable() {
  lights().add(this);
}

void DirectionalLight::onDisable() {
  lights().remove(this);
}

void DirectionalLight::visitFields(FieldVisitor& v) {
  v.field("color", color);
  v.field("intensity", intensity);
  v.field("skyAmbient", skyAmbient);
  v.field("groundAmbient", groundAmbient);
  v.field("shadowStrength", shadowStrength);
}

}  // namespace furrow
