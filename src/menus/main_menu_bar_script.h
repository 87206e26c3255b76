#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "platform/ui/rect_transform.h"

/// A plain fill bar of the menu: the fill is scaled sideways to the share of the full value shown.
/// The values come from the template or from an animation clip.
class MainMenuBarScript : public furrow::Component {
  FURROW_COMPONENT(MainMenuBarScript)

 public:
  float maxValue = 1.f;
  float currentValue = 0.f;
  /// The fill.
  furrow::Ref<furrow::ui::RectTransform> bar;

  void onFixedUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;
};
