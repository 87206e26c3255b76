#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/screen.h"
#include "platform/ui/rect_transform.h"

namespace furrow::ui {

float Canvas::scaleFactor() const {
  return scaleFor(screenSize(engine()));
}

float Canvas::scaleFor(Vec2 screen) const {
  ScaleMemo& m = scaleMemo_;
  if (screen == m.screen && referenceResolution == m.reference && matchWidthOrHeight == m.match) return m.scale;
  m.screen = screen;
  m.reference = referenceResolution;
  m.match = matchWidthOrHeight;
  const float w = std::log2(screen.x / std::max(referenceResolution.x, 1.f));
  const float h = std::log2(screen.y / std::max(referenceResolution.y, 1.f));
  m.scale = std::exp2(w + (h - w) * std::clamp(matchWidthOrHeight, 0.f, 1.f));
  return m.scale;
}

Vec2 Canvas::canvasSize() const {
  const Vec2 screen = screenSize(engine());
  return screen / scaleFor(screen);
}

Vec2 Canvas::screenToCanvas(Vec2 screen) const {
  const Vec2 size = screenSize(engine());
  return (screen - size * 0.5f) / scaleFor(size);
}

namespace {
/// Places `e` and everything below it; `parent` is the rectangle of e's parent (null when the parent has
/// no RectTransform: e is a root that the canvas places). A sync moves a rectangle, never resizes it, so
/// each rectangle is worked out once, before its children are placed in it.
void syncTree(Entity& e, const Rect* parent) {
  auto* r = e.getComponent<RectTransform>();
  if (r && parent) r->syncWithin(*parent);
  const std::vector<Entity*>& children = e.transform().children();
  if (children.empty()) return;  // a label: nothing is placed in its rectangle
  Rect own;
  if (r) own = parent ? r->rectWithin(*parent) : r->rect();
  for (Entity* c : children)
    syncTree(*c, r ? &own : nullptr);
}
}  // namespace

void Canvas::layout() {
  // Only a root canvas maps canvas units to the screen; a canvas inside another UI only sorts.
  if (!entity().transform().parent()) {
    const float s = scaleFactor();
    transform().setLocalPosition(Vec3(screenSize(engine()) * 0.5f, 0.f));
    transform().setLocalScale(Vec3(s, s, 1.f));
    transform().setLocalRotation(identityRotation());
  }
  const RectTransform* root = entity().getComponent<RectTransform>();
  const Rect rootRect = root ? root->rect() : Rect{};
  for (Entity* c : entity().transform().children())
    syncTree(*c, root ? &rootRect : nullptr);
}

std::vector<Canvas*> activeRootCanvases(const Engine& engine) {
  std::vector<Canvas*> out;
  for (Entity* r : engine.roots())
    if (r->activeInHierarchy() && !r->isDestroyPending())
      if (auto* c = r->getComponent<Canvas>(); c && c->isActiveAndEnabled()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

void Canvas::visitFields(FieldVisitor& v) {
  v.field("sortOrder", sortOrder);
  v.field("referenceResolution", referenceResolution);
  v.field("matchWidthOrHeight", matchWidthOrHeight);
}

}  // namespace furrow::ui
