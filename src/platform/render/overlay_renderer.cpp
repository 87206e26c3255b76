/*
 * Draws the triangles of an OverlayPass with GL. It uploads the whole vertex list once, then walks
 * the batches in order, binding the atlas page to unit 0 and the font to unit 1, setting the
 * scissor and splitting the batch into runs by shader program. Textures are created on first use
 * and cached by id. init must have succeeded before draw, and blending stays as the caller set it.
 */
#include "platform/render/overlay_renderer.h"

#include <cmath>
#include <cstddef>

#include "platform/render/shaders.h"

namespace furrow {

namespace {

GLuint makeTexture(GLint internalFormat, GLenum format, int w, int h, const void* pixels) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // Rows are tightly packed; the default alignment of 4 would misread one-byte pixels whenever the
  // width is not a multiple of four.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
  // There are no mipmaps, and the default minifying filter would need them for the texture to be
  // complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

}  // namespace

OverlayRenderer::~OverlayRenderer() {
  for (auto& [key, t] : atlasTextures_)
    glDeleteTextures(1, &t);
  for (auto& [key, t] : fontTextures_)
    glDeleteTextures(1, &t);
  if (blank_) glDeleteTextures(1, &blank_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool OverlayRenderer::init(std::string* error) {
  if (!program_.build("overlay", shaders::kOverlayVertex, shaders::kOverlayFragment, error)) return false;
  if (!colorProgram_.build("overlay colour", shaders::kOverlayVertex, shaders::kOverlayColorFragment, error))
    return false;
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  // The attribute pointers below record the buffer bound at the time of the call, so this has to
  // come first.
  vertices_.bind(GL_ARRAY_BUFFER);
  using V = OverlayPass::Vertex;
  gl::floatAttribute(0, 2, sizeof(V), offsetof(V, position), false);
  gl::floatAttribute(1, 2, sizeof(V), offsetof(V, uv), false);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V),
                        reinterpret_cast<const void*>(offsetof(V, color)));
  glEnableVertexAttribArray(3);
  // Not normalised, unlike the colour: mode 2 reaches the shader as 2.0, while a colour byte of
  // 255 becomes 1.0.
  glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(V),
                        reinterpret_cast<const void*>(offsetof(V, mode)));
  glBindVertexArray(0);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  // Stands in for a missing atlas or font, so both samplers have a complete texture in every
  // batch.
  blank_ = makeTexture(GL_RGBA8, GL_RGBA, 1, 1, white);
  return true;
}

// A page is uploaded once; later changes to its pixels would not reach the cached texture.
GLuint OverlayRenderer::atlasTexture(const TextureAtlas& atlas, int page) {
  const auto key = std::make_pair(atlas.id(), page);
  if (auto it = atlasTextures_.find(key); it != atlasTextures_.end()) return it->second;
  const Image& img = atlas.pages()[std::size_t(page)];
  return atlasTextures_[key] = makeTexture(GL_RGBA8, GL_RGBA, img.width, img.height, img.pixels.data());
}

GLuint OverlayRenderer::fontTexture(const Font& font) {
  auto it = fontTextures_.find(font.id());
  if (it == fontTextures_.end()) {
    it = fontTextures_
             .emplace(font.id(), makeTexture(GL_R8, GL_RED, Font::kAtlasWidth, Font::kAtlasHeight,
                                             font.atlasPixels().data()))
             .first;
    font.markAtlasUploaded();
    return it->second;
  }
  // Only the changed rows are sent. For rows 64 up to 96 that is 32 rows, read from byte 64 *
  // kAtlasWidth, at one byte per pixel.
  if (font.dirtyRowsEnd() > font.dirtyRowsBegin()) {
    const int first = font.dirtyRowsBegin();
    glBindTexture(GL_TEXTURE_2D, it->second);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, Font::kAtlasWidth, font.dirtyRowsEnd() - first, GL_RED,
                    GL_UNSIGNED_BYTE, font.atlasPixels().data() + std::size_t(first) * Font::kAtlasWidth);
    font.markAtlasUploaded();
  }
  return it->second;
}

void OverlayRenderer::draw(const OverlayPass& pass, const glm::ivec2& screen, gl::DrawCounter& draws) {
  if (pass.vertices().empty()) return;
  glBindVertexArray(vao_);
  vertices_.upload(GL_ARRAY_BUFFER, pass.vertices().data(),
                   pass.vertices().size() * sizeof(OverlayPass::Vertex));
  // Uniforms belong to a program and are set on the current one, so each program gets the screen
  // size in turn.
  colorProgram_.use();
  gl::setUniform(colorProgram_.uniform("uScreenSize"), Vec2(screen));
  program_.use();
  gl::setUniform(program_.uniform("uScreenSize"), Vec2(screen));
  gl::setUniform(program_.uniform("uAtlas"), 0);
  gl::setUniform(program_.uniform("uFont"), 1);
  const std::vector<OverlayPass::Vertex>& v = pass.vertices();
  for (const OverlayPass::Batch& b : pass.batches()) {
    if (b.vertexCount == 0) continue;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, b.atlas ? atlasTexture(*b.atlas, b.page) : blank_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, b.font ? fontTexture(*b.font) : blank_);
    if (b.clipped) {
      const Rect c = b.clip;
      if (c.empty()) continue;
      glEnable(GL_SCISSOR_TEST);
      // Rounded outwards to keep partly covered pixels: from 10.4 to 20.2 gives x 10 and width 11.
      const int x = int(std::floor(c.min.x)), y = int(std::floor(c.min.y));
      glScissor(x, y, int(std::ceil(c.max.x)) - x, int(std::ceil(c.max.y)) - y);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    // Runs of plain colour and runs that sample, in their order.
    const std::size_t end = b.firstVertex + b.vertexCount;
    // Six Color, six Sprite and six Text vertices make two calls, of 6 and 12, because sprites and
    // text share a program.
    for (std::size_t i = b.firstVertex; i < end;) {
      const bool plain = v[i].mode == OverlayPass::Mode::Color;
      std::size_t j = i + 1;
      while (j < end && (v[j].mode == OverlayPass::Mode::Color) == plain)
        ++j;
      (plain ? colorProgram_ : program_).use();
      draws.drawArrays(GL_TRIANGLES, GLint(i), GLsizei(j - i));
      i = j;
    }
  }
  // Left on, the last batch's scissor would also cut whatever is drawn or cleared next.
  glDisable(GL_SCISSOR_TEST);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace furrow
