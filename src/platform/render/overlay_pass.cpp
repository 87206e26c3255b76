/*
 * Turns images, rectangles and text into one list of premultiplied screen-space triangles, cut
 * into batches that each need at most one atlas page, one font and one clip. A draw builds its
 * triangles in local units, asks batchFor for the batch to extend, appends the transformed
 * vertices and then updates that batch's count. The batch has to be fetched before the vertices
 * are added, because a new one takes the current end of the list as its start. The clip stack is
 * read only at that moment, so a push or pop affects later draws alone.
 */
#include "platform/render/overlay_pass.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace furrow {

namespace {

// Alpha is clamped before it scales the colour, so the channels match the alpha byte stored beside
// them. For example (1, 0.5, 0, 0.5) becomes 128, 64, 0, 128.
std::array<std::uint8_t, 4> premultiplied(const Color& c) {
  const float a = std::clamp(c.a, 0.f, 1.f);
  auto byte = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  return {byte(c.r * a), byte(c.g * a), byte(c.b * a), byte(a)};
}

/// The 9-slice cell of `sprite` a triangle of a sliced image lies in, from its texture coordinates,
/// or -1 when it spans more than one.
int cellOf(const Sprite& sp, const SpriteVertex* tri) {
  const Image& page = sp.atlas->pages()[std::size_t(sp.page)];
  // Cell edges in page pixels, x left to right and y bottom to top (page rows run top down).
  const float xs[4] = {float(sp.x), float(sp.x) + sp.border.x, float(sp.x + sp.width) - sp.border.z,
                       float(sp.x + sp.width)};
  // These edges fall as the index rises, hence the reversed comparisons below. With y 10, height
  // 30, a bottom border of 4 and a top border of 6 they are 40, 36, 16, 10.
  const float ys[4] = {float(sp.y + sp.height), float(sp.y + sp.height) - sp.border.y,
                       float(sp.y) + sp.border.w, float(sp.y)};
  Vec2 p[3];
  for (int k = 0; k < 3; ++k)
    p[k] = tri[k].uv * Vec2(float(page.width), float(page.height));
  // The centre of the triangle names the cell; its corners sit on the cell's edges, so a slack will do.
  const Vec2 c = (p[0] + p[1] + p[2]) / 3.f;
  int i = 0, j = 0;
  while (i < 2 && c.x > xs[i + 1])
    ++i;
  while (j < 2 && c.y < ys[j + 1])
    ++j;
  // In page pixels; it absorbs the rounding of texture coordinates scaled back up to the page
  // size.
  constexpr float kSlack = 1e-2f;
  for (const Vec2& q : p)
    if (q.x < xs[i] - kSlack || q.x > xs[i + 1] + kSlack || q.y > ys[j] + kSlack || q.y < ys[j + 1] - kSlack)
      return -1;
  // Cells count from the bottom left, row by row: the right cell of the middle row is 2 + 3 * 1 =
  // 5. The same number picks the bit in flatCells and the entry in cellColors.
  return i + 3 * j;
}

}  // namespace

// Looks only at the last batch, since joining an older one would break the submission order. A
// null atlas or font fits whatever the batch has: a panel, a label and another panel from the same
// page share one batch, while a sprite from a second page starts a new one. The returned reference
// holds until the next batch is added.
OverlayPass::Batch& OverlayPass::batchFor(const TextureAtlas* atlas, int page, const Font* font) {
  const bool clipped = !clips_.empty();
  const Rect clip = clipped ? clips_.back() : Rect{};
  if (!batches_.empty()) {
    Batch& b = batches_.back();
    const bool atlasFits = !atlas || !b.atlas || (b.atlas == atlas && b.page == page);
    const bool fontFits = !font || !b.font || b.font == font;
    if (atlasFits && fontFits && b.clipped == clipped && (!clipped || b.clip == clip)) {
      // A batch begun by text or plain colour has no page yet and takes that of its first sprite.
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

void OverlayPass::addSliced(const Sprite& sprite, const Transform2D& transform, const Color& color) {
  // The cells of a sliced image do not overlap, so the plain ones can go first, in a run of their own.
  const auto tint = premultiplied(color);
  // Sampled triangles wait here until the plain ones are in the list, so the image adds at most
  // one run of each kind.
  textured_.clear();
  for (std::size_t t = 0; t + 2 < scratch_.size(); t += 3) {
    const int cell = cellOf(sprite, &scratch_[t]);
    // The negative case must be tested first, as it cannot be used as a shift count.
    if (cell < 0 || !(sprite.flatCells & (1u << cell))) {
      textured_.insert(textured_.end(), scratch_.begin() + std::ptrdiff_t(t), scratch_.begin() + std::ptrdiff_t(t + 3));
      continue;
    }
    const auto& texel = sprite.cellColors[std::size_t(cell)];
    std::array<std::uint8_t, 4> c{};
    // Adding 127 rounds to the nearest byte: 100 * 150 gives 15127 / 255 = 59, where plain
    // division would give 58. Two full values stay at 255.
    for (int k = 0; k < 4; ++k)
      c[std::size_t(k)] = std::uint8_t((tint[std::size_t(k)] * texel[std::size_t(k)] + 127) / 255);
    for (std::size_t k = t; k < t + 3; ++k) {
      const glm::vec3 p = transform * glm::vec3(scratch_[k].position, 1.f);
      vertices_.push_back({Vec2(p), scratch_[k].uv, c, Mode::Color});
    }
  }
  addTriangles(textured_, transform, color, Mode::Sprite);
}

// Works from the rectangle and the sprite's grid, not from the triangles in scratch_. Row 0 of the
// grid lies at the bottom of the rectangle.
void OverlayPass::addGrid(const Sprite& sprite, const Rect& rect, const Transform2D& transform, const Color& color) {
  // The whole picture in parts that do not overlap: see-through ones left out, plain ones first.
  const auto tint = premultiplied(color);
  textured_.clear();
  const int n = Sprite::kGrid;
  const Vec2 size = rect.size();
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const std::size_t k = std::size_t(i + n * j);
      if (sprite.gridParts[k] == Sprite::Part::Clear) continue;
      // Edges become fractions of the sprite, so the parts stretch with the rectangle. Neighbours
      // compute their common edge from the same gridEdge call and so meet exactly.
      const Vec2 f0(float(Sprite::gridEdge(i, sprite.width)) / float(sprite.width),
                    float(Sprite::gridEdge(j, sprite.height)) / float(sprite.height));
      const Vec2 f1(float(Sprite::gridEdge(i + 1, sprite.width)) / float(sprite.width),
                    float(Sprite::gridEdge(j + 1, sprite.height)) / float(sprite.height));
      const SpriteVertex a{rect.min + f0 * size, sprite.uvAt(f0)};
      const SpriteVertex b{rect.min + Vec2(f1.x, f0.y) * size, sprite.uvAt({f1.x, f0.y})};
      const SpriteVertex c{rect.min + f1 * size, sprite.uvAt(f1)};
      const SpriteVertex d{rect.min + Vec2(f0.x, f1.y) * size, sprite.uvAt({f0.x, f1.y})};
      if (sprite.gridParts[k] == Sprite::Part::Picture) {
        textured_.insert(textured_.end(), {a, b, c, a, c, d});
        continue;
      }
      const auto& texel = sprite.gridColors[k];
      std::array<std::uint8_t, 4> plain{};
      for (std::size_t m = 0; m < 4; ++m)
        plain[m] = std::uint8_t((tint[m] * texel[m] + 127) / 255);
      for (const SpriteVertex& v : {a, b, c, a, c, d}) {
        const glm::vec3 p = transform * glm::vec3(v.position, 1.f);
        vertices_.push_back({Vec2(p), v.uv, plain, Mode::Color});
      }
    }
  addTriangles(textured_, transform, color, Mode::Sprite);
}

void OverlayPass::drawSprite(const SpriteDraw& draw) {
  if (draw.color.a <= 0.f) return;
  scratch_.clear();
  buildImage(draw.shape, draw.rect, scratch_);
  // Returning before batchFor keeps an image without triangles from opening a batch.
  if (scratch_.empty()) return;
  const Sprite* s = draw.shape.sprite;
  Batch& b = batchFor(s ? s->atlas : nullptr, s ? s->page : 0, nullptr);
  // The cell and grid data each suit one image type; filled images and sprites without such data
  // go out as buildImage made them.
  if (s && s->flatCells && draw.shape.type == ImageType::Sliced)
    addSliced(*s, draw.transform, draw.color);
  else if (s && !s->gridParts.empty() && draw.shape.type == ImageType::Simple)
    addGrid(*s, draw.rect, draw.transform, draw.color);
  else
    addTriangles(scratch_, draw.transform, draw.color, s ? Mode::Sprite : Mode::Color);
  // Counted from the batch's start, since the batch may already hold earlier draws: one that
  // starts at 6 in a list now 18 long has 12 vertices.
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
    // Atlas rows run top down, so the bottom of a glyph takes the larger coordinate: atlasY 10 and
    // height 20 give 30 / h at the bottom and 10 / h at the top.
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
  // Each entry is already cut by those around it, so the top one alone is the clip in force.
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
