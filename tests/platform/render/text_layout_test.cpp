// Fonts and text layout without GL: metrics of the shipped font, line breaking, alignment, overflow
// and best fit, as the UI lays labels out headless.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/render/font_library.h"
#include "platform/render/text_layout.h"
#include "support/platform_world.h"

using namespace furrow;

namespace {

// Lays out strings with one real font and compares the result with metrics asked of that same
// font, so most expectations are relations and not fixed pixel values. The font is loaded once
// before the first test of the suite, shared read-only through font(), and deleted after the last.
// Boxes have their origin at the bottom left with y up, which is why baselines count from the
// bottom and a top-aligned line ends at the box height. The FontLibrary test stands apart and
// loads its fonts by resource path.
class TextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // release() hands ownership to the raw static pointer, and TearDownTestSuite deletes it.
    font_ = Font::loadFile(test::platformFonts() / "Fonts/DejaVuSans.ttf", &error).release();
    ASSERT_NE(font_, nullptr) << error;
  }
  static void TearDownTestSuite() { delete font_; }
  const Font& font() const { return *font_; }
  /// The text of each line, from the byte ranges.
  static std::vector<std::string> lineTexts(const TextLayout& l, std::string_view text) {
    std::vector<std::string> out;
    // The offsets are bytes with end exclusive, so text has to be the very string that was laid
    // out.
    for (const TextLine& line : l.lines)
      out.emplace_back(text.substr(line.begin, line.end - line.begin));
    return out;
  }
  static inline Font* font_ = nullptr;
};

TEST_F(TextTest, FontMetricsScaleWithSizeAndKernPairs) {
  EXPECT_GT(font().ascent(40), 30.f);
  EXPECT_GT(font().descent(40), 5.f);
  // Not an equality, because a font may add a gap between lines on top of ascent and descent.
  EXPECT_GE(font().lineHeight(40), font().ascent(40) + font().descent(40));
  // Advances scale in exact proportion, which rules out rounding them to whole pixels at each
  // size.
  EXPECT_FLOAT_EQ(font().advance(U'W', 40), 2.f * font().advance(U'W', 20));
  EXPECT_GT(font().advance(U'W', 40), font().advance(U'i', 40));
  EXPECT_LT(font().kerning(U'A', U'V', 40), 0.f) << "DejaVu Sans kerns AV";
  EXPECT_TRUE(font().hasGlyph(U'é'));
  EXPECT_FALSE(font().hasGlyph(U'\u4E2D'));
  // Asking for a character the font lacks still yields a usable glyph with a width, so callers
  // need no special case.
  const Glyph& missing = font().glyph(U'\u4E2D');
  EXPECT_EQ(missing.codepoint, 0xFFFDu) << "drawn as the replacement glyph";
  EXPECT_GT(missing.advance, 0.f);
}

TEST_F(TextTest, Utf8DecodesAndBadBytesBecomeReplacements) {
  EXPECT_EQ(decodeUtf8("Bl\xC3\xA9"), U"Blé");
  // The literal is split because \xFFb would be read as one longer hexadecimal escape.
  EXPECT_EQ(decodeUtf8("a\xFF"
                       "b"),
            U"a\uFFFDb");
  // E2 opens a three-byte sequence, but only two bytes follow in total. Each of the two becomes
  // its own replacement character.
  EXPECT_EQ(decodeUtf8("\xE2\x82"), U"\uFFFD\uFFFD") << "cut short";
}

TEST_F(TextTest, GlyphsSitOnTheBaselineInsideTheBox) {
  const TextLayout l = layoutText(font(), "Harvest", {400, 60}, TextStyle{.size = 40});
  ASSERT_EQ(l.lines.size(), 1u);
  ASSERT_EQ(l.glyphs.size(), 7u);
  const float baseline = l.lines[0].origin.y;
  EXPECT_GT(baseline, 0.f);
  EXPECT_LT(baseline + font().ascent(40), 60.5f);
  for (const PlacedGlyph& g : l.glyphs) {
    // Glyph quads include the distance field's margin, so they may stick out of the text. The
    // margin is given at the bake size and scaled to 40 here, plus one pixel of slack.
    const float margin = float(Font::kSdfMargin) / Font::kBakeSize * 40.f + 1.f;
    EXPECT_GE(g.quad.min.x, -margin);
    EXPECT_LE(g.quad.max.x, l.lines[0].width + margin);
    EXPECT_LT(g.quad.min.y, baseline) << "letters reach below the baseline's margin";
    EXPECT_GT(g.quad.max.y, baseline + 20.f);
    EXPECT_GT(g.atlasWidth, 0);
  }
  EXPECT_LT(l.glyphs[0].pen.x, l.glyphs[1].pen.x);
}

TEST_F(TextTest, AlignmentPlacesTheLineInTheBox) {
  const Vec2 box(500, 200);
  // Alignment moves a line but does not change its width, so one layout supplies the width for all
  // three cases.
  const float width = layoutText(font(), "Coins", box, TextStyle{.size = 32}).lines[0].width;
  const float lh = font().lineHeight(32);
  struct Case {
    HorizontalAlign h;
    VerticalAlign v;
    float x;
    float lineTop;  // top of the line box
  };
  // The middle case centres a line of height lh on y = 100, which puts its top at 100 + lh / 2. At
  // the bottom the line rests on y = 0, so its top is lh.
  for (const Case& c : {Case{HorizontalAlign::Left, VerticalAlign::Top, 0.f, 200.f},
                        Case{HorizontalAlign::Center, VerticalAlign::Middle, (500 - width) / 2, 100 + lh / 2},
                        Case{HorizontalAlign::Right, VerticalAlign::Bottom, 500 - width, lh}}) {
    const TextLayout l =
        layoutText(font(), "Coins", box, TextStyle{.size = 32, .horizontal = c.h, .vertical = c.v});
    EXPECT_NEAR(l.lines[0].origin.x, c.x, 1e-3f);
    // Works back from the baseline to the top of the line box. Spare height is split evenly above
    // and below: with a line height of 38, ascent 30 and descent 7, the top is 0.5 + 30 above the
    // baseline.
    const float lineTop =
        l.lines[0].origin.y + (lh - font().ascent(32) - font().descent(32)) / 2 + font().ascent(32);
    EXPECT_NEAR(lineTop, c.lineTop, 1e-3f);
  }
}

TEST_F(TextTest, WrappingBreaksBetweenWordsAndInsideWordsTooLongForALine) {
  const std::string text = "the quick brown fox jumps over the lazy dog";
  const TextLayout l = layoutText(font(), text, {240, 1000}, TextStyle{.size = 32});
  ASSERT_GT(l.lines.size(), 2u);
  std::string joined;
  for (const std::string& line : lineTexts(l, text)) {
    EXPECT_NE(line.front(), ' ');
    // Rejoining with single spaces restores the text only if each break swallowed exactly one
    // space and no word was split.
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(joined, text) << "every word kept, breaks only at spaces";
  for (const TextLine& line : l.lines)
    EXPECT_LE(line.width, 240.f);
  // A word wider than the box breaks between letters.
  const TextLayout word = layoutText(font(), "Supercalifragilistic", {150, 1000}, TextStyle{.size = 32});
  EXPECT_GT(word.lines.size(), 1u);
  for (const TextLine& line : word.lines)
    EXPECT_LE(line.width, 150.f);
  // Line breaks are kept and empty lines count.
  EXPECT_THAT(
      lineTexts(layoutText(font(), "one\n\nthree", {1000, 1000}, TextStyle{.size = 20}), "one\n\nthree"),
      ::testing::ElementsAre("one", "", "three"));
}

TEST_F(TextTest, OverflowAndTruncation) {
  const std::string text = "one two three four five six";
  TextStyle noWrap{.size = 32, .horizontalOverflow = HorizontalOverflow::Overflow};
  const TextLayout wide = layoutText(font(), text, {100, 100}, noWrap);
  EXPECT_EQ(wide.lines.size(), 1u);
  EXPECT_GT(wide.extent.x, 100.f);

  const float lh = font().lineHeight(32);
  TextStyle truncate{.size = 32};
  // Two lines fit in 2.5 line heights. The third has only half a line height left, less than the
  // ascent, so its baseline would fall below the box and it is dropped with the fourth.
  const TextLayout cut = layoutText(font(), "a\nb\nc\nd", {100, 2.5f * lh}, truncate);
  EXPECT_EQ(cut.lines.size(), 2u);
  EXPECT_TRUE(cut.truncated);
  // The extent covers the lines that were kept, not the four that were asked for.
  EXPECT_FLOAT_EQ(cut.extent.y, 2 * lh);
  TextStyle overflow{.size = 32, .verticalOverflow = VerticalOverflow::Overflow};
  const TextLayout all = layoutText(font(), "a\nb\nc\nd", {100, 2.5f * lh}, overflow);
  EXPECT_EQ(all.lines.size(), 4u);
  EXPECT_FALSE(all.truncated);
  // A box a little lower than a line still shows it: only the baseline must be inside.
  EXPECT_EQ(layoutText(font(), "Level", {200, 0.9f * lh}, truncate).lines.size(), 1u);
  EXPECT_TRUE(layoutText(font(), "Level", {200, 0.4f * lh}, truncate).truncated);
}

TEST_F(TextTest, BestFitTakesTheLargestSizeThatFits) {
  // Wrapping is off so that the text stays on one line; otherwise it could break at the space and
  // fit at a larger size.
  TextStyle fit{
      .horizontalOverflow = HorizontalOverflow::Overflow, .bestFit = true, .minSize = 10, .maxSize = 80};
  const TextLayout l = layoutText(font(), "Battle Pass", {300, 100}, fit);
  EXPECT_GE(l.size, 10.f);
  EXPECT_LT(l.size, 80.f);
  EXPECT_FALSE(l.truncated);
  EXPECT_LE(l.extent.x, 300.f);
  // Lays the text out again one size larger without best fit. Going past 300 shows that the search
  // stopped at the limit and not merely somewhere below it.
  EXPECT_GT(layoutText(font(), "Battle Pass", {300, 100},
                       TextStyle{.size = l.size + 1, .horizontalOverflow = HorizontalOverflow::Overflow})
                .extent.x,
            300.f)
      << "one size more would not fit";
  EXPECT_EQ(layoutText(font(), "Battle Pass", {3000, 1000}, fit).size, 80.f);
  // Even the minimum size is wider than 20, so the result is marked as truncated instead of
  // shrinking further.
  EXPECT_TRUE(layoutText(font(), "Battle Pass", {20, 100}, fit).truncated) << "nothing fits";
}

TEST_F(TextTest, MeasureMatchesLayout) {
  const Vec2 m = measureText(font(), "Energy 25/30", 36);
  EXPECT_NEAR(m.x, layoutText(font(), "Energy 25/30", {1000, 100}, TextStyle{.size = 36}).lines[0].width,
              1e-3f);
  EXPECT_NEAR(m.y, font().lineHeight(36), 1e-3f);
  // One unit less than the natural width forces a break at the space, which doubles the height.
  EXPECT_NEAR(measureText(font(), "Energy 25/30", 36, m.x - 1).y, 2 * font().lineHeight(36), 1e-3f)
      << "one line less wide than the text: two lines";
}

TEST(FontLibrary, LoadsByResourcePathAndLogsAMissingFontOnce) {
  Log log;
  log.setConsoleLevel(LogLevel::Error);
  LogCapture capture(log);
  FontLibrary fonts(test::platformFonts(), log);
  ASSERT_NE(fonts.defaultFont(), nullptr);
  // Comparing pointers shows that the library shares one loaded font between the default and the
  // lookup by path. The path has no file extension.
  EXPECT_EQ(fonts.get("Fonts/DejaVuSans"), fonts.defaultFont());
  EXPECT_EQ(fonts.get("Fonts/Nope"), nullptr);
  // The repeated request shows that the failure is remembered and not logged again.
  EXPECT_EQ(fonts.get("Fonts/Nope"), nullptr);
  EXPECT_EQ(capture.count("cannot load the font Fonts/Nope"), 1);
}

}  // namespace
