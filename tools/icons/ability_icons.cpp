/*
 * Paints round ability badges in code and writes each as a PNG named after its stem. One table
 * pairs stems with paint functions, and its order fixes the index used by the stem list,
 * single-icon drawing and the batch writer. Drawing makes a fresh canvas, runs one painter, adds
 * the outline and reads the image out. Painters lay down the badge first and the glyph over it, so
 * call order is stacking order.
 */
#include "tools/icons/ability_icons.h"

#include <cmath>
#include <numbers>
#include <system_error>
#include <tuple>

#include "tools/icons/painters.h"

namespace icons {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Painters use absolute coordinates on a 128-unit square with y running down, so changing
// kAbilityIconSize alone would move the canvas middle away from this point without scaling the
// glyphs.
constexpr P kMid{64.f, 64.f};

// These colours are computed by calls during static initialisation, so icons must not be drawn
// from another source file's static initialisers, which may run first.
const Rgba kWhite = hex(0xfff8e8);
const Rgba kInk = hex(0x2b2135);

/// The badge: a ring of the dark tone around a disc of the base tone, lit from the top left.
void badge(Canvas& c, const Tones& t) {
  c.disc(kMid, 58.f, t.dark);
  c.disc(kMid, 52.f, t.base);
  c.setClip({ellipse({52.f, 46.f}, 40.f, 30.f, -0.6f)});
  c.disc(kMid, 52.f, mix(t.base, t.light, 0.45f));
  // The clip outlives this call; left set, it would cut the glyph painted next to the highlight's
  // ellipse.
  c.clearClip();
}

/// A plus sign of arm length `r` and thickness `w`.
void plus(Canvas& c, P at, float r, float w, Rgba colour) {
  c.line({at.x - r, at.y}, {at.x + r, at.y}, w, colour);
  c.line({at.x, at.y - r}, {at.x, at.y + r}, w, colour);
}

/// A heart centred on `at` with half-width `r`.
Poly heart(P at, float r) {
  Poly p;
  for (int i = 0; i <= 64; ++i) {
    const float t = 2.f * kPi * float(i) / 64.f;
    const float x = 16.f * std::pow(std::sin(t), 3.f);
    const float y = 13.f * std::cos(t) - 5.f * std::cos(2 * t) - 2.f * std::cos(3 * t) - std::cos(4 * t);
    // The raw x spans -16 to 16, so dividing by 16 gives half-width r; y is subtracted because the
    // canvas runs down. At 64, 66 with r = 34 the notch is at y 55.4 and the tip at 102.1.
    p.push_back({at.x + x * r / 16.f, at.y - y * r / 16.f});
  }
  return p;
}

/// An arrow from `a` to `b` with a head of size `h`.
void arrow(Canvas& c, P a, P b, float w, float h, Rgba colour) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  // The two ends must differ, since a zero length would divide by zero below.
  const float len = std::sqrt(dx * dx + dy * dy);
  const float ux = dx / len, uy = dy / len;
  // The shaft stops at the head's base, because its round end would otherwise stick out past the
  // tip. From 92, 92 to 92, 36 with h = 16 the base is 92, 52 and the head's back corners lie 11.2
  // to each side, at x 80.8 and 103.2.
  const P base{b.x - ux * h, b.y - uy * h};
  c.line(a, base, w, colour);
  c.fill(Poly{b, {base.x - uy * h * 0.7f, base.y + ux * h * 0.7f}, {base.x + uy * h * 0.7f, base.y - ux * h * 0.7f}},
         colour);
}

/// A five-pointed star.
Poly star(P at, float r, float inner, float turn = 0.f) {
  Poly p;
  for (int i = 0; i < 10; ++i) {
    // Subtracting a quarter turn points the first tip straight up when turn is 0; outer and inner
    // points then alternate every 36 degrees.
    const float a = turn - kPi / 2.f + float(i) * kPi / 5.f;
    const float rr = i % 2 == 0 ? r : inner;
    p.push_back({at.x + rr * std::cos(a), at.y + rr * std::sin(a)});
  }
  return p;
}

/// The thrown pitchfork, point up-right, as small glyph.
void fork(Canvas& c, P at, float s, float angle, Rgba shaft, Rgba metal) {
  c.setTransform(at, angle, {at.x - 64.f, at.y - 64.f});
  c.line({64.f, 64.f + 26.f * s}, {64.f, 64.f - 6.f * s}, 5.f * s, shaft);
  c.line({54.f, 64.f - 6.f * s}, {74.f, 64.f - 6.f * s}, 4.f * s, metal);
  for (float x : {-10.f, 0.f, 10.f}) c.line({64.f + x * s, 64.f - 6.f * s}, {64.f + x * s, 64.f - 26.f * s}, 3.5f * s, metal);
  c.resetTransform();
}

const Tones kRed = tones(0xe0504a, 0x9c2f2f, 0xff9a8a);
const Tones kPink = tones(0xe86f9a, 0xa8456a, 0xffb3cc);
const Tones kGreen = tones(0x5fae4a, 0x3a7a2e, 0xa8e08a);
const Tones kBlue = tones(0x4a8fd8, 0x2d5f9c, 0x9ccaff);
const Tones kPurple = tones(0x8a5cc8, 0x5c3a8c, 0xc8a8ff);
const Tones kOrange = tones(0xe8893a, 0xa85a22, 0xffc08a);
const Tones kGold = tones(0xe8b83a, 0xa87f1e, 0xffe08a);
const Tones kTeal = tones(0x3aaea0, 0x237a70, 0x8ae0d4);
const Tones kSteel = tones(0x7f8ea0, 0x55606e, 0xc8d2de);
const Tones kSky = tones(0x38b6e8, 0x1f78a8, 0xa8e4ff);

void paintHeal(Canvas& c) {
  badge(c, kRed);
  c.fill(heart({64, 66}, 34), kWhite);
  plus(c, {64, 62}, 13, 8, kRed.base);
}
void paintHealUp(Canvas& c) {
  badge(c, kPink);
  c.fill(heart({56, 70}, 28), kWhite);
  arrow(c, {92, 92}, {92, 36}, 9, 16, hex(0x7de06a));
}
void paintHealthUp(Canvas& c) {
  badge(c, kGreen);
  c.fill(heart({64, 68}, 34), hex(0xe0504a));
  plus(c, {64, 64}, 12, 8, kWhite);
  c.fill(roundedRect({30, 100}, {98, 108}, 4), kWhite);
}
void paintPiercing(Canvas& c) {
  badge(c, kSteel);
  for (float x : {44.f, 64.f, 84.f}) c.fill(roundedRect({x - 5, 40}, {x + 5, 88}, 3), mix(kSteel.dark, kInk, 0.3f));
  arrow(c, {22, 64}, {108, 64}, 8, 18, kWhite);
}
void paintStun(Canvas& c) {
  badge(c, kGold);
  c.fill(star({64, 64}, 30, 13), kWhite);
  c.fill(star({34, 38}, 12, 5, 0.3f), kWhite);
  c.fill(star({94, 92}, 10, 4, -0.2f), kWhite);
}
void paintClone(Canvas& c) {
  badge(c, kPurple);
  // Each pair holds a figure's x and its blend towards white. The fully white figure comes second,
  // so it covers the tinted one where the bodies overlap.
  for (auto [x, a] : {std::pair{50.f, 0.55f}, std::pair{74.f, 1.f}}) {
    const Rgba col = mix(kPurple.base, kWhite, a);
    c.disc({x, 46}, 12, col);
    c.fill(roundedRect({x - 16, 60}, {x + 16, 96}, 10), col);
  }
}
void paintRicochet(Canvas& c) {
  badge(c, kTeal);
  c.fill(roundedRect({94, 26}, {104, 102}, 3), kTeal.dark);
  c.stroke(Poly{{26, 90}, {92, 62}}, 7, kWhite);
  arrow(c, {92, 62}, {34, 32}, 7, 16, kWhite);
}
void paintTracking(Canvas& c) {
  badge(c, kRed);
  c.stroke(arc(kMid, 32, 0, 2 * kPi, 48), 6, kWhite);
  c.stroke(arc(kMid, 16, 0, 2 * kPi, 32), 6, kWhite);
  c.disc(kMid, 6, kWhite);
  for (int i = 0; i < 4; ++i) {
    const float a = float(i) * kPi / 2.f;
    // The outer ring is 6 wide around radius 32 and so ends at 35; starting the ticks at 34 leaves
    // no gap.
    c.line({64 + 34 * std::cos(a), 64 + 34 * std::sin(a)}, {64 + 46 * std::cos(a), 64 + 46 * std::sin(a)}, 6, kWhite);
  }
}
void paintExplosive(Canvas& c) {
  badge(c, kOrange);
  c.fill(star({64, 66}, 40, 22, 0.1f), hex(0xffe08a));
  c.fill(star({64, 66}, 24, 12, 0.4f), kWhite);
}
void paintPetsPowerUp(Canvas& c) {
  badge(c, kGreen);
  const Rgba paw = kWhite;
  c.fill(ellipse({58, 74}, 20, 16), paw);
  for (auto [x, y] : {std::pair{36.f, 54.f}, std::pair{48.f, 40.f}, std::pair{66.f, 40.f}, std::pair{78.f, 54.f}})
    c.fill(ellipse({x, y}, 7, 9), paw);
  arrow(c, {98, 96}, {98, 44}, 8, 16, hex(0xffe08a));
}
void paintDrain(Canvas& c) {
  badge(c, kPurple);
  c.fill(join(join(Poly{{64, 24}}, curve({64, 24}, {96, 64}, {90, 80})), curve({90, 80}, {64, 112}, {38, 80})), hex(0xd83a4a));
  // The contour above closes with a straight edge from 38, 80 back to the tip at 64, 24; this
  // triangle swells that side out to 32, 64.
  c.fill(Poly{{38, 80}, {32, 64}, {64, 24}}, hex(0xd83a4a));
  c.disc({54, 76}, 6, hex(0xff9a9a));
}
void paintProtection(Canvas& c) {
  badge(c, kBlue);
  const Poly shield = join(join(Poly{{64, 22}, {98, 34}}, curve({98, 34}, {98, 84}, {64, 106})),
                           curve({64, 106}, {30, 84}, {30, 34}));
  c.fill(shield, kWhite);
  c.fill(scaled(shield, {64, 62}, 0.65f), kBlue.light);
}
void paintCheese(Canvas& c) {
  badge(c, kGold);
  const Poly wedge{{24, 84}, {104, 84}, {104, 56}, {44, 40}};
  c.fill(wedge, hex(0xffd75a));
  c.fill(Poly{{24, 84}, {104, 84}, {104, 96}, {24, 96}}, hex(0xe8b02e));
  c.disc({70, 68}, 7, hex(0xd89a22));
  c.disc({90, 74}, 4, hex(0xd89a22));
  c.disc({52, 90}, 4, hex(0xc48a1c));
}
void paintEnmity(Canvas& c) {
  badge(c, kRed);
  for (float y : {44.f, 64.f, 84.f}) c.line({28, y}, {28 + 30 - std::abs(y - 64.f) * 0.6f, y}, 6, kWhite);
  c.fill(Poly{{64, 30}, {100, 64}, {64, 98}, {72, 64}}, kWhite);
}
void paintStamina(Canvas& c) {
  badge(c, kOrange);
  c.fill(Poly{{72, 20}, {40, 70}, {62, 70}, {54, 108}, {90, 54}, {68, 54}}, kWhite);
}
void paintLucky(Canvas& c) {
  badge(c, kGreen);
  for (int i = 0; i < 4; ++i) {
    const float a = float(i) * kPi / 2.f + kPi / 4.f;
    c.fill(heart({64 + 16 * std::cos(a), 62 + 16 * std::sin(a)}, 17), kWhite);
  }
  c.line({64, 64}, {78, 104}, 6, kWhite);
}
void paintThreeWay(Canvas& c) {
  badge(c, kSteel);
  const Rgba shaft = hex(0xc98a4b);
  fork(c, {64, 60}, 1.f, 0.f, shaft, kWhite);
  fork(c, {40, 66}, 0.85f, -0.5f, shaft, kWhite);
  fork(c, {88, 66}, 0.85f, 0.5f, shaft, kWhite);
}

void paintBulletSpeedUp(Canvas& c) {
  badge(c, kSky);
  // The pitchfork flying up and to the right, with speed streaks trailing behind it.
  const float ux = 0.7071f, uy = -0.7071f;  // flight direction
  const float nx = 0.7071f, ny = 0.7071f;   // across it
  const P at{70, 58};
  // Each tuple gives the sideways shift, the distance behind the fork and the length. The middle
  // streak starts 42 back instead of 26 to clear the shaft, running from about 26.2, 101.8 to
  // 40.3, 87.7.
  for (auto [k, back, len] : {std::tuple{-17.f, 26.f, 26.f}, std::tuple{17.f, 26.f, 26.f}, std::tuple{0.f, 42.f, 20.f}}) {
    const P tail{at.x - ux * (back + len) + nx * k, at.y - uy * (back + len) + ny * k};
    const P head{at.x - ux * back + nx * k, at.y - uy * back + ny * k};
    c.line(tail, head, 7, kWhite);
  }
  fork(c, at, 1.3f, kPi / 4.f, hex(0xc98a4b), kWhite);
}

struct Painter {
  std::string_view stem;
  void (*paint)(Canvas&);
};

// The position here is the public icon index and the stem becomes the file name, so reordering
// changes what an index draws, while a new entry reaches the stem list and the writer by itself.
const Painter kPainters[] = {
    {"Heal", paintHeal},         {"HealUp", paintHealUp},         {"HealthUp", paintHealthUp},
    {"Piercing", paintPiercing}, {"Stun", paintStun},             {"Clone", paintClone},
    {"Ricochet", paintRicochet}, {"Tracking", paintTracking},     {"Explosive", paintExplosive},
    {"PetsPowerUp", paintPetsPowerUp}, {"Drain", paintDrain},     {"Protection", paintProtection},
    {"Cheese", paintCheese},     {"Enmity", paintEnmity},         {"Stamina", paintStamina},
    {"Lucky", paintLucky},       {"ThreeWay", paintThreeWay},     {"BulletSpeedUp", paintBulletSpeedUp},
};

}  // namespace

const std::vector<std::string_view>& abilityIconStems() {
  static const std::vector<std::string_view> stems = [] {
    std::vector<std::string_view> s;
    for (const Painter& p : kPainters) s.push_back(p.stem);
    return s;
  }();
  return stems;
}

furrow::Image drawAbilityIcon(int index) {
  if (index < 0 || index >= int(std::size(kPainters))) return {};
  Canvas c(kAbilityIconSize);
  kPainters[index].paint(c);
  // The outline goes last because it looks for samples already painted and would miss a shape
  // added later.
  c.outline(kOutlineWidth, kOutline);
  return c.image();
}

bool writeAbilityIcons(const std::filesystem::path& folder, std::string* error) {
  if (!prepareOutputFolder(folder, error)) return false;
  // The first failure ends the run and leaves the icons written before it in the folder.
  for (int i = 0; i < int(std::size(kPainters)); ++i)
    if (!furrow::writePng(folder / (std::string(kPainters[i].stem) + ".png"), drawAbilityIcon(i), error)) return false;
  return true;
}

}  // namespace icons
