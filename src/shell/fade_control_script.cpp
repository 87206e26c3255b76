/*
 * Runs a scene change as a chain of animator triggers and clip events. SceneChange wakes the
 * fader, fires "appear" and leaves the target index in FadeSceneChange, whose clip event loads the
 * scene. The scene-loaded listener then fires "disappear" a frame later, and that clip's event
 * puts the fader back to sleep through Hide. Without a fader the scene loads directly.
 */
#include "shell/fade_control_script.h"

#include "battle/scene_index.h"
#include "platform/anim/animation_system.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "shell/audio_manager.h"

void FadeControlScript::onCreate() {
  fcs = this;
  furrow::Engine& e = engine();
  if (!e.service<furrow::AnimationSystem>()) {
    e.log().info("FadeControlScript: no animation running, scene changes go without the fader");
    return;
  }
  const furrow::Template* t = e.templates().get(fadePrefab);
  furrow::Entity* f = t ? e.instantiate(*t, furrow::Vec3(0.f), furrow::identityRotation()) : nullptr;
  if (!f) return;
  fade = f->ref();
  fadeAnim = furrow::Ref<furrow::Animator>(f->getComponentInChildren<furrow::Animator>(true));
  fsc = furrow::Ref<FadeSceneChange>(f->getComponentInChildren<FadeSceneChange>(true));
  // The fader must outlive the scene load, because it still has to play "disappear" in the new
  // scene.
  e.setPersistent(f);
  f->setActive(false);
}

void FadeControlScript::onEnable() {
  // One subscription for the life of the shell, however often it is enabled.
  if (sceneListener_ != 0) return;
  sceneListener_ = engine().addSceneLoadedListener([this](int, const std::string&) { OnSceneLoaded(); });
}

// The listener captures this component, so it has to go first; left in place, the next scene load
// would call into a destroyed object.
void FadeControlScript::onDestroy() {
  if (sceneListener_ != 0) engine().removeSceneLoadedListener(sceneListener_);
  sceneListener_ = 0;
  if (fcs == this) fcs = nullptr;
}

void FadeControlScript::ChangeScene(furrow::Engine& engine, int scene) {
  if (fcs) {
    fcs->SceneChange(scene);
    return;
  }
  engine.time().setTimeScale(1.f);
  engine.loadScene(scene);
}

void FadeControlScript::SceneChange(int scene) {
  furrow::Entity* f = fade.get();
  FadeSceneChange* s = fsc.get();
  if (f && s) {
    // The fader sleeps between changes, so it is woken before its animator gets the trigger.
    f->setActive(true);
    if (furrow::Animator* a = fadeAnim.get()) a->setTrigger("appear");
    s->scene = scene;
  } else {
    // No fader to cover the change: change at once, as its end would.
    engine().time().setTimeScale(1.f);
    engine().loadScene(scene);
  }
  // The music switches as the change begins, while the cover is still fading in.
  if (AudioManager* audio = AudioManager::instance) {
    if (scene == scenes::kMenu)
      audio->Play("ThemeMusic", "Music");
    else
      audio->Stop("ThemeMusic");
  }
}

void FadeControlScript::Hide() {
  if (furrow::Entity* f = fade.get()) f->setActive(false);
}

void FadeControlScript::OnSceneLoaded() {
  if (isActiveAndEnabled()) startRoutine(uncoverNextFrame());
}

furrow::Routine FadeControlScript::uncoverNextFrame() {
  co_await furrow::wait::nextFrame();
  if (furrow::Animator* a = fadeAnim.get()) a->setTrigger("disappear");
}

void FadeControlScript::visitFields(furrow::FieldVisitor& v) {
  v.field("fadePrefab", fadePrefab);
  v.state("fade", fade);
  v.state("fadeAnim", fadeAnim);
  v.state("fsc", fsc);
}

std::string FadeControlScript::validate() const {
  return fadePrefab.empty() ? "fadePrefab: the fader template is not set" : std::string();
}
