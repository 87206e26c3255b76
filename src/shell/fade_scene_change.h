#pragma once

#include "platform/core/component.h"
#include "platform/core/field_visitor.h"

/// Sits on the fader: remembers which scene to load once the cover has hidden the screen, and
/// receives the two events of the fader's clips.
class FadeSceneChange : public furrow::Component {
  FURROW_COMPONENT(FadeSceneChange)

 public:
  /// Build index loaded when the "appear" clip has covered the screen.
  int scene = 0;

  /// End of "appear": the game runs at normal speed again in the new scene, which replaces this one.
  void ChangeScene();
  /// End of "disappear": the cover is gone, so the fader goes to sleep.
  void Hide();

  static void declareOperations(furrow::OperationList<FadeSceneChange>& ops) {
    ops.add("ChangeScene", &FadeSceneChange::ChangeScene);
    ops.add("Hide", &FadeSceneChange::Hide);
  }
  void visitFields(furrow::FieldVisitor& v) override { v.field("scene", scene); }
};
