#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

class PauseMenu;

/// On the pause panel's ability list: each time the panel opens, the list is filled.
class AbilitySlotCreation : public furrow::Component {
  FURROW_COMPONENT(AbilitySlotCreation)

 public:
  void onCreate() override;
  void onEnable() override;

 private:
  furrow::Ref<PauseMenu> pm;
};
