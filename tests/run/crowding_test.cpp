// A crowd in a real room of chapter 1: enemies press in on a farmhand that stands still to throw; it
// must keep its footing (the game's one verb is standing still), and still walk and meet walls as before.

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "enemies/enemy_health_script.h"
#include "platform/core/engine.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/floating_joystick.h"
#include "player/player_script.h"
#include "player/player_vitals.h"
#include "run/level_script.h"
#include "run/run_world.h"
#include "shell/store_keys.h"

namespace {

using furrow::Entity;
using furrow::Vec3;

const std::filesystem::path kAssets(FURROW_TEST_ASSETS);

class Crowding : public ::testing::Test {
 protected:
  void SetUp() override {
    w.profile(0);
    w.engine.store().setInt(keys::FirstTime, 1);
    ASSERT_TRUE(w.engine.loadSceneNow("battle")) << w.errors();
    w.frames(10);
    ls = LevelScript::ls;
    ASSERT_NE(ls, nullptr);
    player = PlayerScript::player;
    ASSERT_NE(player, nullptr);
    // The room's own enemies go; the farmhand cannot die of what follows.
    for (Entity* e : w.engine.findAllWithTag("Enemy")) w.engine.destroy(e);
    player->vitals().healthMax = player->vitals().healthPoints = 1000000;
    room = ls->CurrentStage()->transform().position();
  }
  /// `n` chasers from the real template in a ring of radius 1.6 around `at`.
  void ring(const Vec3& at, int n) {
    const furrow::Template* t = w.engine.templates().get("Enemies/Chaser");
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < n; ++i) {
      const float a = 6.2831853f * float(i) / float(n);
      w.engine.instantiate(*t, at + Vec3(1.6f * std::cos(a), 0.f, 1.6f * std::sin(a)), furrow::identityRotation());
    }
    w.engine.runPendingStarts();
    // They outlast the farmhand's throws: the whole 5 s is spent pressing in.
    for (Entity* e : w.engine.findAllWithTag("Enemy")) e->getComponent<EnemyHealthScript>()->health = 1e6f;
  }
  Vec3 flat(Vec3 v) const { return Vec3(v.x, 0.f, v.z); }

  test::RunWorld w{kAssets};
  LevelScript* ls = nullptr;
  PlayerScript* player = nullptr;
  Vec3 room{0.f};
};

TEST_F(Crowding, FourChasersDoNotShoveAStandingFarmhand) {
  for (const Vec3& spot : {Vec3(0, 0, 8), Vec3(-6, 0, 8)}) {  // open floor, and beside the side wall
    SCOPED_TRACE(spot.x);
    const Vec3 start = room + spot;
    player->transform().setPosition(start);
    w.frames(2);
    ring(start, 4);
    float farthest = 0.f;
    for (int i = 0; i < 45 * 5; ++i) {
      w.frames(1);
      farthest = std::max(farthest, glm::length(flat(player->transform().position() - start)));
    }
    EXPECT_LT(farthest, 0.5f);
    EXPECT_LT(player->vitals().healthPoints, player->vitals().healthMax) << "they reached it and hurt it";
    for (Entity* e : w.engine.findAllWithTag("Enemy")) w.engine.destroy(e);
    w.frames(2);
  }
}

TEST_F(Crowding, AFarmhandOnTheMoveStillWalksAndStopsAtTheWall) {
  const Vec3 start = room + Vec3(0, 0, 8);
  player->transform().setPosition(start);
  w.frames(2);
  auto* stick = w.engine.find("Canvas/Floating Joystick")->getComponent<furrow::ui::FloatingJoystick>();
  stick->setKeyAxes({-1, 0});  // held to the left for 3 s: across 8 units to the wall
  w.frames(45 * 3);
  stick->setKeyAxes({0, 0});
  const float x = player->transform().position().x - room.x;
  EXPECT_LT(x, -6.5f) << "it walked";
  EXPECT_GT(x, -8.f) << "the wall's inner face stops it";
}

}  // namespace
