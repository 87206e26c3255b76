#pragma once
/// The floating joystick: pressing anywhere on its area puts the stick there; the handle follows the
/// pointer within the stick's radius; releasing hides it. Horizontal and vertical values run from -1 to
/// 1 (right and up positive); inside the dead zone they are 0. Keys (WASD, arrows) give the same values
/// on the desktop through setKeyAxes, used while the stick is not held.
///
/// The entity carries a RectTransform and a raycast-target Image (usually invisible) covering the area;
/// `background` and `handle` are its stick pictures.

#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"

namespace furrow::ui {

class FloatingJoystick : public Component, public PointerHandler {
  FURROW_COMPONENT(FloatingJoystick)
 public:
  Ref<RectTransform> background;
  Ref<RectTransform> handle;
  /// How far the handle may go, as a fraction of the background's radius.
  float handleRange = 1.f;
  /// Stick deflection (0 to 1) below which the values are 0.
  float deadZone = 0.f;
  /// Run when the stick is released.
  std::vector<UiAction> onRelease;

  float Horizontal() const { return value().x; }
  float Vertical() const { return value().y; }
  /// The stick's value, or the keys' while the stick is not held.
  Vec2 value() const { return held_ ? input_ : keys_; }
  bool isHeld() const { return held_; }

  /// Key directions (each -1, 0 or 1) from the input layer, every frame.
  void setKeyAxes(Vec2 axes);
  /// Called on every release (besides the bound actions); returns nothing to undo, lives with the stick.
  void addReleaseListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }

  /// Takes the steering keys from the event system, when there is one.
  void onUpdate() override;
  void onEnable() override;
  void onDisable() override;
  void onPointerDown(const PointerEvent& e) override;
  void onPointerHeld(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void visitFields(FieldVisitor& v) override;

 private:
  void follow(Vec2 screen);
  void release();

  Vec2 input_{0.f};
  Vec2 keys_{0.f};
  bool held_ = false;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace furrow::ui
