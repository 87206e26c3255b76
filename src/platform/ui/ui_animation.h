#pragma once
/// The UI values clips may animate ("component": "Image", "property": "color"...):
///   Image, Text   "color" (Color), "opacity" (Float: the colour's opacity alone)
///   Image         "fillAmount" (Float)
///   RectTransform "anchoredPosition", "sizeDelta" (Vec3 keys; z is ignored)
/// Call once after the animation system exists and before any clip using them is loaded.

namespace furrow {
class AnimatablePropertyRegistry;
}

namespace furrow::ui {
void registerUiAnimatedProperties(AnimatablePropertyRegistry& registry);
}  // namespace furrow::ui
