/*
 * Walks each active root canvas depth first and submits sprites and text to the renderer's overlay
 * pass. An entity's own graphics go in before its children, so children appear on top. Each draw
 * combines the local rectangle with a 2D transform taken from the entity's world matrix, and an
 * active scroll view adds a clip rectangle around the subtrees it clips.
 */
#include "platform/ui/ui_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/font_library.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_library.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"

namespace furrow::ui {

namespace {

/// The x-y part of an entity's local-to-world matrix (UI entities turn only about z).
Transform2D toScreen2D(const Entity& e) {
  const Mat4 m = e.transform().localToWorldMatrix();
  Transform2D t(1.f);
  // Columns 0 and 1 carry turn and scale, column 3 the translation; the last components 0, 0, 1
  // keep the result affine.
  t[0] = glm::vec3(m[0].x, m[0].y, 0.f);
  t[1] = glm::vec3(m[1].x, m[1].y, 0.f);
  t[2] = glm::vec3(m[3].x, m[3].y, 1.f);
  return t;
}

Rect screenBounds(const RectTransform& r) {
  // A turned rectangle yields the upright box that encloses it.
  Vec2 lo(1e30f), hi(-1e30f);
  for (const Vec3& c : r.worldCorners()) {
    lo = glm::min(lo, Vec2(c));
    hi = glm::max(hi, Vec2(c));
  }
  return {lo, hi};
}

}  // namespace

void UiRenderer::run(Engine& engine) {
  // drawTree uses the Renderer service without a check of its own, so this test must come first.
  if (!engine.service<Renderer>()) return;
  const std::vector<Canvas*> canvases = activeRootCanvases(engine);
  // All canvases are laid out before the first one is drawn.
  for (Canvas* c : canvases)
    c->layout();
  for (Canvas* c : canvases)
    drawTree(engine, c->entity());
}

void UiRenderer::drawTree(Engine& engine, Entity& e) {
  // Returning here leaves out the whole subtree, whereas an entity that merely has no
  // RectTransform still has its children drawn.
  if (!e.activeInHierarchy() || e.isDestroyPending()) return;
  OverlayPass& pass = engine.service<Renderer>()->overlay();
  const RectTransform* rect = e.getComponent<RectTransform>();
  if (rect) {
    const Transform2D toScreen = toScreen2D(e);
    for (const auto& c : e.components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (auto* image = dynamic_cast<Image*>(c.get())) {
        SpriteDraw d;
        SpriteLibrary* sprites = engine.service<SpriteLibrary>();
        d.shape.sprite = image->sprite.empty() || !sprites ? nullptr : sprites->find(image->sprite);
        d.shape.type = image->imageType;
        d.shape.fillMethod = image->fillMethod;
        d.shape.fillOrigin = image->fillOrigin;
        d.shape.fillAmount = image->fillAmount;
        d.shape.fillClockwise = image->fillClockwise;
        d.rect = rect->rect();
        d.transform = toScreen;
        d.color = image->drawColor();
        pass.drawSprite(d);
      } else if (auto* text = dynamic_cast<Text*>(c.get()); text && !text->text.empty()) {
        FontLibrary* fonts = engine.service<FontLibrary>();
        const Font* font = !fonts               ? nullptr
                           : text->font.empty() ? fonts->defaultFont()
                                                : fonts->get(text->font);
        if (!font) continue;
        const Rect r = rect->rect();
        const TextLayout layout = layoutText(*font, text->text, r.size(), text->style());
        const Color color = text->drawColor();
        Transform2D at = toScreen;
        if (text->hasOutline()) {
          // Eight copies around the letters, then the letters on top. The copies overlap, so each is
          // fainter than the outline is meant to be: together they cover as much as its opacity says.
          Color border = text->outlineColor;
          // Multiplying by the label's alpha makes the outline fade with it. For an opacity of 0.8
          // each copy gets 1 - 0.2^(1/8), about 0.18, and eight layers together let 0.2 through
          // again.
          const float opacity = std::clamp(border.a * color.a, 0.f, 1.f);
          border.a = 1.f - std::pow(1.f - opacity, 1.f / 8.f);
          // The factor 0.7071 puts the diagonal copies at the same distance as the straight ones.
          const float o = text->outlineWidth, d = o * 0.7071f;
          for (const Vec2 step : {Vec2(o, 0), Vec2(-o, 0), Vec2(0, o), Vec2(0, -o), Vec2(d, d), Vec2(-d, d),
                                  Vec2(d, -d), Vec2(-d, -d)}) {
            // The step is added in local space, so the outline turns and scales with the label.
            at[2] = toScreen * glm::vec3(r.min + step, 1.f);
            pass.drawText(*font, layout, at, border);
          }
        }
        at[2] = toScreen * glm::vec3(r.min, 1.f);
        pass.drawText(*font, layout, at, color);
      }
    }
  }
  // A scroll view shows its content only inside its viewport.
  const ScrollView* view = e.getComponent<ScrollView>();
  const RectTransform* clip = nullptr;
  // Without a viewport the scroll view's own rectangle clips. Its own graphics are already
  // submitted by now and stay unclipped.
  if (view && view->isActiveAndEnabled()) clip = view->viewport ? view->viewport.get() : rect;
  const std::vector<Entity*> children = e.transform().children();
  for (Entity* child : children) {
    const bool clipped = clip && child != &clip->entity();
    // Push and pop enclose one child, so the clip stack is back as it was before the next sibling.
    if (clipped) pass.pushClipRect(screenBounds(*clip));
    drawTree(engine, *child);
    if (clipped) pass.popClipRect();
  }
}

}  // namespace furrow::ui
