// The three pets, as friendly faces: a calico cat and a shepherd dog from the front, a crow in profile.

#include <numbers>

#include "tools/icons/painters.h"

namespace icons {

namespace {

/// A round eye looking at the player: dark iris, bright catch-light.
void eye(Canvas& c, P at, float r, Rgba iris) {
  // Four discs from back to front, each covering part of the one before, so the order matters. For
  // r = 9 the radii are 9, 7.02, 4.05 and 2.52, the last shifted up and left.
  c.disc(at, r, hex(0x2b2135));
  c.disc(at, r * 0.78f, iris);
  c.disc({at.x, at.y + r * 0.1f}, r * 0.45f, hex(0x2b2135));
  c.disc({at.x - r * 0.3f, at.y - r * 0.35f}, r * 0.28f, hex(0xffffff));
}

}  // namespace

void paintCalicoCat(Canvas& c) {
  const Rgba white = hex(0xfff7ec), orange = hex(0xf29a3a), black = hex(0x3b3442), pink = hex(0xf6a5b5);
  // The ears go first so that the head covers their lower corners.
  c.fill({{20, 58}, {26, 14}, {58, 36}}, orange);
  c.fill({{108, 58}, {102, 14}, {70, 36}}, black);
  c.fill({{28, 46}, {30, 26}, {46, 38}}, pink);
  c.fill({{100, 46}, {98, 26}, {82, 38}}, pink);
  const Poly head = ellipse({64, 70}, 46, 40);
  c.fill(head, white);
  // The patches are larger than the part that shows: the orange one reaches well left of the
  // head's edge at x = 18, and the clip cuts it there.
  c.setClip({head});
  c.fill(ellipse({36, 48}, 30, 24, 0.4f), orange);
  c.fill(ellipse({96, 44}, 24, 20, -0.3f), black);
  c.fill(ellipse({104, 86}, 14, 10), orange);
  c.clearClip();
  // The outline surrounds what is painted so far, so the face comes after it. The whiskers end
  // outside the head, at x = 14 and 114, and would get an outline of their own if drawn earlier.
  c.outline(kOutlineWidth, kOutline);
  eye(c, {44, 68}, 9, hex(0x8fd14f));
  eye(c, {84, 68}, 9, hex(0x8fd14f));
  c.fill({{58, 82}, {70, 82}, {64, 89}}, pink);
  c.stroke({{56, 92}, {60, 95}, {64, 91}, {68, 95}, {72, 92}}, 2.2f, kOutline);
  // The end moves 2.5 times as far as the start, so the whiskers fan out: starts at y = 83 and 89,
  // ends at 76.5 and 91.5.
  for (float dy : {-3.f, 3.f}) {
    c.line({30, 86 + dy}, {14, 84 + dy * 2.5f}, 1.8f, kOutline);
    c.line({98, 86 + dy}, {114, 84 + dy * 2.5f}, 1.8f, kOutline);
  }
  c.fill(ellipse({34, 84}, 6, 3.5f), hex(0xffb3c2, 0.7f));
  c.fill(ellipse({94, 84}, 6, 3.5f), hex(0xffb3c2, 0.7f));
}

void paintBlackCrow(Canvas& c) {
  const Rgba feather = hex(0x343a52), mid = hex(0x4a5273), sheen = hex(0x6a76a0), beak = hex(0xf5b53d);
  // Tail, legs and body in profile, facing right.
  c.fill({{44, 80}, {10, 104}, {16, 112}, {30, 110}, {54, 92}}, feather);
  c.fill({{44, 80}, {10, 104}, {20, 100}}, mid);
  // The legs start at y = 96, inside the body painted after them, which hides their upper ends.
  c.line({58, 96}, {54, 114}, 4, beak);
  c.line({70, 96}, {70, 114}, 4, beak);
  c.line({46, 116}, {62, 116}, 4, beak);
  c.line({64, 116}, {78, 116}, 4, beak);
  c.fill(ellipse({62, 76}, 32, 24, -0.35f), feather);
  c.disc({86, 46}, 20, feather);
  c.fill({{100, 38}, {124, 50}, {100, 56}}, beak);
  // Shares the tip and lower corner of the beak, so only its underside turns darker.
  c.fill({{100, 48}, {124, 50}, {100, 56}}, hex(0xd68f1f));
  // The folded wing: three facets, lighter towards the top.
  c.fill({{84, 66}, {34, 72}, {24, 92}, {66, 90}}, mid);
  c.fill({{84, 66}, {46, 64}, {34, 72}}, sheen);
  c.fill({{34, 72}, {24, 92}, {44, 80}}, feather);
  c.outline(kOutlineWidth, kOutline);
  c.disc({90, 42}, 7, hex(0xffffff));
  // The pupil sits 2 units right of the white's centre, towards the beak.
  c.disc({92, 42}, 4, hex(0x2b2135));
  c.disc({90, 40}, 1.6f, hex(0xffffff));
  c.stroke({{74, 36}, {82, 30}, {90, 30}}, 2.2f, sheen);
}

void paintShepherdDog(Canvas& c) {
  const Rgba tan = hex(0xc9843f), dark = hex(0x4a3328), white = hex(0xfff7ec), nose = hex(0x2b2135);
  // Floppy ears behind the head.
  c.fill({{30, 30}, {10, 44}, {14, 82}, {36, 70}}, dark);
  c.fill({{98, 30}, {118, 44}, {114, 82}, {92, 70}}, dark);
  // Four curves run clockwise from the top. Each leaves out its starting point, which the previous
  // one supplied, so no corner is doubled; the last ends at (64, 20) and closes the loop.
  const Poly head =
      join(curve({64, 20}, {104, 20}, {104, 66}),
           join(curve({104, 66}, {102, 108}, {64, 112}),
                join(curve({64, 112}, {26, 108}, {24, 66}), curve({24, 66}, {24, 20}, {64, 20}))));
  c.fill(head, tan);
  c.setClip({head});
  c.fill({{58, 16}, {70, 16}, {76, 60}, {52, 60}}, white);  // the blaze
  c.fill(ellipse({64, 92}, 28, 22), white);
  c.fill({{64, 20}, {110, 20}, {110, 40}}, hex(0xa86a30));
  c.clearClip();
  c.outline(kOutlineWidth, kOutline);
  eye(c, {44, 62}, 8.5f, hex(0x6a4a2e));
  eye(c, {84, 62}, 8.5f, hex(0x6a4a2e));
  c.fill(ellipse({64, 82}, 10, 7), nose);
  c.disc({60, 80}, 2.5f, hex(0x7a6a80));
  c.stroke({{64, 89}, {64, 94}}, 2.2f, nose);
  // The tongue takes two pieces. This one closes with a straight edge from (64, 112) back to (56,
  // 96), and the next fills the bulge to the left of that edge.
  c.fill(join(Poly{{56, 96}, {72, 96}}, curve({72, 96}, {72, 112}, {64, 112})), hex(0xf27a8c));
  c.fill(join(Poly{{56, 96}}, curve({64, 112}, {56, 112}, {56, 96})), hex(0xf27a8c));
  // Painted last so that the mouth line covers the tongue's flat top at y = 96.
  c.stroke({{50, 94}, {57, 97}, {64, 94}, {71, 97}, {78, 94}}, 2.2f, nose);
}

}  // namespace icons
