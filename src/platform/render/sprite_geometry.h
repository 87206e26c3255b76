#pragma once
/// The triangles of an image: simple, 9-sliced or filled (horizontal, vertical or radial), in the
/// image's own units. No GL: the UI toolkit and tests can inspect what will be drawn.

#include <array>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/rect.h"
#include "platform/render/texture_atlas.h"

namespace furrow {

/// How an image covers its rectangle.
enum class ImageType {
  Simple,  ///< the whole sprite stretched over the rectangle
  Sliced,  ///< 9-slice: corners keep their size, edges stretch one way, the centre both ways
  Filled,  ///< part of the sprite, `fillAmount` of it, cut by `fillMethod`
};

/// How a Filled image is cut. Origins (fillOrigin): Horizontal 0 left, 1 right; Vertical 0 bottom,
/// 1 top; Radial360 0 bottom, 1 right, 2 top, 3 left (where the sweep starts).
enum class FillMethod { Horizontal, Vertical, Radial360 };

/// How content spells them ("imageType": "Sliced", "fillMethod": "Radial360"), in enum order.
inline constexpr std::array<std::string_view, 3> kImageTypeNames = {"Simple", "Sliced", "Filled"};
inline constexpr std::array<std::string_view, 3> kFillMethodNames = {"Horizontal", "Vertical", "Radial360"};

/// A corner of an image triangle.
struct SpriteVertex {
  /// In the image rectangle's units.
  Vec2 position{0.f};
  /// Texture coordinate on the sprite's atlas page (0 without a sprite).
  Vec2 uv{0.f};
};

/// The shape of an image to build.
struct ImageShape {
  /// nullptr: a plain rectangle.
  const Sprite* sprite = nullptr;
  ImageType type = ImageType::Simple;
  /// Filled: how the image is cut and where the fill starts (see FillMethod).
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  /// 0 to 1.
  float fillAmount = 1.f;
  /// Radial360 sweeps clockwise (else counter-clockwise).
  bool fillClockwise = true;
  /// Sliced: border size in the rectangle's units per sprite pixel (1 for canvas units = pixels).
  float borderScale = 1.f;
  /// Sliced: draw the centre part (off for frames).
  bool fillCenter = true;
};

/// Appends the image's triangles (three vertices each) over `rect` to `out`. Sliced borders shrink in
/// proportion when the rectangle is smaller than two borders; Sliced without a sprite border, or
/// without a sprite, draws as Simple; a fill amount of 0 adds nothing.
void buildImage(const ImageShape& shape, const Rect& rect, std::vector<SpriteVertex>& out);

}  // namespace furrow
