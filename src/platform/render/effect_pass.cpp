/*
 * Draws decals and particles as instanced quads. init() has to succeed first: it builds both
 * programs and gives each pass a vertex array over the same four corners. Each draw then gathers
 * its visible instances from the enabled lists into a vector, uploads them, points the
 * per-instance attributes at them and issues one call. With nothing visible it returns before any
 * GL call.
 */
#include "platform/render/effect_pass.h"

#include <algorithm>
#include <cstddef>

#include "platform/core/engine.h"
#include "platform/render/decal.h"
#include "platform/render/particle_system.h"
#include "platform/render/shaders.h"

namespace furrow {

namespace {
// Four x, y pairs in triangle strip order: bottom left, bottom right, top left, top right. The two
// triangles share the middle two corners, so reordering them would break the quad.
constexpr float kQuadCorners[8] = {-1.f, -1.f, 1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
}

EffectPass::~EffectPass() {
  // Still zero if init() was not called or a program failed to build.
  if (decalVao_) glDeleteVertexArrays(1, &decalVao_);
  if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
}

bool EffectPass::init(std::string* error) {
  if (!decalProgram_.build("decal", shaders::kDecalVertex, shaders::kDecalFragment, error)) return false;
  if (!particleProgram_.build("particle", shaders::kParticleVertex, shaders::kParticleFragment, error))
    return false;
  quad_.upload(GL_ARRAY_BUFFER, kQuadCorners, sizeof kQuadCorners, GL_STATIC_DRAW);
  for (GLuint* vao : {&decalVao_, &particleVao_}) {
    glGenVertexArrays(1, vao);
    glBindVertexArray(*vao);
    quad_.bind(GL_ARRAY_BUFFER);
    // The vertex array remembers this attribute, so the draws set up just the per-instance ones.
    gl::floatAttribute(0, 2, 2 * sizeof(float), 0, false);
  }
  glBindVertexArray(0);
  return true;
}

void EffectPass::drawDecals(const Engine& engine, const FrameView& view, gl::DrawCounter& draws) {
  // Emptied before the early return, so decalCount() gives 0 for a frame without visible decals.
  decals_.clear();
  Decal::enabledList().forEach(engine, [&](Decal& d) {
    const float alpha = d.material.finalOpacity();
    if (alpha <= 0.f) return;
    decals_.push_back({d.transform().localToWorldMatrix(), Vec4(Vec3(d.material.color), alpha),
                       Vec4(float(d.shape), d.ringWidth, d.softness, 0.f)});
  });
  if (decals_.empty()) return;
  glBindVertexArray(decalVao_);
  decalBuffer_.upload(GL_ARRAY_BUFFER, decals_.data(), decals_.size() * sizeof(DecalInstance));
  // A matrix attribute takes four locations, one per column of 16 bytes: 1 to 4 at byte offsets 0,
  // 16, 32 and 48. Color and shape follow at 5 and 6.
  for (int c = 0; c < 4; ++c)
    gl::floatAttribute(1 + c, 4, sizeof(DecalInstance), offsetof(DecalInstance, model) + 16 * c, true);
  gl::floatAttribute(5, 4, sizeof(DecalInstance), offsetof(DecalInstance, color), true);
  gl::floatAttribute(6, 4, sizeof(DecalInstance), offsetof(DecalInstance, shape), true);
  decalProgram_.use();
  gl::setUniform(decalProgram_.uniform("uViewProjection"), view.viewProjection);
  draws.drawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(decals_.size()));
}

void EffectPass::drawParticles(const Engine& engine, const FrameView& view, gl::DrawCounter& draws) {
  particles_.clear();
  ParticleSystem::enabledList().forEach(engine, [&](ParticleSystem& ps) {
    const float look = float(ps.look), flat = ps.flat ? 1.f : 0.f;
    for (const ParticleSystem::Particle& p : ps.particles()) {
      const Color c = ps.currentColor(p);
      const float size = ps.currentSize(p);
      // Invisible particles are dropped here, so they cost no sorting or upload and
      // particleCount() leaves them out.
      if (c.a <= 0.f || size <= 0.f) continue;
      const Vec3 w = ps.worldPosition(p);
      particles_.push_back({Vec4(w, size), c, Vec2(look, flat), view.depthOf(w)});
    }
  });
  if (particles_.empty()) return;
  // Farthest first, so nearer particles blend over those behind. Sorting happens after all systems
  // are gathered, which lets their particles interleave correctly by depth.
  std::sort(particles_.begin(), particles_.end(),
            [](const ParticleInstance& a, const ParticleInstance& b) { return a.depth > b.depth; });
  glBindVertexArray(particleVao_);
  particleBuffer_.upload(GL_ARRAY_BUFFER, particles_.data(), particles_.size() * sizeof(ParticleInstance));
  gl::floatAttribute(1, 4, sizeof(ParticleInstance), offsetof(ParticleInstance, positionSize), true);
  gl::floatAttribute(2, 4, sizeof(ParticleInstance), offsetof(ParticleInstance, color), true);
  gl::floatAttribute(3, 2, sizeof(ParticleInstance), offsetof(ParticleInstance, lookFlat), true);
  particleProgram_.use();
  gl::setUniform(particleProgram_.uniform("uViewProjection"), view.viewProjection);
  gl::setUniform(particleProgram_.uniform("uCameraRight"), view.cameraRight);
  gl::setUniform(particleProgram_.uniform("uCameraUp"), view.cameraUp);
  draws.drawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(particles_.size()));
}

}  // namespace furrow
