#pragma once
// A small battle world around the farmhand: a floor, the main camera, the HUD canvas with the joystick,
// experience bar and coin counter, the back canvas for health bars and numbers, the object pool with
// the real projectile and coin, and the real farmhand template. Physics and animation run for real.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layers.h"
#include "platform/services/world_services.h"
#include "platform/ui/floating_joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/player_abilities.h"
#include "player/player_movement.h"
#include "player/player_script.h"
#include "player/player_vitals.h"
#include "run/level_script.h"
#include "shell/audio_manager.h"
#include "shell/object_pooler.h"
#include "shell/player_attributes.h"
#include "shell/shell_world.h"
#include "support/recorder.h"

namespace test {

inline const std::vector<std::string>& battleTemplates() {
  static const std::vector<std::string> t = {
      R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 14, -10], "rotation": [50, 0, 0],
          "components": [{"type": "Camera", "fieldOfView": 50}]})",
      R"({"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortOrder": 1}],
   "children": [
     {"name": "Floating Joystick",
      "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.6], "sizeDelta": [0, 0]},
                     {"type": "Image", "color": [1, 1, 1, 0]},
                     {"type": "FloatingJoystick", "background": {"ref": "Floating Joystick/Background"},
                      "handle": {"ref": "Floating Joystick/Background/Handle"}}],
      "children": [{"name": "Background", "components": [{"type": "RectTransform", "sizeDelta": [300, 300]}],
                    "children": [{"name": "Handle", "components": [{"type": "RectTransform", "sizeDelta": [120, 120]}]}]}]},
     {"name": "ExpBar", "components": [{"type": "RectTransform", "sizeDelta": [1200, 40]}],
      "children": [
        {"name": "Exp", "scale": [0, 1, 1],
         "components": [{"type": "RectTransform", "pivot": [0, 0.5], "anchoredPosition": [-600, 0], "sizeDelta": [1200, 40]}]},
        {"name": "LevelText", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Lv 1"}]}]},
     {"name": "HarvestPoints", "components": [{"type": "RectTransform"}],
      "children": [{"name": "HarvestPointValue", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "7"}]}]}
   ]})",
      R"({"name": "BackCanvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}]})",
      R"({"name": "ObjectPooler", "components": [{"type": "ObjectPooler", "pools": [
     {"tag": "pb", "prefab": "T/Projectile", "size": 12},
     {"tag": "Coin", "prefab": "Battle/Coin", "size": 8}]}]})"};
  return t;
}

class PlayerWorld : public ShellWorld {
 public:
  PlayerWorld() {
    registerTestComponents(engine);
    services = std::make_unique<furrow::WorldServices>(engine);
    engine.random().reseed(11);
    // The real projectile, with a recorder that notes every throw.
    templ("T/Projectile",
          R"({"template": "Battle/PlayerProjectile", "components": [{"type": "Recorder", "label": "pb"}]})");
    templ("T/Enemy", R"({"name": "Enemy", "tag": "Enemy", "layer": 11})");
    furrow::Entity* floor = engine.createEntity("Floor");
    floor->setLayer(furrow::layers::kGround);
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<furrow::BoxCollider>()->setSize({60, 1, 60});
  }
  ~PlayerWorld() {
    for (furrow::Entity* r : std::vector<furrow::Entity*>(engine.roots()))
      engine.destroy(r);
    engine.runFrame(0.f);
    services.reset();
    PlayerScript::player = nullptr;
    LevelScript::ls = nullptr;
    BattleRun::current = nullptr;
    ObjectPooler::Instance = nullptr;
    PlayerAttributes::pa = nullptr;
    AudioManager::instance = nullptr;
  }

  /// The camera, the HUD and back canvases and the object pool.
  void buildBattle() {
    int k = 0;
    for (const std::string& json : battleTemplates())
      engine.instantiate(templ("T/Battle" + std::to_string(k++), json));
    engine.runPendingStarts();  // the pool fills (each copy is enabled once on creation)
    journal().clear();
  }

  /// Creates the profile (before the farmhand, which reads it on start).
  PlayerAttributes& profile() {
    furrow::Entity* e = engine.createEntity("Profile");
    return *e->addComponent<PlayerAttributes>();
  }

  /// The farmhand from its real template at `at`, started.
  PlayerScript& spawnPlayer(const furrow::Vec3& at = {0, 0, 0}) {
    const furrow::Template* t = engine.templates().get("Player/Player");
    EXPECT_NE(t, nullptr) << "Player/Player did not load";
    furrow::Entity* e = engine.instantiate(*t, at, furrow::identityRotation());
    engine.runPendingStarts();
    return *e->getComponent<PlayerScript>();
  }

  furrow::Entity* enemy(const furrow::Vec3& at) {
    return engine.instantiate(*engine.templates().get("T/Enemy"), at, furrow::identityRotation());
  }

  furrow::ui::FloatingJoystick& stick() {
    return *engine.find("Canvas/Floating Joystick")->getComponent<furrow::ui::FloatingJoystick>();
  }
  std::string text(const std::string& path) {
    furrow::Entity* e = engine.find(path);
    return e ? e->getComponent<furrow::ui::Text>()->text : "<none>";
  }
  /// Number of throws so far (projectiles handed out by the pool).
  int throws() const { return int(entries("pb.enable").size()); }

  void seconds(float s) { frames(int(s * 45.f + 0.5f)); }

  std::unique_ptr<furrow::WorldServices> services;
};

}  // namespace test
