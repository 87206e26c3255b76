#pragma once
/// Small labels for sandboxes and developer screens: a press counter and a joystick read-out. Each sits
/// beside a Text and rewrites it.

#include <string>

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

namespace furrow::ui {

/// Shows `prefix` followed by how often Add was called (with its amount).
class CounterLabel : public Component {
  FURROW_COMPONENT(CounterLabel)
 public:
  std::string prefix = "Pressed: ";
  int count = 0;
  void Add(int amount);
  void onStart() override { show(); }
  void visitFields(FieldVisitor& v) override;
  static void declareOperations(OperationList<CounterLabel>& ops) { ops.add("Add", &CounterLabel::Add); }

 private:
  void show();
};

/// Shows the horizontal and vertical values of a FloatingJoystick every frame.
class JoystickReadout : public Component {
  FURROW_COMPONENT(JoystickReadout)
 public:
  Ref<class FloatingJoystick> joystick;
  void onUpdate() override;
  void visitFields(FieldVisitor& v) override { v.field("joystick", joystick); }
};

}  // namespace furrow::ui
