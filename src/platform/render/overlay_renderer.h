#pragma once
/// Draws an OverlayPass with GL (render/ internals): uploads atlas pages and font atlases when first
/// used (and the rows a font baked since), then one draw call per run of a batch: plain colour (which
/// samples nothing, a saving a software rasteriser makes at every pixel) or pictures and text.

#include <cstdint>
#include <map>
#include <string>

#include "platform/render/gl_util.h"
#include "platform/render/overlay_pass.h"

namespace furrow {

class OverlayRenderer {
 public:
  OverlayRenderer() = default;
  ~OverlayRenderer();
  OverlayRenderer(const OverlayRenderer&) = delete;
  OverlayRenderer& operator=(const OverlayRenderer&) = delete;

  /// Builds the program; false with `error` set.
  bool init(std::string* error);
  /// Draws `pass` over a framebuffer of `screen` pixels.
  void draw(const OverlayPass& pass, const glm::ivec2& screen, gl::DrawCounter& draws);

 private:
  GLuint atlasTexture(const TextureAtlas& atlas, int page);
  GLuint fontTexture(const Font& font);

  gl::Program program_, colorProgram_;
  GLuint vao_ = 0;
  gl::Buffer vertices_;
  GLuint blank_ = 0;
  std::map<std::pair<std::uint64_t, int>, GLuint> atlasTextures_;
  std::map<std::uint64_t, GLuint> fontTextures_;
};

}  // namespace furrow
