#pragma once

#include <string>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/field_visitor.h"
#include "shell/fade_scene_change.h"

/// The one way the game changes scenes from inside: a full-screen cover fades in, the scene is
/// replaced behind it, and the cover fades out again. The fader's clips run in real time, so a change
/// also completes from the paused game. Lives on the shell entity; the fader it makes survives every
/// scene load as well.
class FadeControlScript : public furrow::Component {
  FURROW_COMPONENT(FadeControlScript)

 public:
  /// The fade controller of the shell (nullptr before the shell exists).
  static inline FadeControlScript* fcs = nullptr;

  /// Resource path of the fader template: a cover with an animator whose "appear" and "disappear"
  /// clips end in FadeSceneChange's ChangeScene and Hide. Loaded when the shell is created, and only
  /// when the engine runs animation (a shell without it changes scenes without a fade).
  std::string fadePrefab;

  /// Covers the screen and then loads the scene with build index `scene`; the theme plays in the
  /// menu (1) only.
  void SceneChange(int scene);
  /// Changes to the scene with build index `scene`: through the shell's fader when there is one, else
  /// at once at normal speed (a scene started on its own, without the shell).
  static void ChangeScene(furrow::Engine& engine, int scene);
  /// Puts the fader to sleep (end of the "disappear" clip).
  void Hide();

  void onCreate() override;
  void onEnable() override;
  void onDestroy() override;
  void visitFields(furrow::FieldVisitor& v) override;
  std::string validate() const override;

  static void declareOperations(furrow::OperationList<FadeControlScript>& ops) {
    ops.add("SceneChange", &FadeControlScript::SceneChange);
    ops.add("Hide", &FadeControlScript::Hide);
  }

 private:
  void OnSceneLoaded();
  furrow::Routine uncoverNextFrame();

  furrow::EntityRef fade;
  furrow::Ref<furrow::Animator> fadeAnim;
  furrow::Ref<FadeSceneChange> fsc;
  int sceneListener_ = 0;
};
