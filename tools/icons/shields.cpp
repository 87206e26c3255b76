// Shields, seen from the front: a round plank shield and four heater shields of rising worth.

#include <cmath>
#include <numbers>

#include "tools/icons/painters.h"

namespace icons {

namespace {

constexpr P kCentre{64.f, 62.f};

/// The heater outline: flat shoulders, straight sides, a curved point at the bottom.
Poly heater() {
  const Poly right = join(join(join(Poly{{64, 15}}, curve({64, 15}, {86, 15}, {106, 20})), Poly{{106, 56}}),
                          curve({106, 56}, {104, 96}, {64, 116}));
  const Poly left = mirrored(right, 64.f);
  return join(right, Poly(left.begin() + 1, left.end() - 1));
}

/// The right half of `poly` (x >= 64), closed along the middle, for a shaded facet.
std::vector<Poly> rightHalf() {
  return {{{64, 0}, {128, 0}, {128, 128}, {64, 128}}};
}

void rivets(Canvas& c, const Poly& at, float r, const Tones& t) {
  for (const P& p : at) {
    c.disc(p, r, t.dark);
    c.disc({p.x - r * 0.3f, p.y - r * 0.3f}, r * 0.55f, t.light);
  }
}

/// A heater shield with a rim of `rim` and a face of `face`, the right half in shadow.
void heaterShield(Canvas& c, const Tones& rim, const Tones& face) {
  const Poly outer = heater();
  c.fill(outer, rim.base);
  c.setClip(rightHalf());
  c.fill(outer, rim.dark);
  c.clearClip();
  const Poly inner = scaled(outer, kCentre, 0.82f);
  c.fill(inner, face.base);
  c.setClip(rightHalf());
  c.fill(inner, face.dark);
  c.clearClip();
  c.setClip({inner});
  c.fill({{20, 10}, {58, 10}, {20, 48}}, mix(face.light, face.base, 0.3f));  // a glint on the top left
  c.clearClip();
}

}  // namespace

void paintWoodenShield(Canvas& c) {
  const Tones wood = tones(0xc98a4b, 0x9c6232, 0xe6b272);
  const Tones iron = tones(0x9aa6b4, 0x6b7686, 0xd5dde6);
  c.disc({64, 64}, 48, iron.base);
  c.setClip(rightHalf());
  c.disc({64, 64}, 48, iron.dark);
  c.clearClip();
  const Poly face = circle({64, 64}, 40);
  c.setClip({face});
  for (int i = 0; i < 5; ++i) {
    const float x0 = 24.f + 16.f * float(i);
    c.fill({{x0, 20}, {x0 + 16, 20}, {x0 + 16, 108}, {x0, 108}},
           i % 2 ? wood.base : mix(wood.base, wood.light, 0.45f));
    if (i > 0) c.line({x0, 20}, {x0, 108}, 2.2f, wood.dark);
  }
  c.fill({{64, 0}, {128, 0}, {128, 128}, {64, 128}}, mix(wood.dark, Rgba{0, 0, 0, 0}, 0.7f));
  c.clearClip();
  for (int i = 0; i < 8; ++i) {
    const float a = float(i) * std::numbers::pi_v<float> / 4.f + 0.39f;
    rivets(c, {{64 + 44 * std::cos(a), 64 + 44 * std::sin(a)}}, 2.6f, iron);
  }
  c.disc({64, 64}, 13, iron.dark);
  c.disc({64, 64}, 11, iron.base);
  c.disc({60, 60}, 5, iron.light);
  c.outline(kOutlineWidth, kOutline);
}

void paintSteelShield(Canvas& c) {
  const Tones steel = tones(0xc4cfdb, 0x8996a8, 0xf4f8fc);
  heaterShield(c, tones(0x8996a8, 0x66738a, 0xc4cfdb), steel);
  c.fill({{59, 26}, {69, 26}, {69, 104}, {59, 104}}, tones(0x8996a8, 0x66738a, 0).base);
  c.fill({{28, 52}, {100, 52}, {100, 62}, {28, 62}}, tones(0x8996a8, 0x66738a, 0).base);
  rivets(c, {{34, 30}, {94, 30}, {64, 57}, {46, 84}, {82, 84}}, 3.f, tones(0x8996a8, 0x5a667a, 0xffffff));
  c.outline(kOutlineWidth, kOutline);
}

void paintGoldenShield(Canvas& c) {
  const Tones gold = tones(0xf7c948, 0xd99a22, 0xfff0a8);
  heaterShield(c, tones(0xd99a22, 0xb07410, 0xf7c948), gold);
  // A wheat-ear emblem: the farm's crest.
  const Tones wheat = tones(0xfff3c4, 0xe8c46a, 0xffffff);
  c.line({64, 98}, {64, 38}, 4.f, wheat.dark);
  for (int i = 0; i < 4; ++i) {
    const float y = 44.f + 12.f * float(i);
    c.fill(ellipse({55, y}, 9, 4.5f, -0.6f), wheat.base);
    c.fill(ellipse({73, y}, 9, 4.5f, 0.6f), wheat.dark);
  }
  c.fill(ellipse({64, 34}, 4.5f, 9), wheat.base);
  c.sparkle({36, 34}, 8, hex(0xffffff));
  c.outline(kOutlineWidth, kOutline);
}

void paintCrystalShield(Canvas& c) {
  const Poly outer = heater();
  c.fill(outer, hex(0x2f9fc9));
  // Low-poly facets fanning out from a point above the middle.
  const P hub{64, 56};
  const Rgba shades[] = {hex(0x8cecf7), hex(0x5fd7ee), hex(0xc9fbff),
                         hex(0x47c1e0), hex(0x7fe3f4), hex(0x38aed6)};
  const Poly inner = scaled(outer, kCentre, 0.86f);
  const std::size_t step = inner.size() / 12;
  for (std::size_t k = 0; k < 12; ++k) {
    const P a = inner[k * step], b = inner[((k + 1) * step) % inner.size()];
    Poly tri{hub, a};
    for (std::size_t i = k * step + 1; i < (k + 1) * step && i < inner.size(); ++i)
      tri.push_back(inner[i]);
    tri.push_back(b);
    c.fill(tri, shades[k % 6]);
  }
  c.disc(hub, 7, hex(0xffffff, 0.9f));
  c.sparkle({40, 36}, 9, hex(0xffffff));
  c.sparkle({88, 88}, 6, hex(0xffffff, 0.9f));
  c.outline(kOutlineWidth, kOutline);
}

void paintDragonShield(Canvas& c) {
  // Horns over the shoulders first, so the shield covers their roots.
  const Tones horn = tones(0xf3e2c0, 0xcdb38a, 0xffffff);
  c.fill({{30, 30}, {14, 4}, {42, 22}}, horn.base);
  c.fill({{98, 30}, {114, 4}, {86, 22}}, horn.dark);
  const Tones scale = tones(0xd9483b, 0xa12d2d, 0xf2775a);
  heaterShield(c, tones(0xf2b233, 0xc98316, 0xffe08a), scale);
  const Poly inner = scaled(heater(), kCentre, 0.82f);
  c.setClip({inner});
  for (int row = 0; row < 7; ++row)
    for (int col = -1; col < 7; ++col) {
      const float x = 22.f + 14.f * float(col) + (row % 2 ? 7.f : 0.f), y = 22.f + 12.f * float(row);
      c.fill(join(arc({x, y}, 7.5f, 0.f, std::numbers::pi_v<float>, 12), Poly{}),
             x < 64 ? scale.light : scale.base);
      c.stroke(arc({x, y}, 7.5f, 0.2f, std::numbers::pi_v<float> - 0.2f, 12), 1.6f, scale.dark);
    }
  c.clearClip();
  // A golden eye of the dragon in the middle.
  c.fill(ellipse({64, 60}, 13, 9), hex(0xf7c948));
  c.fill(ellipse({64, 60}, 3.5f, 8), hex(0x2b2135));
  c.outline(kOutlineWidth, kOutline);
}

}  // namespace icons
