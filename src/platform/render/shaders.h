#pragma once
/// GLSL ES 3.00 sources of the renderer's programs (render/ internals).

namespace furrow::shaders {

/// Lit and unlit meshes, instanced: per-instance model matrix, normal matrix, colour, emission and lit.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
/// Soft blob shadows on the ground plane, instanced: centre, radii and opacity.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
/// Decals, instanced: model matrix, colour and shape parameters.
extern const char* const kDecalVertex;
extern const char* const kDecalFragment;
/// Particles, instanced: position, size, colour, look.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
/// The sprite and text pass: screen-space triangles with premultiplied colour.
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;
/// The sprite and text pass's plain colour: the vertex colour alone, sampling nothing.
extern const char* const kOverlayColorFragment;

}  // namespace furrow::shaders
