/*
 * Hands a button's scene request to the shell's fade controller when one exists, and otherwise
 * logs it and loads the scene at once.
 */
#include "shell/scene_change_button.h"

#include "platform/core/engine.h"
#include "shell/fade_control_script.h"

void SceneChangeButton::SceneChange(int scene) {
  if (FadeControlScript* fcs = FadeControlScript::fcs) {
    fcs->SceneChange(scene);
    return;
  }
  engine().log().info("SceneChangeButton: no fade controller, loading scene " + std::to_string(scene) +
                      " directly");
  engine().loadScene(scene);
}
