#pragma once

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

/// One flying currency icon: after its appear clip it speeds towards a counter label, adds its value
/// to the number shown there once it is close, and plays its "reached" clip, which removes it.
class CurrencyAddition : public furrow::Component {
  FURROW_COMPONENT(CurrencyAddition)

 public:
  /// Acceleration towards the label, UI units per second per second.
  static constexpr float kAcceleration = 5000.f;
  /// Closer than this (UI units) the icon delivers its value.
  static constexpr float kReachDistance = 300.f;

  int value = 0;
  /// The counter it flies to; its text must be a decimal integer.
  furrow::Ref<furrow::ui::Text> valueText;

  /// Animation event at the end of the appear clip.
  void StartMoving() { move = true; }
  /// Animation event at the end of the "reached" clip.
  void DestroyObject();

  void onStart() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<CurrencyAddition>& ops) {
    ops.add("StartMoving", &CurrencyAddition::StartMoving);
    ops.add("DestroyObject", &CurrencyAddition::DestroyObject);
  }

 private:
  void deliver();

  furrow::Vec2 targetPosition{0.f};
  bool move = false;
  bool reached = false;
  furrow::Ref<furrow::Animator> anim;
  furrow::Ref<furrow::ui::RectTransform> rt;
  float speed = 0.f;
  float maxSpeed = 0.f;
};
