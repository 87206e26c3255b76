// Filled images follow one rule: a point of the rectangle is drawn when it lies in the kept part, and
// texture coordinates map the rectangle linearly onto the sprite, so a cut never distorts the picture.
// A radial fill is a fan from the centre over the rectangle's outline, walked in the sweep direction
// from the origin's edge midpoint for fillAmount x 360 degrees, as a cooldown dial turns. Angles are
// measured on the unit square mapped onto the rectangle, so a quarter turn of any rectangle covers a
// quarter of it and the fill of a round sprite grows with the angle.

#include "platform/render/sprite_geometry.h"

#include <algorithm>
#include <cmath>

namespace furrow {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
  const Sprite* sprite;
  Rect rect;
  std::vector<SpriteVertex>& out;

  /// The vertex at `p`, with the texture coordinate of `f` (0..1 across the sprite).
  SpriteVertex vertex(const Vec2& p, const Vec2& f) const {
    return {p, sprite ? sprite->uvAt(f) : Vec2(0.f)};
  }
  /// The vertex at `p` inside `rect`, texture mapped linearly over the rectangle.
  SpriteVertex linear(const Vec2& p) const {
    const Vec2 size = glm::max(rect.size(), Vec2(1e-6f));
    return vertex(p, (p - rect.min) / size);
  }
  void quad(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c, const SpriteVertex& d) {
    out.insert(out.end(), {a, b, c, a, c, d});
  }
  void linearQuad(const Rect& r) {
    if (r.empty()) return;
    quad(linear(r.min), linear({r.max.x, r.min.y}), linear(r.max), linear({r.min.x, r.max.y}));
  }
};

void buildSliced(Builder& b, const ImageShape& s) {
  const Sprite& sp = *s.sprite;
  Vec4 border = sp.border * s.borderScale;  // left, bottom, right, top
  const Vec2 size = b.rect.size();
  // When the rectangle is narrower than both borders together, both shrink in proportion.
  if (border.x + border.z > size.x && border.x + border.z > 0.f) {
    const float k = size.x / (border.x + border.z);
    border.x *= k;
    border.z *= k;
  }
  if (border.y + border.w > size.y && border.y + border.w > 0.f) {
    const float k = size.y / (border.y + border.w);
    border.y *= k;
    border.w *= k;
  }
  const float xs[4] = {b.rect.min.x, b.rect.min.x + border.x, b.rect.max.x - border.z, b.rect.max.x};
  const float ys[4] = {b.rect.min.y, b.rect.min.y + border.y, b.rect.max.y - border.w, b.rect.max.y};
  const Vec2 px = sp.size();
  const float us[4] = {0.f, sp.border.x / px.x, 1.f - sp.border.z / px.x, 1.f};
  const float vs[4] = {0.f, sp.border.y / px.y, 1.f - sp.border.w / px.y, 1.f};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !s.fillCenter) continue;
      if (xs[i + 1] - xs[i] <= 0.f || ys[j + 1] - ys[j] <= 0.f) continue;
      b.quad(b.vertex({xs[i], ys[j]}, {us[i], vs[j]}), b.vertex({xs[i + 1], ys[j]}, {us[i + 1], vs[j]}),
             b.vertex({xs[i + 1], ys[j + 1]}, {us[i + 1], vs[j + 1]}),
             b.vertex({xs[i], ys[j + 1]}, {us[i], vs[j + 1]}));
    }
}

/// The point where the ray from the centre of the unit square [-1, 1]^2 at `angle` leaves it.
Vec2 squareEdge(float angle) {
  const Vec2 d(std::cos(angle), std::sin(angle));
  return d / std::max(std::abs(d.x), std::abs(d.y));
}

void buildRadial(Builder& b, const ImageShape& s, float amount) {
  const float start = kPi * (-0.5f + 0.5f * float(s.fillOrigin % 4));  // bottom, right, top, left
  const float dir = s.fillClockwise ? -1.f : 1.f;
  const float sweep = amount * 2.f * kPi;
  // The outline's corners sit at 45 + 90k degrees; the fan needs each one the sweep passes.
  std::vector<float> angles{start};
  const float firstCorner =
      std::floor((start * dir - kPi / 4.f) / (kPi / 2.f) + 1.f) * (kPi / 2.f) + kPi / 4.f;
  for (float a = firstCorner; a < start * dir + sweep - 1e-5f; a += kPi / 2.f)
    angles.push_back(a * dir);
  angles.push_back(start + dir * sweep);
  const Vec2 half = b.rect.size() * 0.5f, centre = b.rect.center();
  auto at = [&](float angle) { return b.linear(centre + squareEdge(angle) * half); };
  const SpriteVertex c = b.linear(centre);
  for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
    const SpriteVertex p = at(angles[i]), q = at(angles[i + 1]);
    // Counter-clockwise triangles keep one winding whichever way the sweep goes.
    if (dir > 0.f)
      b.out.insert(b.out.end(), {c, p, q});
    else
      b.out.insert(b.out.end(), {c, q, p});
  }
}

void buildFilled(Builder& b, const ImageShape& s) {
  const float amount = std::clamp(s.fillAmount, 0.f, 1.f);
  if (amount <= 0.f) return;
  Rect r = b.rect;
  switch (s.fillMethod) {
    case FillMethod::Horizontal:
      if (s.fillOrigin == 1)
        r.min.x = r.max.x - r.width() * amount;
      else
        r.max.x = r.min.x + r.width() * amount;
      b.linearQuad(r);
      break;
    case FillMethod::Vertical:
      if (s.fillOrigin == 1)
        r.min.y = r.max.y - r.height() * amount;
      else
        r.max.y = r.min.y + r.height() * amount;
      b.linearQuad(r);
      break;
    case FillMethod::Radial360:
      if (amount >= 1.f)
        b.linearQuad(r);
      else
        buildRadial(b, s, amount);
      break;
  }
}

}  // namespace

void buildImage(const ImageShape& shape, const Rect& rect, std::vector<SpriteVertex>& out) {
  if (rect.empty()) return;
  Builder b{shape.sprite, rect, out};
  switch (shape.type) {
    case ImageType::Sliced:
      if (shape.sprite && shape.sprite->hasBorder()) {
        buildSliced(b, shape);
        return;
      }
      b.linearQuad(rect);
      return;
    case ImageType::Filled:
      buildFilled(b, shape);
      return;
    case ImageType::Simple:
      b.linearQuad(rect);
      return;
  }
}

}  // namespace furrow
