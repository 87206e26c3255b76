#include "shell/fade_scene_change.h"

#include "platform/core/engine.h"
#include "shell/fade_control_script.h"

void FadeSceneChange::ChangeScene() {
  // A change can start from the paused game; the next scene must not start frozen.
  engine().time().setTimeScale(1.f);
  engine().loadScene(scene);
}

void FadeSceneChange::Hide() {
  if (FadeControlScript::fcs)
    FadeControlScript::fcs->Hide();
  else
    entity().setActive(false);
}
