#include "platform/render/renderer.h"

#include <GLES3/gl3.h>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/effect_pass.h"
#include "platform/render/mesh_pass.h"
#include "platform/render/overlay_renderer.h"
#include "platform/render/window.h"

namespace furrow {

namespace {

constexpr Color kNoCameraBackground{0.62f, 0.82f, 0.95f, 1.f};

FrameView viewThrough(const Camera& camera, float aspect, const Engine& engine, float groundHeight) {
  FrameView v;
  v.viewProjection = camera.projectionMatrix(aspect) * camera.viewMatrix();
  const Transform& t = camera.transform();
  v.cameraPosition = t.position();
  v.cameraForward = t.forward();
  v.cameraRight = t.right();
  v.cameraUp = t.up();
  v.light = DirectionalLight::current(engine);
  v.light.direction = glm::normalize(v.light.direction);
  v.groundHeight = groundHeight;
  return v;
}

/// Blending that keeps the framebuffer opaque: colour by the source's opacity, alpha accumulated.
void blendStraight() {
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

struct Renderer::Passes {
  MeshPass meshes;
  EffectPass effects;
  OverlayRenderer overlay;
  gl::DrawCounter draws;
};

Renderer::Renderer(Engine& engine, Window& window)
    : engine_(engine), window_(window), passes_(std::make_unique<Passes>()) {
  std::string error;
  const bool ok =
      passes_->meshes.init(&error) && passes_->effects.init(&error) && passes_->overlay.init(&error);
  if (!ok) engine_.log().error(error);
  FURROW_ASSERT(ok, "the renderer's shaders must build");
}

Renderer::~Renderer() = default;

void Renderer::run(Engine& engine) {
  if (skipDrawing) {
    overlay_.clear();
    return;
  }
  Passes& p = *passes_;
  p.draws.calls = 0;
  const glm::ivec2 size = glm::max(window_.framebufferSize(), glm::ivec2(1));
  glViewport(0, 0, size.x, size.y);
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  const Camera* camera = Camera::main(engine);
  const Color bg = camera ? camera->backgroundColor : kNoCameraBackground;
  glClearColor(bg.r, bg.g, bg.b, 1.f);
  // The stencil is cleared too where there is one: depth and stencil share their pixels, and clearing
  // only the depth would have to keep the stencil bits of every pixel.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  stats_ = {};
  if (camera) {
    const FrameView view = viewThrough(*camera, float(size.x) / float(size.y), engine, groundHeight);
    // The view mirrors the left-handed world into GL's right-handed space, so front faces come out
    // clockwise.
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    p.meshes.collect(engine, view);
    p.meshes.drawOpaque(view, p.draws);
    glDepthMask(GL_FALSE);
    blendStraight();
    glDisable(GL_CULL_FACE);
    // Flat things lie on surfaces: a depth offset keeps them from flickering into them.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -4.f);
    p.meshes.drawShadows(view, p.draws);
    glPolygonOffset(-2.f, -8.f);
    p.effects.drawDecals(engine, view, p.draws);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    p.meshes.drawTransparent(view, p.draws);
    glDisable(GL_CULL_FACE);
    p.effects.drawParticles(engine, view, p.draws);
    stats_.meshes = p.meshes.instanceCount();
    stats_.shadows = p.meshes.shadowCount();
    stats_.decals = p.effects.decalCount();
    stats_.particles = p.effects.particleCount();
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the sprite pass is premultiplied
  p.overlay.draw(overlay_, size, p.draws);
  stats_.overlayBatches = int(overlay_.batches().size());
  overlay_.clear();
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  stats_.drawCalls = p.draws.calls;
}

void Renderer::finish() const {
  glFinish();
}

Image Renderer::readPixels() const {
  const glm::ivec2 size = window_.framebufferSize();
  Image img(size.x, size.y);
  std::vector<std::uint8_t> rows(img.pixels.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL reads bottom row first; pictures are top row first.
  const std::size_t stride = std::size_t(size.x) * 4;
  for (int y = 0; y < size.y; ++y)
    std::copy_n(rows.data() + std::size_t(size.y - 1 - y) * stride, stride, img.pixels.data() + y * stride);
  for (std::size_t i = 3; i < img.pixels.size(); i += 4)
    img.pixels[i] = 255;
  return img;
}

bool Renderer::saveScreenshot(const std::filesystem::path& path, std::string* error) const {
  return writePng(path, readPixels(), error);
}

}  // namespace furrow
