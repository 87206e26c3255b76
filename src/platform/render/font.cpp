/*
 * Decodes text and turns a TrueType font's outlines into distance field pictures in a fixed-size
 * atlas. fromBytes() sets up the metrics and bakes a starting set; later glyph() looks in the
 * cache and calls bake() on a miss, which asks place() for room and widens the dirty row range a
 * renderer uploads. Characters without a glyph or without room share the replacement glyph's entry
 * data.
 */
#include "platform/render/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <atomic>
#include <fstream>

namespace furrow {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Starts at 1 and counts atomically, so fonts made on different threads still get different ids.
std::uint64_t nextFontId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

}  // namespace

// The lead byte gives the number of continuation bytes, each adding six bits: E2 82 AC starts as
// 2, becomes 130, then 8364 (U+20AC). A bad or cut-off sequence yields one U+FFFD and skips one
// byte, so E2 41 decodes to U+FFFD and "A".
std::u32string decodeUtf8(std::string_view s, std::vector<std::size_t>* offsets) {
  std::u32string out;
  out.reserve(s.size());
  if (offsets) offsets->clear();
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    char32_t cp = c;
    if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    }
    bool ok = c < 0x80 || extra > 0;
    ok = ok && i + extra < s.size();
    for (std::size_t k = 1; ok && k <= extra; ++k) {
      const unsigned char next = static_cast<unsigned char>(s[i + k]);
      ok = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (offsets) offsets->push_back(i);
    if (!ok) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

Font::Font() : info_(std::make_unique<stbtt_fontinfo>()), id_(nextFontId()) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::loadFile(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open the font " + path.string();
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto font = fromBytes(std::move(bytes), error);
  if (!font && error) *error = path.string() + ": " + *error;
  return font;
}

std::unique_ptr<Font> Font::fromBytes(std::vector<std::uint8_t> bytes, std::string* error) {
  std::unique_ptr<Font> f(new Font());
  // The bytes must live in the font before stbtt_InitFont, which keeps a pointer to them instead
  // of copying.
  f->bytes_ = std::move(bytes);
  const int offset = f->bytes_.empty() ? -1 : stbtt_GetFontOffsetForIndex(f->bytes_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(f->info_.get(), f->bytes_.data(), offset)) {
    if (error) *error = "not a TrueType font";
    return nullptr;
  }
  // One pixel per em makes the scale turn font units into ems: at 1000 units per em, a descent of
  // -200 is stored as 0.2.
  f->unitScale_ = stbtt_ScaleForMappingEmToPixels(f->info_.get(), 1.f);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(f->info_.get(), &ascent, &descent, &gap);
  f->ascent_ = float(ascent) * f->unitScale_;
  f->descent_ = float(-descent) * f->unitScale_;
  f->lineGap_ = float(gap) * f->unitScale_;
  f->atlas_.assign(std::size_t(kAtlasWidth) * kAtlasHeight, 0);
  // The printable ASCII set is baked at once; everything else when a text first uses it.
  for (char32_t c = 32; c < 127; ++c)
    f->glyph(c);
  // Baked early so the fallback exists before later text can fill the atlas.
  f->glyph(kReplacement);
  return f;
}

bool Font::hasGlyph(char32_t c) const {
  return stbtt_FindGlyphIndex(info_.get(), int(c)) != 0;
}

const Glyph& Font::glyph(char32_t c) const {
  if (auto it = glyphs_.find(c); it != glyphs_.end()) return it->second;
  return bake(c);
}

// The key is ordered, so "AV" and "VA" are separate entries. Values are cached in ems and serve
// every size: -0.08 at size 40 gives -3.2.
float Font::kerning(char32_t a, char32_t b, float size) const {
  const std::uint64_t key = (std::uint64_t(a) << 32) | b;
  auto it = kerning_.find(key);
  if (it == kerning_.end()) {
    const int k = stbtt_GetGlyphKernAdvance(info_.get(), glyph(a).index, glyph(b).index);
    it = kerning_.emplace(key, float(k) * unitScale_).first;
  }
  return it->second * size;
}

// One pixel is kept free between glyphs so neighbours do not bleed together. At x 1000 a glyph 30
// wide would need 1031 of 1024 columns, so it starts a new row.
bool Font::place(int w, int h, int& x, int& y) const {
  // Shelf packing: glyphs go left to right on a row as tall as its tallest glyph.
  if (shelfX_ + w + 1 > kAtlasWidth) {
    shelfX_ = 1;
    shelfY_ += shelfHeight_ + 1;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + 1 > kAtlasHeight || w + 2 > kAtlasWidth) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

const Glyph& Font::bake(char32_t c) const {
  const int index = stbtt_FindGlyphIndex(info_.get(), int(c));
  // The copy stored under `c` makes the next lookup a plain cache hit. The replacement itself is
  // exempt, or this would recurse without end.
  if ((index == 0 || atlasFull_) && c != kReplacement) return glyphs_[c] = glyph(kReplacement);
  Glyph g;
  g.codepoint = c;
  g.index = index;
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(info_.get(), index, &advance, &bearing);
  g.advance = float(advance) * unitScale_;
  const float scale = unitScale_ * kBakeSize;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  // Values are 128 on the outline and fall to 0 at kSdfMargin pixels outside it. A blank glyph
  // such as space gives null and keeps just its advance.
  unsigned char* sdf =
      stbtt_GetGlyphSDF(info_.get(), scale, index, kSdfMargin, 128, 128.f / kSdfMargin, &w, &h, &xoff, &yoff);
  int x = 0, y = 0;
  if (sdf && place(w, h, x, y)) {
    for (int row = 0; row < h; ++row)
      std::copy_n(sdf + std::size_t(row) * w, w,
                  atlas_.begin() + std::ptrdiff_t((y + row) * kAtlasWidth + x));
    g.atlasX = x;
    g.atlasY = y;
    g.atlasWidth = w;
    g.atlasHeight = h;
    // stb counts y downwards, hence the sign change: a yoff of -36 becomes 0.75 em above the
    // baseline.
    g.offset = Vec2(float(xoff), float(-yoff)) / kBakeSize;
    g.size = Vec2(float(w), float(h)) / kBakeSize;
    // An empty range restarts at this glyph's row; taking the minimum with the reset value 0 would
    // upload every row above it too.
    dirtyBegin_ = dirtyBegin_ == dirtyEnd_ ? y : std::min(dirtyBegin_, y);
    dirtyEnd_ = std::max(dirtyEnd_, y + h);
  } else if (sdf) {
    atlasFull_ = true;
  }
  if (sdf) stbtt_FreeSDF(sdf, nullptr);
  if (atlasFull_ && c != kReplacement) return glyphs_[c] = glyph(kReplacement);
  return glyphs_[c] = g;
}

}  // namespace furrow
