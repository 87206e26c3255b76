#pragma once
/// TrueType fonts (stb_truetype): metrics, kerning and glyph pictures, all without GL, so text layout
/// works headless. Glyphs are baked on first use into a one-channel atlas as signed distance fields
/// (the edge at value 0.5), which draw crisply at any size; the renderer uploads the atlas when it draws.
///
/// Sizes are the em size in the units text is laid out in (canvas units or pixels): at size 40 the
/// letters of a line are about 29 units tall and the line advance is about 47.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"

struct stbtt_fontinfo;

namespace furrow {

/// A glyph's metrics in em units (multiply by the size), y up from the baseline, and its place in the
/// font's atlas.
struct Glyph {
  /// The character baked (U+FFFD for the replacement glyph).
  char32_t codepoint = 0;
  /// The glyph index in the font; 0 for a codepoint the font lacks (drawn as the replacement glyph).
  int index = 0;
  /// How far the pen moves after the glyph.
  float advance = 0.f;
  /// Top-left corner of the glyph's picture relative to the pen on the baseline, and its size; the
  /// picture includes the distance field's margin around the outline.
  Vec2 offset{0.f};
  Vec2 size{0.f};
  /// The picture in the atlas: top-left pixel and size (0 x 0 for a blank glyph such as space).
  int atlasX = 0, atlasY = 0, atlasWidth = 0, atlasHeight = 0;
};

class Font {
 public:
  /// Pixel size glyphs are baked at, and the margin of their distance fields in baked pixels.
  static constexpr float kBakeSize = 48.f;
  static constexpr int kSdfMargin = 6;
  /// Size of the glyph atlas in pixels.
  /// Width and height of the glyph atlas in pixels (fixed, so texture coordinates never move).
  static constexpr int kAtlasWidth = 1024;
  static constexpr int kAtlasHeight = 2048;

  /// Loads a .ttf file. nullptr with `error` set when it cannot be read or is not a font.
  static std::unique_ptr<Font> loadFile(const std::filesystem::path& path, std::string* error);
  /// Makes a font from the bytes of a .ttf file.
  static std::unique_ptr<Font> fromBytes(std::vector<std::uint8_t> bytes, std::string* error);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Height above the baseline of the tallest letters and depth below it of the lowest, both positive.
  float ascent(float size) const { return ascent_ * size; }
  float descent(float size) const { return descent_ * size; }
  /// Distance from one baseline to the next (ascent + descent + the font's line gap).
  float lineHeight(float size) const { return (ascent_ + descent_ + lineGap_) * size; }
  /// Pen advance of `c` at `size`.
  float advance(char32_t c, float size) const { return glyph(c).advance * size; }
  /// Extra advance between `a` and `b` (negative for pairs such as "AV").
  float kerning(char32_t a, char32_t b, float size) const;
  /// True when the font has a glyph for `c`.
  bool hasGlyph(char32_t c) const;
  /// The glyph of `c`, baked into the atlas on first use; a codepoint the font lacks gets the
  /// replacement glyph (U+FFFD), and once the atlas is full new glyphs draw as that too.
  const Glyph& glyph(char32_t c) const;

  /// The glyph atlas: one byte per pixel, top row first, kAtlasWidth x kAtlasHeight.
  const std::vector<std::uint8_t>& atlasPixels() const { return atlas_; }
  /// Rows [first, end) of the atlas changed since markAtlasUploaded (first == end: none).
  int dirtyRowsBegin() const { return dirtyBegin_; }
  int dirtyRowsEnd() const { return dirtyEnd_; }
  /// Called by a renderer after it uploaded the dirty rows.
  void markAtlasUploaded() const { dirtyBegin_ = dirtyEnd_ = 0; }
  /// A number no other font of this run has: renderers key their textures by it.
  std::uint64_t id() const { return id_; }

 private:
  Font();
  const Glyph& bake(char32_t c) const;
  bool place(int w, int h, int& x, int& y) const;

  std::vector<std::uint8_t> bytes_;
  std::unique_ptr<stbtt_fontinfo> info_;
  float unitScale_ = 0.f;  // font units to ems
  float ascent_ = 0.f, descent_ = 0.f, lineGap_ = 0.f;
  std::uint64_t id_;
  // Baked on demand from const accessors: layout only reads a font, baking is a cache.
  mutable std::unordered_map<char32_t, Glyph> glyphs_;
  mutable std::unordered_map<std::uint64_t, float> kerning_;
  mutable std::vector<std::uint8_t> atlas_;
  mutable int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  mutable bool atlasFull_ = false;
  mutable int dirtyBegin_ = 0, dirtyEnd_ = 0;
};

/// Decodes UTF-8; a malformed sequence becomes U+FFFD. With `offsets`, also the byte offset of every
/// codepoint.
std::u32string decodeUtf8(std::string_view text, std::vector<std::size_t>* offsets = nullptr);

}  // namespace furrow
