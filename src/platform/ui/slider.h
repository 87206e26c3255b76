#pragma once
/// A slider: a value between a minimum and a maximum, shown by a fill rectangle (its right anchor
/// follows the value) and optionally set by dragging along the slider.

#include <vector>

#include "platform/core/component.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"

namespace furrow::ui {

class Slider : public Component, public PointerHandler {
  FURROW_COMPONENT(Slider)
 public:
  float minValue = 0.f;
  float maxValue = 1.f;
  float value = 0.f;
  bool wholeNumbers = false;
  bool interactable = true;
  /// Stretched from the left to the value.
  Ref<RectTransform> fillRect;
  /// Run with the new value (as a float argument) whenever it changes.
  std::vector<UiAction> onValueChanged;

  /// Sets the value, clamped to the range (and rounded with wholeNumbers).
  void setValue(float v);
  /// The value as a fraction of the range, 0 to 1.
  float normalizedValue() const;

  void onEnable() override { updateVisuals(); }
  bool handlesDrag() const override { return interactable; }
  void onPointerDown(const PointerEvent& e) override { setFromPointer(e.position); }
  void onDrag(const PointerEvent& e) override { setFromPointer(e.position); }
  void visitFields(FieldVisitor& v) override;

 private:
  void setFromPointer(Vec2 screen);
  void updateVisuals();
};

}  // namespace furrow::ui
