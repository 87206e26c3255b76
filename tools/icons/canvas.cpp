/*
 * Rasterises polygons onto a square grid of float samples, then averages blocks of samples into
 * image pixels. Free functions build contours in design units; the canvas places them on the grid,
 * and one scanline routine finds the samples inside, which are either blended or marked in the
 * clip mask. Colours come in with straight alpha, are stored premultiplied and are divided out
 * again on reading. Transform and clip persist for later drawing, and the outline belongs after
 * the painting it surrounds.
 */
#include "tools/icons/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace icons {

Rgba hex(std::uint32_t rgb, float a) {
  return {float((rgb >> 16) & 0xFF) / 255.f, float((rgb >> 8) & 0xFF) / 255.f, float(rgb & 0xFF) / 255.f, a};
}

Rgba mix(Rgba c, Rgba to, float t) {
  return {c.r + (to.r - c.r) * t, c.g + (to.g - c.g) * t, c.b + (to.b - c.b) * t, c.a + (to.a - c.a) * t};
}

// Gives n + 1 points, both ends included, so n must be at least 1; rising angles run clockwise on
// screen.
Poly arc(P c, float r, float a0, float a1, int n) {
  Poly out;
  for (int i = 0; i <= n; ++i) {
    const float a = a0 + (a1 - a0) * float(i) / float(n);
    out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return out;
}

Poly circle(P c, float r) {
  return ellipse(c, r, r);
}

Poly ellipse(P c, float rx, float ry, float angle) {
  Poly out;
  const float ca = std::cos(angle), sa = std::sin(angle);
  for (int i = 0; i < 72; ++i) {
    const float a = 2.f * std::numbers::pi_v<float> * float(i) / 72.f;
    const float x = rx * std::cos(a), y = ry * std::sin(a);
    out.push_back({c.x + x * ca - y * sa, c.y + x * sa + y * ca});
  }
  return out;
}

Poly roundedRect(P a, P b, float r) {
  constexpr float kPi = std::numbers::pi_v<float>;
  Poly out;
  auto corner = [&](P c, float from) {
    const Poly q = arc(c, r, from, from + kPi / 2, 8);
    out.insert(out.end(), q.begin(), q.end());
  };
  // Corners go clockwise from the top right, with a as top left and b as bottom right; the
  // straight sides are the edges between successive arcs.
  corner({b.x - r, a.y + r}, -kPi / 2);
  corner({b.x - r, b.y - r}, 0.f);
  corner({a.x + r, b.y - r}, kPi / 2);
  corner({a.x + r, a.y + r}, kPi);
  return out;
}

Poly band(P a, P b, float width) {
  const float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  // Equal ends give no direction to offset from; the fill skips the empty contour, so a stroke
  // leaves just its round dot.
  if (len <= 0.f) return {};
  const float nx = -dy / len * width / 2, ny = dx / len * width / 2;
  return {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
}

Poly curve(P a, P ctrl, P b, int n) {
  Poly out;
  // Starting at 1 leaves out a itself, so the result can be joined to a contour already ending
  // there without doubling the point.
  for (int i = 1; i <= n; ++i) {
    const float t = float(i) / float(n), u = 1.f - t;
    out.push_back(
        {u * u * a.x + 2 * u * t * ctrl.x + t * t * b.x, u * u * a.y + 2 * u * t * ctrl.y + t * t * b.y});
  }
  return out;
}

Poly scaled(const Poly& poly, P c, float s) {
  Poly out;
  for (const P& p : poly)
    out.push_back({c.x + (p.x - c.x) * s, c.y + (p.y - c.y) * s});
  return out;
}

Poly mirrored(const Poly& poly, float x) {
  Poly out;
  for (auto it = poly.rbegin(); it != poly.rend(); ++it)
    out.push_back({2 * x - it->x, it->y});
  return out;
}

Poly join(Poly a, const Poly& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Canvas::Canvas(int size, int supersample)
    : size_(size), ss_(supersample), n_(size * supersample), rgba_(std::size_t(n_) * n_ * 4, 0.f) {}

void Canvas::setTransform(P pivot, float angle, P offset) {
  pivot_ = pivot;
  offset_ = offset;
  cos_ = std::cos(angle);
  sin_ = std::sin(angle);
}

void Canvas::resetTransform() {
  setTransform({}, 0.f);
}

// Turns about the pivot, adds the offset, zooms about the canvas middle, then scales to samples.
// With pivot 64, 64, a quarter turn, no offset, view_ at 1 and 12 samples a unit, 74, 64 becomes
// 64, 74 and lands at 768, 888.
P Canvas::place(P p) const {
  const float x = p.x - pivot_.x, y = p.y - pivot_.y, mid = float(size_) / 2;
  const float px = pivot_.x + offset_.x + x * cos_ - y * sin_,
              py = pivot_.y + offset_.y + x * sin_ + y * cos_;
  return {(mid + (px - mid) * view_) * float(ss_), (mid + (py - mid) * view_) * float(ss_)};
}

// Expects c premultiplied. An empty clip_ means no clip, while a mask with nothing set blocks
// every sample.
void Canvas::blend(int x, int y, const Rgba& c) {
  if (!clip_.empty() && !clip_[std::size_t(y) * n_ + x]) return;
  float* d = &rgba_[(std::size_t(y) * n_ + x) * 4];
  const float keep = 1.f - c.a;
  d[0] = c.r + d[0] * keep;
  d[1] = c.g + d[1] * keep;
  d[2] = c.b + d[2] * keep;
  d[3] = c.a + d[3] * keep;
}

// Fills by the even-odd rule over all contours together, so a contour inside another cuts a hole;
// a sample is visited at most once per call.
template <class Fn>
void Canvas::scan(const std::vector<Poly>& contours, Fn&& visit) const {
  std::vector<Poly> placed;
  float top = 1e9f, bottom = -1e9f;
  for (const Poly& poly : contours) {
    if (poly.size() < 3) continue;
    placed.emplace_back();
    for (const P& p : poly) {
      placed.back().push_back(place(p));
      top = std::min(top, placed.back().back().y);
      bottom = std::max(bottom, placed.back().back().y);
    }
  }
  const int j0 = std::max(0, int(std::ceil(top - 0.5f))), j1 = std::min(n_ - 1, int(std::floor(bottom)));
  std::vector<float> xs;
  for (int j = j0; j <= j1; ++j) {
    const float yc = float(j) + 0.5f;
    xs.clear();
    for (const Poly& pts : placed)
      for (std::size_t i = 0; i < pts.size(); ++i) {
        const P& p = pts[i];
        const P& q = pts[(i + 1) % pts.size()];
        // The half-open test counts a vertex on the row's centre once where the outline passes
        // through, and skips level edges, which would divide by zero. At yc = 4.5, edges from y 2
        // to 4.5 and on to 7 give one crossing, from the second.
        if ((p.y <= yc) != (q.y <= yc)) xs.push_back(p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y));
      }
    std::sort(xs.begin(), xs.end());
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
      // A sample counts when its centre lies in the half-open span: crossings at 3.2 and 6.5 give
      // samples 3 to 5, and the one centred on 6.5 goes to a shape starting there, so neighbours
      // do not overlap.
      const int i0 = std::max(0, int(std::ceil(xs[k] - 0.5f)));
      const int i1 = std::min(n_, int(std::ceil(xs[k + 1] - 0.5f)));
      for (int i = i0; i < i1; ++i)
        visit(i, j);
    }
  }
}

void Canvas::fill(const std::vector<Poly>& contours, Rgba colour) {
  const Rgba pre{colour.r * colour.a, colour.g * colour.a, colour.b * colour.a, colour.a};
  scan(contours, [&](int x, int y) { blend(x, y, pre); });
}

// The new mask replaces the old one instead of intersecting it, and is fixed in samples, so later
// transforms do not move it.
void Canvas::setClip(const std::vector<Poly>& contours) {
  std::vector<bool> mask(std::size_t(n_) * n_, false);
  scan(contours, [&](int x, int y) { mask[std::size_t(y) * n_ + x] = true; });
  clip_ = std::move(mask);
}

void Canvas::disc(P c, float r, Rgba colour) {
  fill(circle(c, r), colour);
}

void Canvas::line(P a, P b, float width, Rgba colour) {
  stroke({a, b}, width, colour);
}

void Canvas::stroke(const Poly& points, float width, Rgba colour) {
  if (colour.a >= 1.f) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      disc(points[i], width / 2, colour);
      if (i + 1 < points.size()) fill(band(points[i], points[i + 1], width), colour);
    }
    return;
  }
  // A translucent line is painted through one coverage mask so that its overlapping pieces do not
  // darken.
  Canvas mask(size_, ss_);
  // The mask shares this canvas's placement so that samples match one for one; the clip is left
  // out because blend() applies it at the end.
  mask.pivot_ = pivot_;
  mask.offset_ = offset_;
  mask.cos_ = cos_;
  mask.sin_ = sin_;
  mask.view_ = view_;
  const Rgba white{1.f, 1.f, 1.f, 1.f};
  for (std::size_t i = 0; i < points.size(); ++i) {
    mask.disc(points[i], width / 2, white);
    if (i + 1 < points.size()) mask.fill(band(points[i], points[i + 1], width), white);
  }
  const Rgba pre{colour.r * colour.a, colour.g * colour.a, colour.b * colour.a, colour.a};
  for (int y = 0; y < n_; ++y)
    for (int x = 0; x < n_; ++x)
      if (mask.rgba_[(std::size_t(y) * n_ + x) * 4 + 3] > 0.5f) blend(x, y, pre);
}

void Canvas::sparkle(P c, float r, Rgba colour) {
  const float w = r * 0.28f;
  fill({{c.x, c.y - r},
        {c.x + w, c.y - w},
        {c.x + r, c.y},
        {c.x + w, c.y + w},
        {c.x, c.y + r},
        {c.x - w, c.y + w},
        {c.x - r, c.y},
        {c.x - w, c.y - w}},
       colour);
}

void Canvas::outline(float width, Rgba colour) {
  // A sample is outlined when a painted sample lies within `width`: first the distance to the nearest
  // painted sample along each row, then the nearest over the rows around (exact Euclidean, and cheap).
  const int r = int(std::lround(width * float(ss_)));
  // Distances are capped at r + 1, which already fails the test against r. For r = 2 and one
  // painted sample at index 3 of six, the first sweep gives 3 3 3 0 1 2 and the second 3 2 1 0 1
  // 2.
  const int far = r + 1;
  std::vector<int> across(std::size_t(n_) * n_, far);
  for (int y = 0; y < n_; ++y) {
    int* row = &across[std::size_t(y) * n_];
    int d = far;
    for (int x = 0; x < n_; ++x) {
      d = rgba_[(std::size_t(y) * n_ + x) * 4 + 3] > 0.5f ? 0 : std::min(d + 1, far);
      row[x] = d;
    }
    d = far;
    for (int x = n_ - 1; x >= 0; --x) {
      d = row[x] == 0 ? 0 : std::min(d + 1, far);
      row[x] = std::min(row[x], d);
    }
  }
  for (int y = 0; y < n_; ++y)
    for (int x = 0; x < n_; ++x) {
      float* d = &rgba_[(std::size_t(y) * n_ + x) * 4];
      if (d[3] >= 1.f) continue;
      bool near = false;
      for (int dy = -r; dy <= r && !near; ++dy) {
        const int sy = y + dy;
        if (sy < 0 || sy >= n_) continue;
        const int h = across[std::size_t(sy) * n_ + x];
        // With r = 5, a painted sample 3 across and 4 rows away just counts: 9 + 16 = 25.
        near = h * h + dy * dy <= r * r;
      }
      if (!near) continue;
      // The outline goes behind the paint, filling just the share of coverage still open.
      const float a = colour.a * (1.f - d[3]);
      d[0] += colour.r * a;
      d[1] += colour.g * a;
      d[2] += colour.b * a;
      d[3] += a;
    }
}

furrow::Image Canvas::image() const { return image(size_); }

furrow::Image Canvas::image(int pixels) const {
  // Each pixel averages the block of samples it covers; `pixels` divides the sample count.
  const int block = n_ / pixels;
  furrow::Image img(pixels, pixels);
  const float samples = float(block * block);
  for (int y = 0; y < pixels; ++y)
    for (int x = 0; x < pixels; ++x) {
      float sum[4] = {0.f, 0.f, 0.f, 0.f};
      for (int sy = 0; sy < block; ++sy)
        for (int sx = 0; sx < block; ++sx) {
          const float* s = &rgba_[(std::size_t(y * block + sy) * n_ + std::size_t(x * block + sx)) * 4];
          for (int k = 0; k < 4; ++k)
            sum[k] += s[k];
        }
      std::uint8_t* out = img.at(x, y);
      const float a = sum[3] / samples;
      // Dividing by the summed alpha undoes the premultiplication, so empty samples thin the alpha
      // without darkening the colour. One opaque red sample in a block of four gives red 255 and
      // alpha 64.
      for (int k = 0; k < 3; ++k)
        out[k] = a > 0.f ? std::uint8_t(std::lround(255.f * std::clamp(sum[k] / sum[3], 0.f, 1.f))) : 0;
      out[3] = std::uint8_t(std::lround(255.f * std::clamp(a, 0.f, 1.f)));
    }
  return img;
}

bool prepareOutputFolder(const std::filesystem::path& folder, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) {
    if (error) *error = folder.string() + " is not a folder";
    return false;
  }
  if (!fs::exists(folder, ec)) {
    // A bare relative name has no parent part, so the current folder stands in for it.
    const fs::path parent = folder.has_parent_path() ? folder.parent_path() : fs::path(".");
    if (!fs::is_directory(parent, ec) || !fs::create_directory(folder, ec)) {
      if (error) *error = "cannot create the folder " + folder.string() + " (its parent must be a folder)";
      return false;
    }
  }
  return true;
}

}  // namespace icons
