#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// An early level-unlock model: the first level is open from the start and each cleared level opens the
/// next. Nothing reads its flags.
class Game_Manager : public furrow::Component {
  FURROW_COMPONENT(Game_Manager)

 public:
  bool Level1Clear = false, Level2Clear = false, Level3Clear = false, Level4Clear = false, Level5Clear = false;
  bool Level1Unlocked = false, Level2Unlocked = false, Level3Unlocked = false, Level4Unlocked = false,
       Level5Unlocked = false;

  void onStart() override;
  void onUpdate() override;
  void visitFields(furrow::FieldVisitor& v) override;
};
