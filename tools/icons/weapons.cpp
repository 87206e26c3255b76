// Weapons: farm tools turned arms. Long weapons lie on the diagonal, point to the top right.

#include <cmath>
#include <numbers>

#include "tools/icons/painters.h"

namespace icons {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

const Tones kWood = tones(0xc07f45, 0x8f5a2c, 0xe3a866);
const Tones kSteel = tones(0xd0d9e3, 0x8e9bad, 0xffffff);
const Tones kIron = tones(0x8c9ab2, 0x5e6b84, 0xc5d0e0);
const Tones kGold = tones(0xf7c948, 0xc98d1c, 0xfff0a8);

/// Long weapons are drawn upright around the middle and turned onto the diagonal.
void diagonal(Canvas& c) {
  // A positive angle turns clockwise here, as y grows downwards: a tip drawn at (64, 6) ends up
  // near (105, 23). Painters call this before drawing, then use upright coordinates with x = 64 as
  // the axis.
  c.setTransform({64, 64}, kPi / 4);
}

/// A curved blade along the arc around `c` of radius `r` from angle `a0` to `a1`, `w0` wide at the
/// start and `w1` at the end. `notch` > 0 breaks the end off in a jagged line.
Poly taperedArc(P c, float r, float a0, float a1, float w0, float w1, float notch = 0.f) {
  // Must match the 28 that cuttingEdge divides by, or the bright line drifts off the blade.
  constexpr int kSteps = 28;
  Poly outer, inner;
  for (int i = 0; i <= kSteps; ++i) {
    const float t = float(i) / kSteps, a = a0 + (a1 - a0) * t;
    // The power above 1 holds the width near the start and thins it late: from 18 to 2, the
    // halfway width is about 11.9 instead of 10.
    const float w = w0 + (w1 - w0) * std::pow(t, 1.4f);
    outer.push_back({c.x + (r + w / 2) * std::cos(a), c.y + (r + w / 2) * std::sin(a)});
    inner.push_back({c.x + (r - w / 2) * std::cos(a), c.y + (r - w / 2) * std::sin(a)});
  }
  Poly out = outer;
  if (notch > 0.f) {
    // Both angles step back from the end by a share of the sweep, so they work for either
    // direction. From 0.8 to -2.0 with notch 0.12, `a` is about -1.66 and `back` about -1.90,
    // which makes one deep and one shallow bite between the outer and inner edge.
    const float a = a1 - (a1 - a0) * notch, back = a1 - (a1 - a0) * notch * 0.3f;
    out.push_back({c.x + (r + w1 * 0.15f) * std::cos(a), c.y + (r + w1 * 0.15f) * std::sin(a)});
    out.push_back({c.x + (r - w1 * 0.1f) * std::cos(back), c.y + (r - w1 * 0.1f) * std::sin(back)});
  }
  // The inner edge is added backwards so the outline runs out along one side and home along the
  // other; in forward order it would cross itself.
  for (auto it = inner.rbegin(); it != inner.rend(); ++it)
    out.push_back(*it);
  return out;
}

/// The inner (cutting) edge of taperedArc's blade, for its bright edge line.
Poly cuttingEdge(P c, float r, float a0, float a1, float w0, float w1) {
  Poly out;
  // Stopping at 24 of 28 keeps the stroke off the thin tip. Painters draw it with no clip set, and
  // a 2.4 wide line would spill over a blade only 2 wide.
  for (int i = 2; i <= 24; ++i) {
    const float t = float(i) / 28.f, a = a0 + (a1 - a0) * t;
    const float w = w0 + (w1 - w0) * std::pow(t, 1.4f);
    out.push_back({c.x + (r - w / 2 + 1.8f) * std::cos(a), c.y + (r - w / 2 + 1.8f) * std::sin(a)});
  }
  return out;
}

/// A straight handle from `a` to `b`, `w` wide, with a lit side and grip wraps.
void handle(Canvas& c, P a, P b, float w, const Tones& t, int wraps = 0) {
  c.line(a, b, w, t.base);
  // `a` and `b` must differ, because `len` is a divisor below.
  const float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  // This is the unit normal scaled to 0.22 of the width. For a handle running straight up it
  // points right, so the lit strip covers 0.07 to 0.37 of the width from the axis and stays inside
  // the edge at 0.5.
  const float nx = -dy / len * w * 0.22f, ny = dx / len * w * 0.22f;
  c.line({a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, w * 0.3f, t.light);
  for (int i = 0; i < wraps; ++i) {
    // Wraps are counted from `a`, so pass the grip end first. They sit at 12%, 22%, 32% and so on;
    // a tenth would land at 102%, past `b`.
    const float s = 0.12f + 0.1f * float(i);
    const P m{a.x + dx * s, a.y + dy * s};
    c.fill(band({m.x - dx / len * 1.5f, m.y - dy / len * 1.5f},
                {m.x + dx / len * 1.5f, m.y + dy / len * 1.5f}, w + 1.f),
           t.dark);
  }
}

// The coordinates are fixed in the upright frame, so call diagonal() first. Only the thickness
// varies; the points always reach y = 6.
void tines(Canvas& c, const Tones& t, float width) {
  c.stroke({{40, 24}, {40, 40}, {48, 50}, {80, 50}, {88, 40}, {88, 24}}, width, t.base);
  c.line({64, 50}, {64, 22}, width, t.base);
  for (float x : {40.f, 64.f, 88.f}) {
    c.fill({{x - width / 2, 24}, {x + width / 2, 24}, {x, 6}}, t.base);
    c.fill({{x - width / 2, 24}, {x, 24}, {x, 6}}, t.light);
  }
  c.line({88 + width * 0.15f, 26}, {88 + width * 0.15f, 40}, width * 0.3f, t.dark);
}

}  // namespace

void paintSickle(Canvas& c) {
  c.setTransform({64, 64}, -0.15f);
  handle(c, {82, 118}, {82, 84}, 14, kWood, 3);
  c.fill(roundedRect({73, 76}, {91, 88}, 3), kIron.base);
  const P centre{54, 54};
  // The negative sweep carries the blade from the collar, near (78, 78), over the top and down the
  // left side to about (22, 66).
  const Poly blade = taperedArc(centre, 34, 0.8f, -3.5f, 18, 2);
  c.fill(blade, kSteel.base);
  c.setClip({blade});
  // Shades the back of the blade. At the start the blade spans radii 25 to 43 and this band 35 to
  // 47, so the clip leaves 35 to 43. At the tip the band lies wholly outside the blade, so the
  // shade fades out.
  c.fill(taperedArc(centre, 41, 0.8f, -3.5f, 12, 6), kSteel.dark);
  c.clearClip();
  c.stroke(cuttingEdge(centre, 34, 0.8f, -3.5f, 18, 2), 2.4f, kSteel.light);
  c.outline(kOutlineWidth, kOutline);
}

void paintBrokenSickle(Canvas& c) {
  const Tones rust = tones(0xb9774a, 0x8a4f2e, 0xe0a47a);
  const Tones oldWood = tones(0x9c7450, 0x6e4e33, 0xbf9670);
  c.setTransform({64, 64}, -0.15f);
  handle(c, {82, 118}, {82, 84}, 14, oldWood, 2);
  c.line({80, 114}, {84, 100}, 1.8f, oldWood.dark);  // a crack in the grip
  c.fill(roundedRect({73, 76}, {91, 88}, 3), rust.dark);
  const P centre{54, 54};
  // Same start and radius as the whole sickle, but the sweep stops at -2.0 while the blade is
  // still 13 wide, so it looks snapped instead of tapered.
  const Poly blade = taperedArc(centre, 34, 0.8f, -2.0f, 18, 13, 0.12f);
  c.fill(blade, rust.base);
  // The clip stays on for the two rust spots as well, cutting off whatever falls outside the
  // blade.
  c.setClip({blade});
  c.fill(taperedArc(centre, 41, 0.8f, -2.0f, 12, 10), rust.dark);
  c.disc({74, 44}, 3.5f, rust.dark);
  c.disc({52, 28}, 2.6f, rust.light);
  c.clearClip();
  // Chips of the lost tip lie beside it.
  c.fill({{24, 46}, {36, 42}, {31, 56}}, rust.base);
  c.fill({{20, 64}, {29, 61}, {25, 71}}, rust.dark);
  c.outline(kOutlineWidth, kOutline);
}

void paintScythe(Canvas& c) {
  c.setTransform({64, 64}, 0.1f);
  const Tones shaft = tones(0xb07440, 0x7e4f27, 0xd69a60);
  handle(c, {44, 120}, {76, 12}, 8, shaft);
  c.line({58, 70}, {72, 76}, 7, shaft.dark);  // the grip peg
  c.fill(roundedRect({68, 10}, {84, 22}, 3), kIron.base);
  const P centre{60, 66};
  // The start angle puts the blade's root near (75, 16), on the iron collar. Moving the handle's
  // top means moving the collar and this arc too.
  const Poly blade = taperedArc(centre, 52, -1.27f, -2.95f, 17, 1);
  c.fill(blade, kSteel.base);
  c.setClip({blade});
  c.fill(taperedArc(centre, 58, -1.27f, -2.95f, 10, 4), kSteel.dark);
  c.clearClip();
  c.stroke(cuttingEdge(centre, 52, -1.27f, -2.95f, 17, 1), 2.f, kSteel.light);
  c.outline(kOutlineWidth, kOutline);
}

void paintPitchfork(Canvas& c) {
  diagonal(c);
  handle(c, {64, 124}, {64, 56}, 9, kWood, 2);
  // Covers the joint between the handle's end at y = 56 and the crossbar at y = 50.
  c.fill(roundedRect({58, 50}, {70, 62}, 3), kIron.base);
  tines(c, kSteel, 7);
  c.outline(kOutlineWidth, kOutline);
}

void paintReinforcedPitchfork(Canvas& c) {
  diagonal(c);
  const Tones shaft = tones(0x7b5a44, 0x563d2c, 0xa07a5e);
  handle(c, {64, 124}, {64, 56}, 10, shaft);
  for (float y : {80.f, 104.f})
    c.fill(roundedRect({57, y - 3}, {71, y + 3}, 2), kGold.base);
  c.disc({64, 124}, 6.5f, kGold.dark);
  tines(c, kIron, 8.5f);
  c.fill({{46, 48}, {82, 48}, {64, 66}}, kIron.dark);
  // Repaints the left half of the dark plate, leaving the right half in shade.
  c.fill({{46, 48}, {64, 48}, {64, 66}}, kIron.base);
  c.disc({64, 53}, 3, kGold.base);
  c.outline(kOutlineWidth, kOutline);
}

void paintCrystalSpear(Canvas& c) {
  diagonal(c);
  const Tones shaft = tones(0x5f7fa8, 0x3f5a80, 0x8fb0d6);
  handle(c, {64, 124}, {64, 52}, 9, shaft, 3);
  c.fill(roundedRect({50, 48}, {78, 56}, 3), kSteel.dark);
  // The four facets share `mid`, so moving one point reshapes the gem without opening gaps.
  const P tip{64, 2}, left{44, 30}, right{84, 30}, base{64, 52}, mid{64, 30};
  c.fill({tip, mid, left}, hex(0xc9fbff));
  c.fill({tip, right, mid}, hex(0x6fdcef));
  c.fill({left, mid, base}, hex(0x4fc3e4));
  c.fill({mid, right, base}, hex(0x2f9fc9));
  c.outline(kOutlineWidth, kOutline);
  c.sparkle({50, 16}, 6, hex(0xffffff));
}

void paintEnchantedSpear(Canvas& c) {
  diagonal(c);
  const Tones shaft = tones(0x6a4a9c, 0x4a3272, 0x9a7ccc);
  handle(c, {64, 124}, {64, 46}, 8, shaft);
  for (float y : {70.f, 112.f})
    c.fill(roundedRect({58, y - 3}, {70, y + 3}, 2), kGold.base);
  // With y downwards these angles trace the lower half of the circle, so the horns point towards
  // the tip. The gem is painted afterwards and covers the middle of the arc.
  c.stroke(arc({64, 36}, 15, 0.35f, kPi - 0.35f, 16), 5.f, kGold.base);  // the crescent guard
  const P tip{64, 0}, left{51, 26}, right{77, 26}, base{64, 50}, mid{64, 26};
  c.fill({tip, mid, left}, hex(0xf0d8ff));
  c.fill({tip, right, mid}, hex(0xc08cff));
  c.fill({left, mid, base}, hex(0xa66cf2));
  c.fill({mid, right, base}, hex(0x7a42d6));
  c.outline(kOutlineWidth, kOutline);
  // The sparkles below are placed in plain canvas coordinates, around the turned tip near (109,
  // 19).
  c.resetTransform();
  c.sparkle({100, 52}, 7, hex(0xf4e3ff));
  c.sparkle({76, 18}, 5, hex(0xffffff));
  c.sparkle({108, 26}, 4, hex(0xe0c2ff));
}

void paintPhantomGun(Canvas& c) {
  c.setTransform({64, 64}, -0.32f, {2, 4});
  const Tones body = tones(0x5a469a, 0x3a2b6c, 0x8470c8);
  const Tones glow = tones(0x63ecd0, 0x2fb39c, 0xd8fff6);
  // A ghostly trail streaming from the back of the gun.
  c.fill(join(join(Poly{{26, 44}}, curve({26, 44}, {10, 40}, {4, 50})), curve({4, 50}, {12, 56}, {6, 66})),
         glow.dark);
  // Fills the trail up to x = 26. The body, painted later from x = 22, hides the seam.
  c.fill(join(Poly{{26, 44}, {4, 50}, {6, 66}}, Poly{{26, 66}}), glow.dark);
  c.fill(roundedRect({44, 42}, {114, 58}, 5), body.base);
  c.fill(roundedRect({44, 42}, {114, 48}, 3), body.light);
  // Painted over the barrel's left end, so the two read as one piece.
  c.fill(roundedRect({22, 36}, {78, 70}, 8), body.base);
  c.fill(roundedRect({22, 36}, {78, 46}, 5), body.light);
  c.fill({{30, 62}, {58, 62}, {50, 108}, {22, 104}}, body.dark);
  c.fill({{30, 62}, {42, 62}, {34, 106}, {22, 104}}, body.base);
  c.stroke(arc({62, 72}, 10, 0.1f, kPi * 0.95f, 14), 4.f, body.dark);
  c.line({58, 68}, {62, 78}, 3.5f, glow.dark);  // trigger
  // Slots 10 wide with gaps of 6. The second crosses the body's right edge at x = 78, so they must
  // follow both body and barrel.
  for (float x : {54.f, 70.f, 86.f})
    c.fill(roundedRect({x, 50}, {x + 10, 54}, 2), glow.base);
  c.disc({40, 54}, 7, glow.base);
  c.disc({38, 52}, 3, glow.light);
  c.outline(kOutlineWidth, kOutline);
  // The muzzle glow is drawn after the outline, so it lies over the dark rim at the barrel's end.
  c.disc({114, 50}, 6, glow.base);
  c.disc({114, 50}, 3, glow.light);
  c.sparkle({118, 34}, 6, glow.light);
}

}  // namespace icons
