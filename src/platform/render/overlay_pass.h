#pragma once
/// The sprite and text pass: 2D images and text drawn over the 3D scene, in screen space (pixels,
/// origin bottom-left, y up; see screen.h). The UI toolkit builds on it; it needs no GL itself.
///
/// Use. During a frame, before the renderer runs (the UI drawing subsystem, which runs before it in the
/// render phase, or any onLateUpdate), submit draws to `renderer->overlay()`:
///   SpriteDraw d;
///   d.shape.sprite = sprites.find("Builtin/Panel");
///   d.shape.type = ImageType::Sliced;
///   d.rect = Rect{{0, 0}, {400, 120}};            // in the draw's local units
///   d.transform = canvasToScreen * localToCanvas;  // local units to screen pixels (2D affine)
///   d.color = {1, 1, 1, 0.9};
///   pass.drawSprite(d);
///   pass.drawText(font, layout, transform, color);
/// The renderer draws everything in submission order (later draws on top) after the 3D scene and
/// clears the pass. Draws in a row that share one atlas page and one font go out as one draw call, so
/// submit a screen's images and labels in painter's order and keep a screen's sprites in one atlas.
///
/// Clipping (scroll view viewports): pushClipRect(screenRect) limits every later draw to that
/// axis-aligned screen rectangle, intersected with the enclosing clip, until popClipRect. A rotated
/// clip is not supported.
///
/// Without a renderer (headless) nothing is drawn: build layouts and geometry all the same, and skip
/// the submission when `engine.service<Renderer>()` is nullptr.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/mat3x3.hpp>

#include "platform/core/math.h"
#include "platform/render/font.h"
#include "platform/render/rect.h"
#include "platform/render/sprite_geometry.h"
#include "platform/render/text_layout.h"

namespace furrow {

/// A 2D affine transform (homogeneous 3 x 3, column vectors: p' = M * (x, y, 1)). glm's
/// <glm/gtx/matrix_transform_2d.hpp> builds them (translate, rotate, scale).
using Transform2D = glm::mat3;

/// One image to draw.
struct SpriteDraw {
  ImageShape shape;
  /// Where the image goes, in local units.
  Rect rect;
  /// Local units to screen pixels.
  Transform2D transform{1.f};
  /// Tint and opacity (multiplies the sprite's own colours).
  Color color{1.f};
};

class OverlayPass {
 public:
  /// What a vertex samples.
  enum class Mode : std::uint8_t {
    Color = 0,   ///< vertex colour only (also the one-coloured cells of sliced sprites)
    Sprite = 1,  ///< the batch's atlas page, premultiplied RGBA, times the colour
    Text = 2,    ///< the batch's font atlas, a distance field, times the colour
  };
  struct Vertex {
    Vec2 position{0.f};  ///< screen pixels
    /// Texture coordinate on the batch's atlas page or font atlas.
    Vec2 uv{0.f};
    std::array<std::uint8_t, 4> color{};  ///< premultiplied RGBA
    /// What the vertex samples.
    Mode mode = Mode::Color;
  };
  /// A run of vertices drawn with one draw call.
  struct Batch {
    /// The atlas page sprites of this batch sample (nullptr: none).
    const TextureAtlas* atlas = nullptr;
    int page = 0;
    /// The font text of this batch samples (nullptr: none).
    const Font* font = nullptr;
    /// Screen-space scissor rectangle, when clipped.
    bool clipped = false;
    Rect clip;
    /// The batch's vertices: a range of vertices(), drawn as triangles.
    std::size_t firstVertex = 0;
    std::size_t vertexCount = 0;
  };

  /// Adds an image (nothing for an empty rectangle, a zero fill or zero opacity).
  void drawSprite(const SpriteDraw& draw);
  /// Adds a plain rectangle of colour.
  void drawRect(const Rect& rect, const Transform2D& transform, const Color& color);
  /// Adds the glyphs of `layout` (laid out with `font`), placed by `transform` from layout units to
  /// screen pixels. The layout is read at once and need not outlive the call.
  void drawText(const Font& font, const TextLayout& layout, const Transform2D& transform, const Color& color);

  /// Clips every later draw to `screenRect` (within the current clip) until the matching pop.
  void pushClipRect(const Rect& screenRect);
  /// Ends the clip of the last pushClipRect.
  void popClipRect();

  /// Forgets every draw (the renderer calls it after drawing a frame).
  void clear();

  /// What was submitted since the last clear (for the renderer and tests).
  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<Batch>& batches() const { return batches_; }

 private:
  Batch& batchFor(const TextureAtlas* atlas, int page, const Font* font);
  void addTriangles(const std::vector<SpriteVertex>& tris, const Transform2D& transform, const Color& color,
                    Mode mode);
  /// The triangles of a sliced image in scratch_: its one-coloured cells as plain colour, then the rest.
  void addSliced(const Sprite& sprite, const Transform2D& transform, const Color& color);
  /// A simple image of a sprite with a grid of parts: see-through parts left out, plain ones as plain
  /// colour first, then the rest.
  void addGrid(const Sprite& sprite, const Rect& rect, const Transform2D& transform, const Color& color);

  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<Rect> clips_;
  std::vector<SpriteVertex> scratch_, textured_;
};

}  // namespace furrow
