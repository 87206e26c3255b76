#include "run/run_over_screen.h"

#include "platform/core/engine.h"
#include "platform/ui/text.h"
#include "player/player_script.h"
#include "shell/fade_control_script.h"

void RunOverScreen::onStart() {
  const bool cleared = PlayerScript::player && PlayerScript::player->healthPoints > 0;
  if (title) title->setText(cleared ? clearedText : fallenText);
}

void RunOverScreen::ChangeScene(int scene) {
  if (FadeControlScript::fcs) {
    FadeControlScript::fcs->SceneChange(scene);
    return;
  }
  // Without the shell (the battle started on its own) the scene is replaced at once; the run had
  // stopped time behind this screen.
  engine().time().setTimeScale(1.f);
  engine().loadScene(scene);
}

void RunOverScreen::NewRun() {
  ChangeScene(2);
}

void RunOverScreen::Menu() {
  ChangeScene(1);
}

void RunOverScreen::visitFields(furrow::FieldVisitor& v) {
  v.field("title", title);
  v.field("clearedText", clearedText);
  v.field("fallenText", fallenText);
}
