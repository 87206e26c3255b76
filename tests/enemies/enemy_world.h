#pragma once
// A battle room for enemy tests: real physics and navigation, animation, a walled 20 x 30 room with a
// floor on the Ground layer and walls tagged "Wall", the main camera, the "BackCanvas", a coin pool, the
// profile, a sequencer that only holds chapter and stage, and a farmhand body whose PlayerScript never
// starts (its TakeDamage is the real one).

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/enemy_chase.h"
#include "enemies/enemy_health_script.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_surface.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"
#include "platform/services/world_services.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_animation.h"
#include "player/bullet_script.h"
#include "player/explosion_bullet.h"
#include "player/player_abilities.h"
#include "player/player_movement.h"
#include "player/player_script.h"
#include "player/player_vitals.h"
#include "progression/battle_pass_kill_counter.h"
#include "run/level_script.h"
#include "shell/object_pooler.h"
#include "shell/player_attributes.h"
#include "support/test_world.h"

namespace enemy_test {

namespace layers = furrow::layers;
using furrow::Entity;
using furrow::Vec3;

/// An enemy body like the game's, with the settings of the test written in: `health` and `chase` are
/// extra JSON fields of EnemyHealthScript and EnemyChase (each starting with a comma, or empty).
inline std::string enemyJson(const std::string& health, const std::string& chase,
                             const std::string& controller = "Animation/Enemies/Lunger") {
  return R"({"name": "Dummy", "tag": "Enemy", "layer": 11,
    "components": [
      {"type": "RigidBody", "mass": 10, "drag": 6, "useGravity": false,
       "freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true},
      {"type": "CapsuleCollider", "isTrigger": true, "radius": 0.6, "height": 2, "center": [0, 1, 0]},
      {"type": "CapsuleCollider", "radius": 0.6, "height": 2, "center": [0, 1, 0]},
      {"type": "NavAgent", "speed": 3, "acceleration": 20},
      {"type": "EnemyHealthScript", "healthPrefab": "Enemies/HealthBar", "damageText": "Player/DamageText")" +
         health + R"(},
      {"type": "EnemyChase")" + chase + R"(}
    ],
    "children": [{"name": "Model", "components": [
      {"type": "Animator", "controller": ")" + controller + R"("}, {"type": "EnemyAnimation"}]}]})";
}

class EnemyWorld : public test::World {
 public:
  EnemyWorld() {
    engine.random().reseed(1234);
    anim = furrow::setupAnimation(engine);
    furrow::ui::registerUiAnimatedProperties(anim->properties());
    services = std::make_unique<furrow::WorldServices>(engine);

    // The profile, for the kill count.
    engine.createEntity("Shell")->addComponent<PlayerAttributes>();
    // The sequencer holds chapter and stage only: it sits on an inactive entity, so it builds no rooms.
    Entity* seq = engine.createEntity("Sequencer");
    seq->setActive(false);
    ls = seq->addComponent<LevelScript>();
    LevelScript::ls = ls;
    BattleRun::current = ls;
    ls->chapter = 1;
    ls->stage = 0;

    Entity* cam = engine.createEntity("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition(Vec3(0, 18, -14));
    cam->transform().lookAt(Vec3(0, 0, 0));
    cam->addComponent<furrow::Camera>();

    back = engine.createEntity("BackCanvas");
    back->addComponent<furrow::ui::RectTransform>();
    back->addComponent<furrow::ui::Canvas>();
    expBar = engine.createEntity("ExpBar", back);
    expBar->addComponent<furrow::ui::RectTransform>();

    room = engine.createEntity("Room");
    room->addComponent<furrow::NavSurface>();
    box(room, "Floor", {0, -0.5f, 0}, {20, 1, 30}, layers::kGround);
    for (auto [name, at, size] : {std::tuple{"WallLeft", Vec3(-9.5f, 1, 0), Vec3(1, 2, 30)},
                                  std::tuple{"WallRight", Vec3(9.5f, 1, 0), Vec3(1, 2, 30)},
                                  std::tuple{"WallBack", Vec3(0, 1, -14.5f), Vec3(20, 2, 1)},
                                  std::tuple{"WallFront", Vec3(0, 1, 14.5f), Vec3(20, 2, 1)}})
      box(room, name, at, size, layers::kWall)->setTag("Wall");

    templ("Test/Coin", R"({"name": "Coin", "layer": 15, "components": [
        {"type": "RigidBody", "mass": 1}, {"type": "SphereCollider", "radius": 0.2}]})");
    engine.instantiate(templ("Test/Pooler", R"({"name": "Pooler", "components": [{"type": "ObjectPooler",
        "pools": [{"tag": "Coin", "prefab": "Test/Coin", "size": 12}]}]})"));

    player = engine.instantiate(templ("Test/Player", R"({"name": "Player", "tag": "Player", "layer": 10,
        "components": [
          {"type": "RigidBody", "mass": 1, "freezeRotationX": true, "freezeRotationY": true,
           "freezeRotationZ": true},
          {"type": "CapsuleCollider", "radius": 0.4, "height": 2, "center": [0, 1, 0]},
          {"type": "PlayerMovement", "enabled": false}, {"type": "PlayerVitals", "enabled": false},
          {"type": "PlayerAbilities", "enabled": false}, {"type": "PlayerScript", "enabled": false}]})"));
    player->transform().setPosition(Vec3(0, 0, -12));
    ps = player->getComponent<PlayerScript>();
    PlayerScript::player = ps;
    ps->vitals().healthPoints = ps->vitals().healthMax = 100000;
    BattlePassKillCounter::monstersKilled = 0;
  }
  ~EnemyWorld() {
    LevelScript::ls = nullptr;
    BattleRun::current = nullptr;
    PlayerScript::player = nullptr;
    services.reset();
  }

  Entity* box(Entity* parent, const std::string& name, const Vec3& at, const Vec3& size, int layer) {
    Entity* e = engine.createEntity(name, parent);
    e->transform().setLocalPosition(at);
    e->setLayer(layer);
    e->addComponent<furrow::BoxCollider>()->setSize(size);
    return e;
  }

  /// An enemy from JSON text at `at`; its starts have run when this returns.
  Entity* spawn(const std::string& json, const Vec3& at) {
    const furrow::Template& t = templ("Test/Enemy" + std::to_string(++enemies), json);
    Entity* e = engine.instantiate(t, at, furrow::identityRotation());
    engine.runPendingStarts();
    return e;
  }
  /// An enemy from an asset template.
  Entity* spawnAsset(const std::string& path, const Vec3& at) {
    const furrow::Template* t = engine.templates().get(path);
    if (!t) {
      ADD_FAILURE() << path << " did not load";
      return nullptr;
    }
    Entity* e = engine.instantiate(*t, at, furrow::identityRotation());
    engine.runPendingStarts();
    return e;
  }

  /// A projectile like the farmhand's (the hit trigger tagged "Bullet" on layer 12 under a body that
  /// carries the BulletScript), placed inside the enemy; it pierces, so it stays for one frame.
  Entity* shoot(Entity* enemy, int damage, bool stun = false) {
    Entity* shot = engine.createEntity("Shot");
    shot->setTag("Bullet");
    shot->setLayer(layers::kProjectileSolid);
    shot->transform().setPosition(enemy->transform().position() + Vec3(0, 1, 0));
    auto* body = shot->addComponent<furrow::RigidBody>();
    body->setKinematic(true);
    body->setUseGravity(false);
    auto* bullet = shot->addComponent<BulletScript>();
    bullet->damage = damage;
    bullet->shot.stun = stun;
    bullet->shot.pierce = true;
    Entity* hit = engine.createEntity("Hit", shot);
    hit->setTag("Bullet");
    hit->setLayer(layers::kPlayerProjectile);
    auto* trigger = hit->addComponent<furrow::SphereCollider>();
    trigger->setRadius(0.3f);
    trigger->setTrigger(true);
    return shot;
  }
  /// A static trigger with `tag` on `layer` around the enemy (an explosion, a cheese piece).
  Entity* touch(Entity* enemy, const std::string& tag, int layer) {
    Entity* e = engine.createEntity(tag);
    e->setTag(tag);
    e->setLayer(layer);
    e->transform().setPosition(enemy->transform().position() + Vec3(0, 1, 0));
    auto* trigger = e->addComponent<furrow::SphereCollider>();
    trigger->setRadius(0.5f);
    trigger->setTrigger(true);
    return e;
  }
  /// Hits with `shot`, runs the frame in which it lands, and removes it.
  void land(Entity* shot) {
    frames(1);
    engine.destroy(shot);
  }

  void seconds(float s) { frames(int(s * 45.f + 0.5f)); }

  /// The damage numbers now under the "BackCanvas".
  std::vector<Entity*> numbers() const {
    std::vector<Entity*> out;
    for (Entity* c : back->transform().children())
      if (c->name() == "DamageText" && !c->isDestroyPending()) out.push_back(c);
    return out;
  }

  std::unique_ptr<furrow::AnimationSystem> anim;
  std::unique_ptr<furrow::WorldServices> services;
  LevelScript* ls = nullptr;
  Entity* back = nullptr;
  Entity* expBar = nullptr;
  Entity* room = nullptr;
  Entity* player = nullptr;
  PlayerScript* ps = nullptr;
  int enemies = 0;
};

}  // namespace enemy_test
