/*
 * Submits one image to the renderer's overlay on each late update. The overlay is cleared after
 * every frame, so the draw is built afresh from the current fields each time.
 */
#include "platform/render/overlay_image.h"

#include "platform/core/engine.h"
#include "platform/core/enum_field.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/render/sprite_library.h"

namespace furrow {

void OverlayImage::onLateUpdate() {
  Renderer* renderer = engine().service<Renderer>();
  if (!renderer) return;
  SpriteDraw d;
  if (!sprite.empty()) {
    SpriteLibrary* sprites = engine().service<SpriteLibrary>();
    d.shape.sprite = sprites ? sprites->find(sprite) : nullptr;
    // A sprite name that finds nothing draws nothing; going on with a null sprite would paint a
    // plain rectangle, which is what an empty name asks for.
    if (!d.shape.sprite) return;
  }
  d.shape.type = imageType;
  d.shape.fillMethod = fillMethod;
  d.shape.fillOrigin = fillOrigin;
  d.shape.fillAmount = fillAmount;
  d.shape.fillClockwise = fillClockwise;
  // The box starts at the local origin, and the same size goes to overlayPlacement, so the two
  // must agree.
  d.rect = Rect{Vec2(0.f), size};
  d.transform = overlayPlacement(screenSize(engine()), anchor, offset, size);
  d.color = color;
  renderer->overlay().drawSprite(d);
}

void OverlayImage::visitFields(FieldVisitor& v) {
  problems_.clear();
  v.field("sprite", sprite);
  v.field("color", color);
  v.field("anchor", anchor);
  v.field("offset", offset);
  v.field("size", size);
  enumField(v, "imageType", imageType, kImageTypeNames, problems_);
  enumField(v, "fillMethod", fillMethod, kFillMethodNames, problems_);
  v.field("fillOrigin", fillOrigin);
  v.field("fillAmount", fillAmount);
  v.field("fillClockwise", fillClockwise);
}

}  // namespace furrow
