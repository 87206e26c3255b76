/*
 * Adds each render component type to the registry the caller passes in; a new type needs both its
 * header and its own add line here to be registered along with the others.
 */
#include "platform/render/render_components.h"

#include "platform/core/component_registry.h"
#include "platform/render/camera.h"
#include "platform/render/decal.h"
#include "platform/render/directional_light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/overlay_image.h"
#include "platform/render/overlay_text.h"
#include "platform/render/particle_system.h"

namespace furrow {

void registerRenderComponents(ComponentRegistry& registry) {
  registry.add<Camera>();
  registry.add<DirectionalLight>();
  registry.add<MeshRenderer>();
  registry.add<Decal>();
  registry.add<ParticleSystem>();
  registry.add<OverlayText>();
  registry.add<OverlayImage>();
}

}  // namespace furrow
