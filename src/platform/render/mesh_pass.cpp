#include "platform/render/mesh_pass.h"

#include <algorithm>
#include <cstddef>

#include "platform/core/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shaders.h"

namespace furrow {

namespace {

/// Blob shadows fade out over this height above the ground (world units).
constexpr float kShadowFadeHeight = 4.f;
/// A body whose top is at most this far above the ground is part of the ground (world units).
constexpr float kFlushWithGround = 0.01f;
constexpr float kQuadCorners[8] = {-1.f, -1.f, 1.f, -1.f, -1.f, 1.f, 1.f, 1.f};

/// Whether the axes of `linear` are the world's (in some order and sign) with local up world up: a
/// box so placed has its bounding box for its footprint.
bool isUprightAndSquare(const glm::mat3& linear) {
  constexpr float kTolerance = 1e-3f;
  const Vec3 x = glm::normalize(linear[0]), y = glm::normalize(linear[1]);
  return std::abs(std::abs(y.y) - 1.f) < kTolerance && std::abs(x.y) < kTolerance &&
         std::min(std::abs(x.x), std::abs(x.z)) < kTolerance;
}

void lightUniforms(const gl::Program& p, const FrameView& view) {
  gl::setUniform(p.uniform("uViewProjection"), view.viewProjection);
  gl::setUniform(p.uniform("uLightDirection"), view.light.direction);
  gl::setUniform(p.uniform("uLightColor"), Vec3(view.light.color) * view.light.intensity);
  gl::setUniform(p.uniform("uSkyAmbient"), Vec3(view.light.skyAmbient));
  gl::setUniform(p.uniform("uGroundAmbient"), Vec3(view.light.groundAmbient));
  gl::setUniform(p.uniform("uCameraPosition"), view.cameraPosition);
}

}  // namespace

MeshPass::~MeshPass() {
  for (GpuMesh& m : meshes_)
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
  if (shadowVao_) glDeleteVertexArrays(1, &shadowVao_);
}

bool MeshPass::init(std::string* error) {
  if (!meshProgram_.build("mesh", shaders::kMeshVertex, shaders::kMeshFragment, error)) return false;
  if (!shadowProgram_.build("shadow", shaders::kShadowVertex, shaders::kShadowFragment, error)) return false;
  for (int s = 0; s < kPrimitiveShapeCount; ++s) {
    meshData_[s] = buildPrimitive(PrimitiveShape(s));
    GpuMesh& m = meshes_[s];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    const MeshData& d = meshData_[s];
    m.vertices.upload(GL_ARRAY_BUFFER, d.vertices.data(), d.vertices.size() * sizeof(MeshVertex),
                      GL_STATIC_DRAW);
    gl::floatAttribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position), false);
    gl::floatAttribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal), false);
    m.indices.upload(GL_ELEMENT_ARRAY_BUFFER, d.indices.data(), d.indices.size() * sizeof(std::uint16_t),
                     GL_STATIC_DRAW);
    m.indexCount = GLsizei(d.indices.size());
  }
  glGenVertexArrays(1, &shadowVao_);
  glBindVertexArray(shadowVao_);
  quad_.upload(GL_ARRAY_BUFFER, kQuadCorners, sizeof kQuadCorners, GL_STATIC_DRAW);
  gl::floatAttribute(0, 2, 2 * sizeof(float), 0, false);
  glBindVertexArray(0);
  return true;
}

void MeshPass::collect(const Engine& engine, const FrameView& view) {
  for (auto* lists : {&standing_, &ground_})
    for (auto& list : *lists)
      list.clear();
  blended_.clear();
  shadows_.clear();
  instances_ = 0;
  MeshRenderer::enabledList().forEach(engine, [&](MeshRenderer& r) {
    const float alpha = r.material.finalOpacity();
    if (alpha <= 0.f) return;
    const Mat4 m = r.transform().localToWorldMatrix();
    const glm::mat3 linear(m);
    if (std::abs(glm::determinant(linear)) < 1e-12f) return;  // scaled to nothing
    const glm::mat3 n = glm::transpose(glm::inverse(linear));
    Instance in{m,
                n[0],
                n[1],
                n[2],
                Vec4(Vec3(r.material.color), alpha),
                Vec4(r.material.emission, r.material.lit ? 1.f : 0.f)};
    ++instances_;
    const MeshData& d = meshData_[std::size_t(r.mesh)];
    Vec3 lo(1e9f), hi(-1e9f);
    for (int c = 0; c < 8; ++c) {
      const Vec3 local((c & 1) ? d.boundsMax.x : d.boundsMin.x, (c & 2) ? d.boundsMax.y : d.boundsMin.y,
                       (c & 4) ? d.boundsMax.z : d.boundsMin.z);
      const Vec3 w = Vec3(m * Vec4(local, 1.f));
      lo = glm::min(lo, w);
      hi = glm::max(hi, w);
    }
    // A body whose top is the ground is part of it: everything else stands on it.
    const bool ground = hi.y <= view.groundHeight + kFlushWithGround;
    const float depth = view.depthOf(Vec3(m[3]));
    if (alpha < 0.999f)
      blended_.push_back({depth, r.mesh, in});
    else
      (ground ? ground_ : standing_)[std::size_t(r.mesh)].push_back({depth, in});
    if (!r.castShadow || isFlatShape(r.mesh)) return;
    // The blob sits under the object's world bounding box and fades as the object rises. Only what
    // rises above the ground stands in the light: a floor slab whose top is the ground casts nothing,
    // however large it is.
    const float height = std::max(lo.y - view.groundHeight, 0.f);
    if (ground || height >= kShadowFadeHeight) return;
    // An upright box on the ground covers its blob, which lies inside its footprint: walls, rocks,
    // buildings. Drawing those blobs would only cost the depth test of every hidden pixel.
    if (r.mesh == PrimitiveShape::Box && height <= 0.f && isUprightAndSquare(linear)) return;
    const float fade = 1.f - height / kShadowFadeHeight;
    const Vec2 radius = glm::max(Vec2(hi.x - lo.x, hi.z - lo.z) * 0.5f * 0.9f, Vec2(0.05f));
    shadows_.push_back({Vec4((lo.x + hi.x) * 0.5f, (lo.z + hi.z) * 0.5f, radius.x, radius.y),
                        view.light.shadowStrength * fade * alpha});
  });
  std::sort(blended_.begin(), blended_.end(),
            [](const Blended& a, const Blended& b) { return a.depth > b.depth; });
  scratch_.clear();
  opaqueCalls_.clear();
  queueOpaque(standing_);
  queueOpaque(ground_);
}

void MeshPass::queueOpaque(std::array<std::vector<Opaque>, kPrimitiveShapeCount>& lists) {
  std::array<int, kPrimitiveShapeCount> order{};
  for (int s = 0; s < kPrimitiveShapeCount; ++s) {
    order[std::size_t(s)] = s;
    std::sort(lists[std::size_t(s)].begin(), lists[std::size_t(s)].end(),
              [](const Opaque& a, const Opaque& b) { return a.depth < b.depth; });
  }
  // The primitive whose nearest instance is nearest goes first.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const auto& la = lists[std::size_t(a)];
    const auto& lb = lists[std::size_t(b)];
    if (la.empty() || lb.empty()) return !la.empty() && lb.empty();
    return la.front().depth < lb.front().depth;
  });
  for (int s : order) {
    const auto& list = lists[std::size_t(s)];
    if (list.empty()) break;
    opaqueCalls_.push_back({PrimitiveShape(s), scratch_.size(), list.size()});
    for (const Opaque& o : list)
      scratch_.push_back(o.instance);
  }
}

void MeshPass::drawInstances(PrimitiveShape shape, std::size_t first, std::size_t count,
                             gl::DrawCounter& draws) {
  const GpuMesh& m = meshes_[std::size_t(shape)];
  glBindVertexArray(m.vao);
  instanceBuffer_.bind(GL_ARRAY_BUFFER);
  const std::size_t base = first * sizeof(Instance);
  for (int c = 0; c < 4; ++c)
    gl::floatAttribute(2 + c, 4, sizeof(Instance), base + offsetof(Instance, model) + 16 * c, true);
  gl::floatAttribute(6, 3, sizeof(Instance), base + offsetof(Instance, normal0), true);
  gl::floatAttribute(7, 3, sizeof(Instance), base + offsetof(Instance, normal1), true);
  gl::floatAttribute(8, 3, sizeof(Instance), base + offsetof(Instance, normal2), true);
  gl::floatAttribute(9, 4, sizeof(Instance), base + offsetof(Instance, color), true);
  gl::floatAttribute(10, 4, sizeof(Instance), base + offsetof(Instance, emissionLit), true);
  draws.drawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, GLsizei(count));
}

void MeshPass::drawOpaque(const FrameView& view, gl::DrawCounter& draws) {
  if (opaqueCalls_.empty()) return;
  instanceBuffer_.upload(GL_ARRAY_BUFFER, scratch_.data(), scratch_.size() * sizeof(Instance));
  meshProgram_.use();
  lightUniforms(meshProgram_, view);
  for (const OpaqueCall& c : opaqueCalls_)
    drawInstances(c.shape, c.first, c.count, draws);
}

void MeshPass::drawShadows(const FrameView& view, gl::DrawCounter& draws) {
  if (shadows_.empty()) return;
  glBindVertexArray(shadowVao_);
  shadowBuffer_.upload(GL_ARRAY_BUFFER, shadows_.data(), shadows_.size() * sizeof(Shadow));
  gl::floatAttribute(1, 4, sizeof(Shadow), offsetof(Shadow, centerRadius), true);
  gl::floatAttribute(2, 1, sizeof(Shadow), offsetof(Shadow, opacity), true);
  shadowProgram_.use();
  gl::setUniform(shadowProgram_.uniform("uViewProjection"), view.viewProjection);
  gl::setUniform(shadowProgram_.uniform("uGroundHeight"), view.groundHeight);
  draws.drawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(shadows_.size()));
}

void MeshPass::drawTransparent(const FrameView& view, gl::DrawCounter& draws) {
  if (blended_.empty()) return;
  scratch_.clear();
  for (const Blended& b : blended_)
    scratch_.push_back(b.instance);
  instanceBuffer_.upload(GL_ARRAY_BUFFER, scratch_.data(), scratch_.size() * sizeof(Instance));
  meshProgram_.use();
  lightUniforms(meshProgram_, view);
  // Back to front; neighbours of one primitive share a draw call.
  for (std::size_t i = 0; i < blended_.size();) {
    std::size_t j = i + 1;
    while (j < blended_.size() && blended_[j].shape == blended_[i].shape)
      ++j;
    drawInstances(blended_[i].shape, i, j - i, draws);
    i = j;
  }
}

}  // namespace furrow
