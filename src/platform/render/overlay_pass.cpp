#include "platform/render/overlay_pass.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace furrow {

namespace {

std::array<std::uint8_t, 4> premultiplied(const Color& c) {
  const float a = std::clamp(c.a, 0.f, 1.f);
  auto byte = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  return {byte(c.r * a), byte(c.g * a), byte(c.b * a), byte(a)};
}

}  // namespace

OverlayPass::Batch& OverlayPass::batchFor(const TextureAtlas* atlas, int page, const Font* font) {
  const bool clipped = !clips_.empty();
  const Rect clip = clipped ? clips_.back() : Rect{};
  if (!batches_.empty()) {
    Batch& b = batches_.back();
    const bool atlasFits = !atlas || !b.atlas || (b.atlas == atlas && b.page == page);
    const bool fontFits = !font || !b.font || b.font == font;
    if (atlasFits && fontFits && b.clipped == clipped && (!clipped || b.clip == clip)) {
      if (atlas) {
        b.atlas = atlas;
        b.page = page;
      }
      if (font) b.font = font;
      return b;
    }
  }
  Batch b;
  b.atlas = atlas;
  b.page = page;
  b.font = font;
  b.clipped = clipped;
  b.clip = clip;
  b.firstVertex = vertices_.size();
  batches_.push_back(b);
  return batches_.back();
}

void OverlayPass::addTriangles(const std::vector<SpriteVertex>& tris, const Transform2D& transform,
                               const Color& color, Mode mode) {
  const auto c = premultiplied(color);
  for (const SpriteVertex& v : tris) {
    const glm::vec3 p = transform * glm::vec3(v.position, 1.f);
    vertices_.push_back({Vec2(p), v.uv, c, mode});
  }
}

void OverlayPass::drawSprite(const SpriteDraw& draw) {
  if (draw.color.a <= 0.f) return;
  scratch_.clear();
  buildImage(draw.shape, draw.rect, scratch_);
  if (scratch_.empty()) return;
  const Sprite* s = draw.shape.sprite;
  Batch& b = batchFor(s ? s->atlas : nullptr, s ? s->page : 0, nullptr);
  addTriangles(scratch_, draw.transform, draw.color, s ? Mode::Sprite : Mode::Color);
  b.vertexCount = vertices_.size() - b.firstVertex;
}

void OverlayPass::drawRect(const Rect& rect, const Transform2D& transform, const Color& color) {
  SpriteDraw d;
  d.rect = rect;
  d.transform = transform;
  d.color = color;
  drawSprite(d);
}

void OverlayPass::drawText(const Font& font, const TextLayout& layout, const Transform2D& transform,
                           const Color& color) {
  if (color.a <= 0.f || layout.glyphs.empty()) return;
  scratch_.clear();
  const float w = float(Font::kAtlasWidth), h = float(Font::kAtlasHeight);
  for (const PlacedGlyph& g : layout.glyphs) {
    const Vec2 uv0(float(g.atlasX) / w, float(g.atlasY + g.atlasHeight) / h);  // bottom-left
    const Vec2 uv1(float(g.atlasX + g.atlasWidth) / w, float(g.atlasY) / h);   // top-right
    const SpriteVertex a{g.quad.min, uv0}, b{{g.quad.max.x, g.quad.min.y}, {uv1.x, uv0.y}};
    const SpriteVertex c{g.quad.max, uv1}, d{{g.quad.min.x, g.quad.max.y}, {uv0.x, uv1.y}};
    scratch_.insert(scratch_.end(), {a, b, c, a, c, d});
  }
  Batch& b = batchFor(nullptr, 0, &font);
  addTriangles(scratch_, transform, color, Mode::Text);
  b.vertexCount = vertices_.size() - b.firstVertex;
}

void OverlayPass::pushClipRect(const Rect& screenRect) {
  clips_.push_back(clips_.empty() ? screenRect : clips_.back().intersect(screenRect));
}

void OverlayPass::popClipRect() {
  FURROW_ASSERT(!clips_.empty(), "popClipRect without a pushClipRect");
  clips_.pop_back();
}

void OverlayPass::clear() {
  vertices_.clear();
  batches_.clear();
  clips_.clear();
}

}  // namespace furrow
