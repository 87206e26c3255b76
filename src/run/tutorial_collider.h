#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// A hint area of the tutorial rooms: the hint shows while the farmhand stands inside.
class TutorialCollider : public furrow::Component {
  FURROW_COMPONENT(TutorialCollider)

 public:
  /// The hint to show.
  furrow::EntityRef go;

  void onTriggerEnter(const furrow::TriggerEvent& e) override;
  void onTriggerExit(const furrow::TriggerEvent& e) override;
  void visitFields(furrow::FieldVisitor& v) override;
};
