#pragma once
/// A button: a press handler bound in the template, a pressed look, and an interactable flag. The
/// button's graphic (the Image on its entity) is tinted while pressed and while not interactable.

#include <vector>

#include "platform/core/component.h"
#include "platform/ui/pointer_handler.h"

namespace furrow::ui {

class Button : public Component, public PointerHandler {
  FURROW_COMPONENT(Button)
 public:
  /// A button that is not interactable ignores presses (it still counts as a button under the pointer).
  bool interactable = true;
  Color normalColor{1.f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  /// Run in order on a click.
  std::vector<UiAction> onClick;

  void setInteractable(bool on);
  /// Runs the click actions as a click would (if interactable).
  void press();
  bool isPressed() const { return pressed_; }

  void onEnable() override { applyLook(); }
  void onPointerDown(const PointerEvent&) override;
  void onPointerUp(const PointerEvent&) override;
  void onPointerClick(const PointerEvent&) override;
  void visitFields(FieldVisitor& v) override;

 private:
  void applyLook();
  bool pressed_ = false;
};

}  // namespace furrow::ui
