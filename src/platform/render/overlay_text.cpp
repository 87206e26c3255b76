/*
 * Lays out a block of text and submits it to the renderer's overlay pass. The renderer empties
 * that pass each time it runs, so the late update submits the text again every frame, from the
 * current field values. Reading the fields also gathers the alignment problems that validate()
 * reports.
 */
#include "platform/render/overlay_text.h"

#include <glm/gtx/matrix_transform_2d.hpp>

#include "platform/core/engine.h"
#include "platform/core/enum_field.h"
#include "platform/render/font_library.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"

namespace furrow {

namespace {
constexpr std::array<std::string_view, 3> kHorizontalNames = {"Left", "Center", "Right"};
constexpr std::array<std::string_view, 3> kVerticalNames = {"Top", "Middle", "Bottom"};
}  // namespace

void OverlayText::onLateUpdate() {
  Renderer* renderer = engine().service<Renderer>();
  FontLibrary* fonts = engine().service<FontLibrary>();
  const Font* f = fonts ? fonts->get(font) : nullptr;
  // Without a window there is no Renderer service, so this is also where a headless run leaves.
  if (!renderer || !f || text.empty()) return;
  TextStyle style;
  style.size = fontSize;
  style.horizontal = horizontalAlign;
  style.vertical = verticalAlign;
  const TextLayout layout = layoutText(*f, text, size, style);
  const glm::mat3 place = overlayPlacement(screenSize(engine()), anchor, offset, size);
  // Submitted before the letters so that they blend over it; the offset is applied inside the
  // placement and therefore scales with the text.
  if (shadowColor.a > 0.f)
    renderer->overlay().drawText(*f, layout, place * glm::translate(glm::mat3(1.f), shadowOffset),
                                 shadowColor);
  renderer->overlay().drawText(*f, layout, place, color);
}

void OverlayText::visitFields(FieldVisitor& v) {
  problems_.clear();
  v.field("text", text);
  v.field("font", font);
  v.field("fontSize", fontSize);
  v.field("color", color);
  v.field("anchor", anchor);
  v.field("offset", offset);
  v.field("size", size);
  enumField(v, "horizontalAlign", horizontalAlign, kHorizontalNames, problems_);
  enumField(v, "verticalAlign", verticalAlign, kVerticalNames, problems_);
  v.field("shadowColor", shadowColor);
  v.field("shadowOffset", shadowOffset);
}

}  // namespace furrow
