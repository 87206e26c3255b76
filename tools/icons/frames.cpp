// The rarity frames: a rounded bevelled border in the colour of the rarity with a transparent centre,
// drawn under or over an item icon. Rarer frames carry more ornament.

#include "tools/icons/painters.h"

namespace icons {

namespace {

struct RarityLook {
  Tones tones;
  int gems;  // 0 none, 1 corner studs, 2 corner diamonds, 3 diamonds and edge sparkles
};

const RarityLook kLooks[] = {
    {tones(0x9bb08e, 0x5f7357, 0xd7e6cb), 0},  // Normal: grey-green
    {tones(0x3f93ea, 0x1f58a8, 0xaad8ff), 1},  // Rare: blue
    {tones(0xa65fe8, 0x6428a8, 0xe6c6ff), 2},  // Super Rare: purple
    {tones(0xf6c02c, 0xb5780c, 0xfff2a6), 3},  // SSR: gold
};

std::vector<Poly> ring(float outer, float inner, float r) {
  return {roundedRect({outer, outer}, {128 - outer, 128 - outer}, r),
          roundedRect({inner, inner}, {128 - inner, 128 - inner}, r - (inner - outer))};
}

}  // namespace

void paintFrame(Canvas& c, int rarity) {
  const RarityLook& look = kLooks[rarity < 0 || rarity > 3 ? 0 : rarity];
  const Tones& t = look.tones;
  c.fill(ring(1, 12, 20), t.dark);
  c.fill(ring(2.5f, 10, 18.5f), t.base);
  // Bevel: lit from the top left, shaded towards the bottom right.
  c.setClip({{{0, 0}, {128, 0}, {0, 128}}});
  c.fill(ring(2.5f, 5, 18.5f), t.light);
  c.clearClip();
  c.setClip({{{128, 0}, {128, 128}, {0, 128}}});
  c.fill(ring(7.5f, 10, 13.5f), t.light);
  c.clearClip();
  if (look.gems >= 1)
    for (P p : {P{10, 10}, P{118, 10}, P{10, 118}, P{118, 118}}) {
      if (look.gems == 1) {
        c.disc(p, 5, t.dark);
        c.disc(p, 3.2f, t.light);
      } else {
        c.fill({{p.x, p.y - 7}, {p.x + 7, p.y}, {p.x, p.y + 7}, {p.x - 7, p.y}}, t.dark);
        c.fill({{p.x, p.y - 5}, {p.x + 5, p.y}, {p.x, p.y + 5}, {p.x - 5, p.y}}, hex(0xffffff));
        c.fill({{p.x, p.y - 5}, {p.x + 5, p.y}, {p.x, p.y}}, t.light);
      }
    }
  if (look.gems >= 3)
    for (P p : {P{64, 6}, P{64, 122}, P{6, 64}, P{122, 64}})
      c.sparkle(p, 6, hex(0xffffff));
}

}  // namespace icons
