// Atlases, the sprite library, image geometry (simple, 9-slice, filled) and the batching of the sprite
// and text pass, all without GL.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/render/font.h"
#include "platform/render/overlay_pass.h"
#include "platform/render/sprite_library.h"
#include "support/platform_world.h"

using namespace furrow;
namespace fs = std::filesystem;

namespace {

// Follows pictures from pixels to vertices: images are packed by TextureAtlas, the sprites found
// there feed buildImage or OverlayPass, and the tests read back texels, positions, UVs and
// colours. Triangles arrive as plain vertex triples, so summing their signed areas checks coverage
// and winding with one number. Several checks also index vertices directly and so rely on the
// emission order: in a quad, vertex 0 is the minimum corner and vertex 2 the maximum corner.
// Sprites are handled as pointers looked up in an atlas, which each test holds while it uses them.
float signedArea(const std::vector<SpriteVertex>& tris) {
  float a = 0.f;
  for (std::size_t i = 0; i < tris.size(); i += 3) {
    // Half the cross product of two edges is positive for a counter-clockwise triangle with y up:
    // (0,0), (10,0), (10,10) gives +50. A flipped triangle subtracts its area, so it cannot hide
    // in the sum.
    const Vec2 u = tris[i + 1].position - tris[i].position, v = tris[i + 2].position - tris[i].position;
    a += (u.x * v.y - u.y * v.x) / 2.f;
  }
  return a;
}

/// A picture whose pixels tell where they came from: red = x, green = y, blue = `tag`.
Image tagged(int w, int h, std::uint8_t tag) {
  // Coordinates are stored in one byte, so they identify a pixel only while both sides stay within
  // 256.
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = img.at(x, y);
      p[0] = std::uint8_t(x);
      p[1] = std::uint8_t(y);
      p[2] = tag;
      // Full opacity matters: packing premultiplies colours by alpha, and any lower value would
      // change the coordinates stored in red and green.
      p[3] = 255;
    }
  return img;
}

// A 40 x 30 picture with a two-pixel gutter on each side takes 44 x 34. Two need 88 across or 68
// down, and neither fits in 64, so the five pictures must spread over several pages.
TEST(TextureAtlas, PacksPicturesWithGuttersAcrossPages) {
  std::vector<TextureAtlas::Entry> entries;
  for (std::uint8_t i = 0; i < 5; ++i)
    entries.push_back({"Icons/" + std::to_string(i), tagged(40, 30, i), {}});
  std::string error;
  auto atlas = TextureAtlas::pack(entries, &error, 64);
  ASSERT_TRUE(atlas) << error;
  EXPECT_GT(atlas->pages().size(), 1u) << "one 44 x 34 cell per 64 x 64 page at most";
  for (std::uint8_t i = 0; i < 5; ++i) {
    const Sprite* s = atlas->find("Icons/" + std::to_string(i));
    ASSERT_NE(s, nullptr);
    const Image& page = atlas->pages()[std::size_t(s->page)];
    EXPECT_EQ(page.at(s->x + 7, s->y + 5)[0], 7);
    EXPECT_EQ(page.at(s->x + 7, s->y + 5)[2], i);
    EXPECT_EQ(page.at(s->x - 1, s->y + 5)[0], 0) << "the gutter repeats the edge";
    // Red 0 alone could also come from an empty texel. The tag shows that the gutter was copied
    // from this picture's own first column.
    EXPECT_EQ(page.at(s->x - 1, s->y + 5)[2], i);
    // Sprite fractions count upwards from the bottom while image rows count downwards, so fraction
    // y = 1 maps to the sprite's first row, s->y.
    EXPECT_EQ(s->uvAt({0, 1}), Vec2(float(s->x) / page.width, float(s->y) / page.height)) << "top-left";
  }
  EXPECT_EQ(atlas->find("Icons/9"), nullptr);

  EXPECT_FALSE(TextureAtlas::pack({{"Big", Image(100, 10, 0xFFFFFFFFu), {}}}, &error, 64));
  EXPECT_THAT(error, ::testing::HasSubstr("larger than an atlas page"));
  // The page size is left at its default here, so two 4 x 4 pictures have room and only the
  // repeated name can make packing fail.
  EXPECT_FALSE(TextureAtlas::pack({{"A", Image(4, 4), {}}, {"A", Image(4, 4), {}}}, &error));
  EXPECT_THAT(error, ::testing::HasSubstr("two pictures are named A"));
}

// Red 255 at opacity 128 becomes 128, and green 128 becomes 128 * 128 / 255, about 64. Alpha
// itself stays 128.
TEST(TextureAtlas, PremultipliesOpacity) {
  auto atlas = TextureAtlas::pack({{"Half", Image(2, 2, 0xFF804080u), {}}}, nullptr);
  const Sprite* s = atlas->find("Half");
  const std::uint8_t* p = atlas->pages()[0].at(s->x, s->y);
  EXPECT_EQ(p[0], 128);
  EXPECT_EQ(p[1], 64);
  EXPECT_EQ(p[3], 128);
}

TEST(SpriteLibrary, LoadsFoldersWithBordersAndKnowsTheBuiltins) {
  // The process id keeps test runs that overlap in time out of each other's folder.
  const fs::path assets = fs::temp_directory_path() / ("furrow-sprites-" + std::to_string(::getpid()));
  fs::remove_all(assets);
  fs::create_directories(assets / "Sprites/UI");
  ASSERT_TRUE(writePng(assets / "Sprites/UI/Button.png", tagged(32, 16, 1)));
  ASSERT_TRUE(writePng(assets / "Sprites/UI/Star.png", tagged(8, 8, 2)));
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the library reads the file.
  std::ofstream(assets / "Sprites/UI/sprites.json") << R"({"Button": {"border": [6, 4, 6, 4]}})";
  fs::create_directories(assets / "Sprites/Broken");
  // One entry of the border is a string. The picture beside it is valid, yet the lookup below has
  // to return null, because a bad description fails the sprite instead of loading it without a
  // border.
  std::ofstream(assets / "Sprites/Broken/sprites.json") << R"({"Button": {"border": [6, "x", 6, 4]}})";
  ASSERT_TRUE(writePng(assets / "Sprites/Broken/Button.png", tagged(8, 8, 3)));

  Log log;
  log.setConsoleLevel(LogLevel::Error);
  // Has to exist before the first lookup, because the checks below count the messages that lookups
  // log.
  LogCapture capture(log);
  SpriteLibrary sprites(assets, log);
  const Sprite* button = sprites.find("Sprites/UI/Button");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->size(), Vec2(32, 16));
  EXPECT_EQ(button->border, Vec4(6, 4, 6, 4));
  EXPECT_NE(sprites.find("Sprites/UI/Star"), nullptr);
  EXPECT_EQ(sprites.atlas("Sprites/UI"), button->atlas);
  EXPECT_EQ(sprites.find("Sprites/UI/Nope"), nullptr);
  // Asked twice on purpose: the count of 1 below shows that a missing sprite is logged once, not
  // at each lookup.
  EXPECT_EQ(sprites.find("Sprites/UI/Nope"), nullptr);
  EXPECT_EQ(capture.count("no sprite Sprites/UI/Nope"), 1);
  EXPECT_EQ(sprites.find("Sprites/Broken/Button"), nullptr);
  EXPECT_TRUE(capture.contains("border needs four numbers"));
  for (const char* name : {"Builtin/White", "Builtin/Circle", "Builtin/Ring", "Builtin/Panel"})
    EXPECT_NE(sprites.find(name), nullptr) << name;
  EXPECT_TRUE(sprites.find("Builtin/Panel")->hasBorder());
  fs::remove_all(assets);
}

// Gives each test a 40 x 40 white sprite whose borders are 10 left, 8 bottom, 10 right and 12 top.
// The bottom and top differ, so swapping them would show up in the expected corners.
class ImageGeometry : public ::testing::Test {
 protected:
  ImageGeometry() {
    atlas_ = TextureAtlas::pack({{"Frame", Image(40, 40, 0xFFFFFFFFu), Vec4(10, 8, 10, 12)}}, nullptr);
    frame = atlas_->find("Frame");
  }
  std::vector<SpriteVertex> build(const ImageShape& s, const Rect& r) {
    std::vector<SpriteVertex> out;
    buildImage(s, r, out);
    return out;
  }
  std::unique_ptr<TextureAtlas> atlas_;
  const Sprite* frame = nullptr;
};

TEST_F(ImageGeometry, SimpleCoversTheRectWithTheWholeSprite) {
  const auto v = build({.sprite = frame}, Rect{{10, 20}, {110, 70}});
  ASSERT_EQ(v.size(), 6u);
  EXPECT_FLOAT_EQ(signedArea(v), 100 * 50);
  EXPECT_EQ(v[0].position, Vec2(10, 20));
  EXPECT_EQ(v[0].uv, frame->uvAt({0, 0}));
  EXPECT_EQ(v[2].uv, frame->uvAt({1, 1}));
}

TEST_F(ImageGeometry, SlicedKeepsCornersAndShrinksBordersThatDoNotFit) {
  const auto v = build({.sprite = frame, .type = ImageType::Sliced}, Rect{{0, 0}, {200, 100}});
  // Three columns by three rows make nine quads of six vertices. They run row by row from the
  // bottom left, so quad 0 is the bottom-left corner and quad 8 the top-right one.
  ASSERT_EQ(v.size(), 9u * 6u);
  EXPECT_FLOAT_EQ(signedArea(v), 200 * 100);
  // The bottom-left quad is the left and bottom border, at the sprite's own pixels.
  EXPECT_EQ(v[2].position, Vec2(10, 8));
  EXPECT_EQ(v[2].uv, frame->uvAt({10.f / 40, 8.f / 40}));
  // The top-right corner quad ends at the rect's corner with the sprite's corner.
  EXPECT_EQ(v[8 * 6 + 2].position, Vec2(200, 100));
  // The inner corner of that quad lies one border in from the rect's edges: 200 - 10 = 190 and 100
  // - 12 = 88.
  EXPECT_EQ(v[8 * 6].position, Vec2(190, 88));
  // Narrower than both side borders: they share the width in proportion, no centre column.
  const auto narrow = build({.sprite = frame, .type = ImageType::Sliced}, Rect{{0, 0}, {10, 100}});
  EXPECT_FLOAT_EQ(signedArea(narrow), 10 * 100);
  // The side borders want 10 + 10 = 20 units but only 10 exist, so each is scaled by 10 / 20 and
  // becomes 5 wide.
  EXPECT_EQ(narrow[2].position.x, 5.f);
  const auto hollow =
      build({.sprite = frame, .type = ImageType::Sliced, .fillCenter = false}, Rect{{0, 0}, {200, 100}});
  // The centre left out measures 200 - 10 - 10 = 180 by 100 - 8 - 12 = 80, which leaves an area of
  // 5600 for the frame.
  EXPECT_FLOAT_EQ(signedArea(hollow), 200 * 100 - 180 * 80);
  const auto scaled =
      build({.sprite = frame, .type = ImageType::Sliced, .borderScale = 2}, Rect{{0, 0}, {200, 100}});
  // borderScale multiplies the drawn border, not the part of the sprite it shows: 10 and 8 become
  // 20 and 16.
  EXPECT_EQ(scaled[2].position, Vec2(20, 16));
}

TEST_F(ImageGeometry, LinearFillsCutTheRectAndTheSpriteAlike) {
  const Rect r{{0, 0}, {200, 100}};
  struct Case {
    FillMethod method;
    int origin;
    Rect kept;
  };
  // A quarter of 200 x 100 is 50 units across or 25 up. Origin 0 keeps the left or bottom end, and
  // origin 1 the right or top end, so the horizontal strip then starts at 200 - 50 = 150.
  for (const Case& c : {Case{FillMethod::Horizontal, 0, {{0, 0}, {50, 100}}},
                        Case{FillMethod::Horizontal, 1, {{150, 0}, {200, 100}}},
                        Case{FillMethod::Vertical, 0, {{0, 0}, {200, 25}}},
                        Case{FillMethod::Vertical, 1, {{0, 75}, {200, 100}}}}) {
    const auto v = build({.sprite = frame,
                          .type = ImageType::Filled,
                          .fillMethod = c.method,
                          .fillOrigin = c.origin,
                          .fillAmount = 0.25f},
                         r);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].position, c.kept.min);
    EXPECT_EQ(v[2].position, c.kept.max);
    // The rect starts at zero, so dividing by its size gives the fraction directly. For the strip
    // starting at 150 it is 0.75, and the sprite is read from three quarters across.
    EXPECT_EQ(v[0].uv, frame->uvAt(c.kept.min / r.size())) << "the picture is cut, not squeezed";
  }
  EXPECT_TRUE(build({.sprite = frame, .type = ImageType::Filled, .fillAmount = 0.f}, r).empty());
}

TEST_F(ImageGeometry, RadialFillSweepsItsShareOfATurnFromItsOrigin) {
  const Rect r{{0, 0}, {200, 100}};
  const Vec2 centre = r.center();
  // Where the sweep starts (bottom, right, top, left) on the unit square around the centre.
  const float startAngle[4] = {-90.f, 0.f, 90.f, 180.f};
  for (bool clockwise : {true, false})
    for (int origin = 0; origin < 4; ++origin)
      for (float amount : {0.1f, 0.25f, 0.5f, 0.75f, 0.8f, 1.f}) {
        SCOPED_TRACE(testing::Message()
                     << "origin " << origin << ", amount " << amount << ", clockwise " << clockwise);
        const auto v = build({.sprite = frame,
                              .type = ImageType::Filled,
                              .fillMethod = FillMethod::Radial360,
                              .fillOrigin = origin,
                              .fillAmount = amount,
                              .fillClockwise = clockwise},
                             r);
        const float area = signedArea(v);
        // Sweeping clockwise visits the rim in the opposite order, so the builder has to swap
        // vertices to keep the area positive.
        EXPECT_GT(area, 0.f) << "one winding whichever way it sweeps";
        // Quarter turns cover quarters of the rect; in between the share follows the angle.
        const bool quarters = amount == 0.25f || amount == 0.5f || amount == 0.75f || amount == 1.f;
        // Each origin is the middle of a side, so a quarter turn ends at the middle of the next
        // side and covers exactly one quadrant, 5000 of 20000. Other angles cut the rect unevenly,
        // so their area is not compared.
        if (quarters) {
          EXPECT_NEAR(area, amount * 20000, 1.f);
        }
        // A full turn ends where it began and leaves no open edge to measure.
        if (amount == 1.f) continue;
        // The last edge of the fan points where the sweep ends.
        const Vec2 end = (clockwise ? v[v.size() - 2] : v.back()).position - centre;
        const float endAngle = startAngle[origin] + (clockwise ? -360.f : 360.f) * amount;
        // Angles are measured on the rect stretched to a square, so the half size is divided out
        // first. The point (200, 50) becomes (1, 0), which is 0 degrees.
        const Vec2 d = end / (r.size() * 0.5f);
        // Taking the remainder makes equal directions compare equal: from the bottom, a clockwise
        // quarter ends at -180 while atan2 may report 180, and the difference of 360 becomes 0.
        EXPECT_NEAR(std::remainder(glm::degrees(std::atan2(d.y, d.x)) - endAngle, 360.f), 0.f, 0.05f);
      }
  // A quarter from the top, clockwise, is the top-right quarter of the rect.
  const auto q = build({.sprite = frame,
                        .type = ImageType::Filled,
                        .fillMethod = FillMethod::Radial360,
                        .fillOrigin = 2,
                        .fillAmount = 0.25f},
                       r);
  // The shape leaves fillClockwise unset, so this also pins clockwise as the default. The fan's
  // centre (100, 50) lies right on both limits, hence the small tolerance.
  for (const SpriteVertex& p : q) {
    EXPECT_GE(p.position.x, 100.f - 1e-3f);
    EXPECT_GE(p.position.y, 50.f - 1e-3f);
  }
  EXPECT_TRUE(build({.sprite = frame,
                     .type = ImageType::Filled,
                     .fillMethod = FillMethod::Radial360,
                     .fillAmount = 0.f},
                    r)
                  .empty());
}

TEST(OverlayPass, BatchesByAtlasPageFontAndClip) {
  // Two separate atlases, so that switching sprites later also switches the page and has to start
  // a new batch.
  auto a = TextureAtlas::pack({{"A", Image(4, 4, 0xFFFFFFFFu), {}}}, nullptr);
  auto b = TextureAtlas::pack({{"B", Image(4, 4, 0xFFFFFFFFu), {}}}, nullptr);
  std::string error;
  auto font = Font::loadFile(test::platformFonts() / "Fonts/DejaVuSans.ttf", &error);
  ASSERT_TRUE(font) << error;
  const TextLayout label = layoutText(*font, "Ok", {100, 50}, TextStyle{.size = 30});
  OverlayPass pass;
  SpriteDraw d;
  d.rect = Rect{{0, 0}, {10, 10}};
  d.shape.sprite = a->find("A");
  pass.drawSprite(d);
  pass.drawText(*font, label, Transform2D(1.f), Color(1));
  pass.drawRect(Rect{{0, 0}, {5, 5}}, Transform2D(1.f), Color(1, 0, 0, 0.5f));
  pass.drawSprite(d);
  // The plain rectangle between the sprites does not split the batch either, and draw order is
  // kept inside it.
  EXPECT_EQ(pass.batches().size(), 1u) << "one atlas page and one font share a draw call";
  d.shape.sprite = b->find("B");
  pass.drawSprite(d);
  EXPECT_EQ(pass.batches().size(), 2u);
  pass.pushClipRect(Rect{{0, 0}, {50, 50}});
  pass.pushClipRect(Rect{{20, 20}, {80, 80}});
  pass.drawSprite(d);
  pass.popClipRect();
  pass.popClipRect();
  ASSERT_EQ(pass.batches().size(), 3u);
  EXPECT_TRUE(pass.batches()[2].clipped);
  // Nested clips intersect: the larger minimum (20, 20) and the smaller maximum (50, 50) win.
  EXPECT_EQ(pass.batches()[2].clip, (Rect{{20, 20}, {50, 50}}));
  std::size_t total = 0;
  for (const auto& batch : pass.batches())
    total += batch.vertexCount;
  // Batches have to account for every vertex, or some would never be drawn.
  EXPECT_EQ(total, pass.vertices().size());
  // Colours go out premultiplied; the translucent red rectangle is the third draw (after 6 + 12 vertices).
  const auto& red = pass.vertices()[18].color;
  EXPECT_EQ(red[0], 128);
  EXPECT_EQ(red[3], 128);
  EXPECT_EQ(pass.vertices()[18].mode, OverlayPass::Mode::Color);
  pass.clear();
  EXPECT_TRUE(pass.batches().empty());
}

TEST(OverlayPass, OneColouredCellsOfASlicedSpriteGoOutAsPlainColourFirst) {
  auto builtin = TextureAtlas::pack(builtinSpriteImages(), nullptr);
  const Sprite* panel = builtin->find("Builtin/Panel");
  ASSERT_NE(panel, nullptr);
  // The rounded corners need the picture; the straight edges and the middle are solid white.
  EXPECT_EQ(panel->flatCells, (1u << 1) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 7));
  EXPECT_EQ(panel->cellColors[4], (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
  auto pictures = TextureAtlas::pack({{"Busy", tagged(40, 40, 9), Vec4(10)}}, nullptr);
  EXPECT_EQ(pictures->find("Busy")->flatCells, 0u) << "every cell holds a picture";

  OverlayPass pass;
  SpriteDraw d;
  d.shape = {.sprite = panel, .type = ImageType::Sliced};
  d.rect = Rect{{0, 0}, {300, 100}};
  d.color = {1.f, 0.5f, 0.f, 0.8f};
  pass.drawSprite(d);
  const auto& v = pass.vertices();
  ASSERT_EQ(v.size(), 9u * 6u);
  ASSERT_EQ(pass.batches().size(), 1u);
  for (std::size_t i = 0; i < v.size(); ++i) {
    SCOPED_TRACE(i);
    // The five flat cells come first as 30 coloured vertices, followed by the four textured
    // corners. Cells do not overlap, so this reordering cannot change the image.
    if (i < 5 * 6) {
      EXPECT_EQ(v[i].mode, OverlayPass::Mode::Color);
      // With 0.8 opacity, red is 1 * 0.8 * 255 = 204 and green 0.5 * 0.8 * 255 = 102; alpha is
      // 204.
      EXPECT_EQ(v[i].color, (std::array<std::uint8_t, 4>{204, 102, 0, 204})) << "tint times white, premultiplied";
    } else {
      EXPECT_EQ(v[i].mode, OverlayPass::Mode::Sprite);
    }
  }
  // Copied because signedArea takes SpriteVertex, while the pass keeps its own vertex type with
  // colour and mode.
  std::vector<SpriteVertex> drawn;
  for (const auto& x : v)
    drawn.push_back({x.position, x.uv});
  EXPECT_FLOAT_EQ(signedArea(drawn), 300 * 100) << "the same rectangle, every cell once";
}

TEST(OverlayPass, AWholePictureLeavesOutItsSeeThroughPartsAndDrawsItsPlainOnesAsColour) {
  auto builtin = TextureAtlas::pack(builtinSpriteImages(), nullptr);
  const Sprite* ring = builtin->find("Builtin/Ring");
  const Sprite* circle = builtin->find("Builtin/Circle");
  ASSERT_EQ(ring->gridParts.size(), std::size_t(Sprite::kGrid * Sprite::kGrid));
  auto count = [](const Sprite& s, Sprite::Part p) { return std::count(s.gridParts.begin(), s.gridParts.end(), p); };
  EXPECT_GT(count(*ring, Sprite::Part::Clear), 8) << "the hole and the corners";
  EXPECT_EQ(count(*ring, Sprite::Part::Plain), 0) << "a thin ring is edge everywhere";
  EXPECT_GT(count(*circle, Sprite::Part::Plain), 8) << "the middle of a disc";
  EXPECT_TRUE(builtin->find("Builtin/White")->gridParts.empty()) << "too small to be worth parts";

  OverlayPass pass;
  SpriteDraw d;
  d.shape.sprite = circle;
  d.rect = Rect{{10, 10}, {110, 110}};
  d.color = {1.f, 1.f, 1.f, 0.5f};
  pass.drawSprite(d);
  const auto& v = pass.vertices();
  const std::size_t clear = std::size_t(count(*circle, Sprite::Part::Clear));
  const std::size_t plain = std::size_t(count(*circle, Sprite::Part::Plain));
  // Of the 8 x 8 parts, clear ones emit nothing and each of the others is one quad of six
  // vertices.
  ASSERT_EQ(v.size(), (64 - clear) * 6);
  for (std::size_t i = 0; i < v.size(); ++i) {
    EXPECT_EQ(v[i].mode, i < plain * 6 ? OverlayPass::Mode::Color : OverlayPass::Mode::Sprite) << i;
    if (i < plain * 6) {
      EXPECT_EQ(v[i].color, (std::array<std::uint8_t, 4>{128, 128, 128, 128})) << i;
    }
  }
  // The parts map the rectangle onto the picture as the whole quad would.
  for (const auto& x : v) {
    // Recovers how far across the rectangle a vertex lies: (35, 60) gives (0.25, 0.5). Comparing
    // its UV with the sprite at that fraction catches parts that are shifted or stretched.
    const Vec2 f = (x.position - d.rect.min) / d.rect.size();
    EXPECT_NEAR(x.uv.x, circle->uvAt(f).x, 1e-6f);
    EXPECT_NEAR(x.uv.y, circle->uvAt(f).y, 1e-6f);
  }
}

}  // namespace
