// Greedy line breaking: a line takes words while they fit; a break goes after the last space before the
// first letter that does not fit, or before that letter when the line holds a single long word. Spaces
// at a break are dropped. Lines are then kept while their baseline stays inside the box (descenders may
// hang below it) and the kept block is aligned.

#include "platform/render/text_layout.h"

#include <algorithm>
#include <cmath>

namespace furrow {

namespace {

struct Span {
  std::size_t begin, end;  // codepoint range
};

// The first character of a line gets no kerning, since its predecessor sits on another line.
float advanceOf(const Font& font, const std::u32string& cps, std::size_t j, std::size_t lineBegin,
                float size) {
  const float kern = j > lineBegin ? font.kerning(cps[j - 1], cps[j], size) : 0.f;
  return font.advance(cps[j], size) + kern;
}

/// Breaks [begin, end) (one paragraph) into lines no wider than `width`.
void wrapParagraph(const Font& font, const std::u32string& cps, std::size_t begin, std::size_t end,
                   float size, float width, std::vector<Span>& out) {
  std::size_t i = begin;
  do {
    float x = 0.f;
    std::size_t lastSpace = end, j = i;
    for (; j < end; ++j) {
      const float adv = advanceOf(font, cps, j, i, size);
      // Spaces never force a break, so they may run past the width. `j > i` puts at least one
      // character on each line, which keeps the loop advancing even when the box is narrower than
      // a letter.
      if (cps[j] != U' ' && j > i && x + adv > width + 1e-3f) break;
      if (cps[j] == U' ') lastSpace = j;
      x += adv;
    }
    if (j == end) {
      out.push_back({i, end});
      return;
    }
    // `end` means no space was seen, and a space at i itself would give an empty line. With unit
    // advances and width 5, "aa bb cc" stops at the first c with lastSpace = 5, giving [0, 5) and
    // then [6, 8).
    const bool atSpace = lastSpace != end && lastSpace > i;
    std::size_t lineEnd = atSpace ? lastSpace : j;
    out.push_back({i, lineEnd});
    i = lineEnd;
    while (i < end && cps[i] == U' ')
      ++i;
  } while (i < end);
}

float lineWidth(const Font& font, const std::u32string& cps, const Span& s, float size) {
  // Trailing spaces don't count, so they can't shift centred or right-aligned text.
  std::size_t end = s.end;
  while (end > s.begin && cps[end - 1] == U' ')
    --end;
  float w = 0.f;
  for (std::size_t j = s.begin; j < end; ++j)
    w += advanceOf(font, cps, j, s.begin, size);
  return w;
}

TextLayout layoutAt(const Font& font, const std::u32string& cps, const std::vector<std::size_t>& offsets,
                    std::size_t byteCount, const Vec2& box, const TextStyle& style, float size) {
  TextLayout out;
  out.size = size;
  out.lineHeight = font.lineHeight(size) * style.lineSpacing;
  std::vector<Span> spans;
  std::size_t p = 0;
  // Runs one past the last codepoint to close the final paragraph; empty text or a trailing
  // newline therefore yields an empty line that still takes up height.
  for (std::size_t j = 0; j <= cps.size(); ++j) {
    if (j < cps.size() && cps[j] != U'\n') continue;
    if (style.horizontalOverflow == HorizontalOverflow::Wrap && j > p)
      wrapParagraph(font, cps, p, j, size, box.x, spans);
    else
      spans.push_back({p, j});
    p = j + 1;
  }
  const float lh = out.lineHeight;
  // Half of the spare line height goes above the ascent: lh 24, ascent 15 and descent 5 give a
  // drop of 17.
  const float firstBaselineDrop = (lh - (font.ascent(size) + font.descent(size))) / 2.f + font.ascent(size);
  std::size_t kept = spans.size();
  if (style.verticalOverflow == VerticalOverflow::Truncate) {
    kept = 0;
    // With that drop of 17 and a box 60 high, baselines fall at 43, 19 and -5, so two lines are
    // kept.
    while (kept < spans.size() && box.y - float(kept) * lh - firstBaselineDrop >= -1e-3f)
      ++kept;
  }
  out.truncated = kept < spans.size();
  const float blockHeight = float(kept) * lh;
  // y grows upwards from the box's bottom edge at 0, so a bottom-aligned block has its top at its
  // own height.
  const float blockTop = style.vertical == VerticalAlign::Top      ? box.y
                         : style.vertical == VerticalAlign::Middle ? (box.y + blockHeight) / 2.f
                                                                   : blockHeight;
  const float alignFactor = style.horizontal == HorizontalAlign::Left     ? 0.f
                            : style.horizontal == HorizontalAlign::Center ? 0.5f
                                                                          : 1.f;
  for (std::size_t li = 0; li < kept; ++li) {
    const Span& s = spans[li];
    TextLine line;
    line.width = lineWidth(font, cps, s, size);
    line.origin = Vec2((box.x - line.width) * alignFactor, blockTop - float(li) * lh - firstBaselineDrop);
    // Codepoint indices become byte offsets into the UTF-8 text; an index beyond the table means
    // the end of the text.
    line.begin = s.begin < offsets.size() ? offsets[s.begin] : byteCount;
    line.end = s.end < offsets.size() ? offsets[s.end] : byteCount;
    float x = line.origin.x;
    for (std::size_t j = s.begin; j < s.end; ++j) {
      // Must follow the same kerning rule as advanceOf, or the glyphs would drift from the width
      // used for alignment.
      x += j > s.begin ? font.kerning(cps[j - 1], cps[j], size) : 0.f;
      const Glyph& g = font.glyph(cps[j]);
      // Glyphs without a picture are not emitted, but the pen still moves past them.
      if (g.atlasWidth > 0 && cps[j] != U' ') {
        PlacedGlyph pg;
        pg.codepoint = cps[j];
        pg.pen = Vec2(x, line.origin.y);
        const Vec2 topLeft = pg.pen + g.offset * size;
        // The glyph's offset leads to its top-left corner, while the rectangle wants its lower
        // corner first.
        pg.quad = {Vec2(topLeft.x, topLeft.y - g.size.y * size),
                   Vec2(topLeft.x + g.size.x * size, topLeft.y)};
        pg.atlasX = g.atlasX;
        pg.atlasY = g.atlasY;
        pg.atlasWidth = g.atlasWidth;
        pg.atlasHeight = g.atlasHeight;
        pg.line = int(li);
        out.glyphs.push_back(pg);
      }
      x += g.advance * size;
    }
    out.extent.x = std::max(out.extent.x, line.width);
    out.lines.push_back(line);
  }
  out.extent.y = blockHeight;
  return out;
}

}  // namespace

TextLayout layoutText(const Font& font, std::string_view utf8, const Vec2& box, const TextStyle& style) {
  std::vector<std::size_t> offsets;
  const std::u32string cps = decodeUtf8(utf8, &offsets);
  if (!style.bestFit) return layoutAt(font, cps, offsets, utf8.size(), box, style, style.size);
  // `truncated` is set only under Truncate, so with vertical Overflow the height never limits the
  // size.
  auto fits = [&](const TextLayout& l) {
    return !l.truncated &&
           (style.horizontalOverflow == HorizontalOverflow::Wrap || l.extent.x <= box.x + 1e-3f);
  };
  // Whole sizes, largest that fits: fitting only gets easier as the size shrinks.
  int lo = int(std::ceil(style.minSize)), hi = int(std::floor(style.maxSize));
  // Bounds such as 12.2 and 12.8 hold no whole size; the search then tries 13 alone.
  if (hi < lo) hi = lo;
  int best = -1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    if (fits(layoutAt(font, cps, offsets, utf8.size(), box, style, float(mid)))) {
      best = mid;
      // Keeps looking for something larger: from 10 to 40, a fit at 25 leads to 33 next.
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (best < 0) {
    TextLayout l = layoutAt(font, cps, offsets, utf8.size(), box, style, std::ceil(style.minSize));
    // Even the smallest size failed, perhaps only in width, so the flag is set here to tell the
    // caller.
    l.truncated = true;
    return l;
  }
  return layoutAt(font, cps, offsets, utf8.size(), box, style, float(best));
}

Vec2 measureText(const Font& font, std::string_view utf8, float size, float maxWidth) {
  TextStyle style;
  style.size = size;
  // A maxWidth of zero or less means unlimited: only newlines break lines.
  style.horizontalOverflow = maxWidth > 0.f ? HorizontalOverflow::Wrap : HorizontalOverflow::Overflow;
  style.verticalOverflow = VerticalOverflow::Overflow;
  return layoutText(font, utf8, Vec2(std::max(maxWidth, 0.f), 0.f), style).extent;
}

}  // namespace furrow
