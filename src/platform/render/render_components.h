#pragma once
/// Registers the render layer's component types so templates can name them: Camera, DirectionalLight,
/// MeshRenderer, Decal, ParticleSystem, OverlayText, OverlayImage.

namespace furrow {

class ComponentRegistry;

void registerRenderComponents(ComponentRegistry& registry);

}  // namespace furrow
