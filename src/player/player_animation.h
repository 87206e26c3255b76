#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

#include <string_view>

class PlayerScript;

/// Beside the farmhand model's animator: passes the throw and death clips' events to the root. On the
/// model of the farmhand's clone it passes the throw's events to the clone's root by name.
class PlayerAnimation : public furrow::Component {
  FURROW_COMPONENT(PlayerAnimation)

 public:
  furrow::Ref<PlayerScript> ps;

  void ThrowWeapon();
  void FinishThrow();
  void SetThrowPoints();
  void ShowEnd();

  void onCreate() override;
  void visitFields(furrow::FieldVisitor& v) override;

  static void declareOperations(furrow::OperationList<PlayerAnimation>& ops) {
    ops.add("ThrowWeapon", &PlayerAnimation::ThrowWeapon);
    ops.add("FinishThrow", &PlayerAnimation::FinishThrow);
    ops.add("SetThrowPoints", &PlayerAnimation::SetThrowPoints);
    ops.add("ShowEnd", &PlayerAnimation::ShowEnd);
  }

 private:
  void RelayToParent(std::string_view operation);

  /// True when the parent is the farmhand itself.
  bool player = false;
};
