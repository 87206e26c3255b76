#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

namespace furrow::ui {
class Text;
}

/// The level display of the early level-unlock model: it finds the manager (tagged "GameManager") on
/// start and shows nothing.
class Show_Level : public furrow::Component {
  FURROW_COMPONENT(Show_Level)

 public:
  furrow::EntityRef GameManager;
  furrow::Ref<furrow::ui::Text> level;
  int CurrLevel = 0;

  void onStart() override;
  void visitFields(furrow::FieldVisitor& v) override;
};
