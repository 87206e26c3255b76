/*
 * Gives the animation system named getter and setter pairs for UI values. Colours are written
 * straight to the field, while fill amount, position and size go through the component's setters.
 */
#include "platform/ui/ui_animation.h"

#include "platform/anim/animatable_property.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace furrow::ui {

namespace {
// Shared by Image and Text, which both have a color field. Setting "color" replaces the alpha as
// well, so it and "opacity" write the same value when both are animated on one component.
template <class G>
void addGraphic(AnimatablePropertyRegistry& r) {
  r.addColor<G>(
      "color", [](const G& g) { return g.color; }, [](G& g, const Color& c) { g.color = c; });
  r.addFloat<G>(
      "opacity", [](const G& g) { return g.color.a; }, [](G& g, float a) { g.color.a = a; });
}
}  // namespace

void registerUiAnimatedProperties(AnimatablePropertyRegistry& r) {
  addGraphic<Image>(r);
  addGraphic<Text>(r);
  r.addFloat<Image>(
      "fillAmount", [](const Image& i) { return i.fillAmount; },
      [](Image& i, float f) { i.setFillAmount(f); });
  r.addVec3<RectTransform>(
      "anchoredPosition", [](const RectTransform& t) { return Vec3(t.anchoredPosition, 0.f); },
      [](RectTransform& t, const Vec3& p) { t.setAnchoredPosition(Vec2(p)); });
  r.addVec3<RectTransform>(
      "sizeDelta", [](const RectTransform& t) { return Vec3(t.sizeDelta, 0.f); },
      [](RectTransform& t, const Vec3& s) { t.setSizeDelta(Vec2(s)); });
}

}  // namespace furrow::ui
