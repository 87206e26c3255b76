#pragma once
/// Text layout: lines, wrapping, alignment and overflow of a string in a rectangle, without GL, so UI
/// layout works headless. The renderer's sprite and text pass draws a layout (overlay_pass.h).
///
/// Units are whatever the caller lays out in (canvas units, pixels); the rectangle spans (0, 0) at its
/// bottom-left corner to `box` at its top-right, y up. A typical text label:
///   TextStyle style{.size = 48, .horizontal = HorizontalAlign::Center, .vertical = VerticalAlign::Middle};
///   TextLayout layout = layoutText(font, "Level 3", Vec2(400, 80), style);
///   pass.drawText(font, layout, labelToScreen, color);

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/font.h"
#include "platform/render/rect.h"

namespace furrow {

/// Alignment of the lines in the box.
enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };
/// Wrap: lines break between words (a word longer than the box breaks between letters).
/// Overflow: lines break only at '\n' and may run past the box's sides.
enum class HorizontalOverflow { Wrap, Overflow };
/// Truncate: lines that do not fit the box's height in full are dropped (from the bottom).
/// Overflow: every line is kept, running past the box's top or bottom.
enum class VerticalOverflow { Truncate, Overflow };

/// How a text is laid out.
struct TextStyle {
  /// Em size in layout units (font.h).
  float size = 32.f;
  /// Where lines sit in the box.
  HorizontalAlign horizontal = HorizontalAlign::Left;
  VerticalAlign vertical = VerticalAlign::Top;
  /// What happens to text that does not fit (see the enums).
  HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
  VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
  /// Multiplies the font's line height.
  float lineSpacing = 1.f;
  /// Best fit: the largest whole size from minSize to maxSize at which the text fits the box
  /// (nothing dropped, and without wrapping no line wider than the box); minSize when none fits.
  /// `size` is then ignored.
  bool bestFit = false;
  float minSize = 10.f;
  float maxSize = 40.f;
};

/// One visible glyph: its quad in layout units and its picture in the font atlas.
struct PlacedGlyph {
  /// The character (U+FFFD for one the font lacks).
  char32_t codepoint = 0;
  /// The quad (the glyph picture with its distance-field margin).
  Rect quad;
  /// Pen position on the baseline where the glyph starts.
  Vec2 pen{0.f};
  /// Its picture in the font atlas (pixels, from the top-left).
  int atlasX = 0, atlasY = 0, atlasWidth = 0, atlasHeight = 0;
  /// Index of the line it is on.
  int line = 0;
};

/// One line of a layout.
struct TextLine {
  /// Pen x where the line starts and the y of its baseline.
  Vec2 origin{0.f};
  /// Advance width without trailing spaces.
  float width = 0.f;
  /// Byte range of the source text on this line (without the break that ended it).
  std::size_t begin = 0, end = 0;
};

/// A laid-out text, in the box's units.
struct TextLayout {
  /// Visible glyphs in reading order (spaces have none).
  std::vector<PlacedGlyph> glyphs;
  /// Lines kept, top to bottom.
  std::vector<TextLine> lines;
  /// The size used (the style's, or what best fit chose).
  float size = 0.f;
  /// Height of one line.
  float lineHeight = 0.f;
  /// Widest line and the height of all lines kept.
  Vec2 extent{0.f};
  /// True when lines were dropped to fit the box, or best fit found no size that fits.
  bool truncated = false;
};

/// Lays `utf8` out in a box of `box` units with `style`.
TextLayout layoutText(const Font& font, std::string_view utf8, const Vec2& box, const TextStyle& style);

/// The size the text needs at `size` when wrapped at `maxWidth` (no wrapping when maxWidth <= 0): width
/// of the widest line and height of all lines. For labels that grow with their text.
Vec2 measureText(const Font& font, std::string_view utf8, float size, float maxWidth = 0.f);

}  // namespace furrow
