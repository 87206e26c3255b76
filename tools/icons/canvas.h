#pragma once
// A small vector painter for the item pictures: filled polygons (even-odd), circles, thick lines and
// arcs, painted over each other in a supersampled RGBA buffer and averaged down to the final picture,
// which gives smooth edges without an anti-aliasing rasteriser.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/image.h"

namespace icons {

/// A point in picture units: (0, 0) top-left, (size, size) bottom-right, y down.
struct P {
  float x = 0.f, y = 0.f;
};

/// A straight (not premultiplied) colour with components in [0, 1].
struct Rgba {
  float r = 0.f, g = 0.f, b = 0.f, a = 1.f;
};

/// The colour 0xRRGGBB, opaque, or with opacity `a`.
Rgba hex(std::uint32_t rgb, float a = 1.f);
/// `c` mixed towards `to` by `t` in [0, 1].
Rgba mix(Rgba c, Rgba to, float t);

using Poly = std::vector<P>;

/// Points of an arc around `c` of radius `r` from angle `a0` to `a1` (radians, 0 along +x, growing
/// clockwise on the picture because y points down), `n` + 1 points.
Poly arc(P c, float r, float a0, float a1, int n = 32);
/// A circle as a polygon of 72 points.
Poly circle(P c, float r);
/// An ellipse with radii `rx`, `ry`, turned by `angle` radians.
Poly ellipse(P c, float rx, float ry, float angle = 0.f);
/// A rounded rectangle from `a` (top-left) to `b` (bottom-right) with corner radius `r`.
Poly roundedRect(P a, P b, float r);
/// The band `width` wide along the segment a-b (no caps).
Poly band(P a, P b, float width);

/// Points of the quadratic curve from `a` to `b` pulled towards `ctrl`, without `a`, ending at `b`.
Poly curve(P a, P ctrl, P b, int n = 16);
/// `poly` scaled by `s` around `c`.
Poly scaled(const Poly& poly, P c, float s);
/// `poly` mirrored across the vertical line x = `x`, in reverse order (so it continues a path).
Poly mirrored(const Poly& poly, float x);
/// `a` followed by `b`.
Poly join(Poly a, const Poly& b);

/// A picture being painted. All coordinates are in picture units; `transform` places shapes.
class Canvas {
 public:
  /// A transparent picture of `size` x `size` pixels painted at `supersample` samples per pixel edge.
  explicit Canvas(int size, int supersample = 4);

  /// Later shapes are turned by `angle` radians around `pivot`, then moved by `offset`.
  void setTransform(P pivot, float angle, P offset = {});
  void resetTransform();
  /// Everything is shrunk by `scale` around the middle of the picture (after the transform); outline
  /// widths stay in pixels. Icons use it to keep clear of the frame drawn around them.
  void setViewScale(float scale) { view_ = scale; }

  /// Paints the polygon `poly` over what is there.
  void fill(const Poly& poly, Rgba colour) { fill(std::vector<Poly>{poly}, colour); }
  /// Paints several outlines as one shape by the even-odd rule (an outline inside another is a hole).
  void fill(const std::vector<Poly>& contours, Rgba colour);
  /// Later painting only lands inside `contours` (placed by the current transform) until clearClip.
  void setClip(const std::vector<Poly>& contours);
  void clearClip() { clip_.clear(); }
  /// Paints a disc.
  void disc(P c, float r, Rgba colour);
  /// Paints a line `width` wide with round ends.
  void line(P a, P b, float width, Rgba colour);
  /// Paints a polyline `width` wide with round joints and ends.
  void stroke(const Poly& points, float width, Rgba colour);
  /// A four-pointed sparkle of radius `r`.
  void sparkle(P c, float r, Rgba colour);

  /// Surrounds everything painted so far by `width` units of `colour`, under the painting: the soft
  /// outline that keeps a silhouette readable on any background.
  void outline(float width, Rgba colour);

  /// The picture: samples averaged per pixel, straight RGBA.
  furrow::Image image() const;
  /// The picture at `pixels` x `pixels`, when `pixels` divides size x supersample (the same painting
  /// at another resolution, for icons wanted in several sizes).
  furrow::Image image(int pixels) const;

 private:
  P place(P p) const;
  void blend(int x, int y, const Rgba& premultiplied);
  template <class Fn>
  void scan(const std::vector<Poly>& contours, Fn&& visit) const;

  int size_, ss_, n_;
  std::vector<float> rgba_;  // premultiplied, n_ x n_ samples
  std::vector<bool> clip_;   // empty: no clip
  P pivot_{}, offset_{};
  float cos_ = 1.f, sin_ = 0.f;
  float view_ = 1.f;
};

/// Makes sure `folder` is a folder to write pictures into, creating it (not its parents) if needed;
/// false with the reason in `error` otherwise.
bool prepareOutputFolder(const std::filesystem::path& folder, std::string* error);

}  // namespace icons
