#pragma once

#include "platform/core/component.h"

/// Lets a button of a scene ask the shell's fade controller for a scene change (buttons can only name
/// entities of their own scene). Without a shell (a scene started on its own) the scene is loaded
/// directly.
class SceneChangeButton : public furrow::Component {
  FURROW_COMPONENT(SceneChangeButton)

 public:
  /// Button operation: changes to the scene with build index `scene` through the fader.
  void SceneChange(int scene);

  static void declareOperations(furrow::OperationList<SceneChangeButton>& ops) {
    ops.add("SceneChange", &SceneChangeButton::SceneChange);
  }
};
