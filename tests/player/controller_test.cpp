// The farmhand's controller: runs while the stick is held, throws at the nearest enemy while standing,
// retargets on release, three-way throws and the critical test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/nav/nav_surface.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigid_body.h"
#include "player/bullet_script.h"
#include "player_world.h"

namespace {

using furrow::Vec2;
using furrow::Vec3;

/// Clip time of the throw clip's ThrowWeapon event at speed 1.
constexpr float kThrowEventTime = 0.22f;

class ControllerTest : public ::testing::Test {
 protected:
  ControllerTest() { w.buildBattle(); }

  /// Frames run so far, and the frames at which projectiles left.
  struct Timeline {
    std::vector<int> throwFrames;
  };
  Timeline run(int frameCount) {
    Timeline t;
    for (int i = 0; i < frameCount; ++i) {
      const int before = w.throws();
      w.frames(1);
      for (int k = before; k < w.throws(); ++k) t.throwFrames.push_back(i);
    }
    return t;
  }
  /// The projectile the pool handed out last.
  BulletScript* lastBullet() {
    const auto order = ObjectPooler::Instance->poolDictionary.find("pb")->second.inOrder();
    return order.back()->getComponent<BulletScript>();
  }

  test::PlayerWorld w;
};

TEST_F(ControllerTest, ThrowsAQuarterPeriodAfterStoppingThenOncePerPeriod) {
  PlayerScript& ps = w.spawnPlayer();
  w.enemy({0, 0, 8});
  w.stick().setKeyAxes({1, 0});
  w.frames(20);
  EXPECT_EQ(w.throws(), 0);
  w.stick().setKeyAxes({0, 0});
  const Timeline t = run(int(3.6f * 45));

  ASSERT_EQ(t.throwFrames.size(), 4u);
  // Trigger after 0.25 s of standing, projectile at the clip's throw event: then one per second.
  EXPECT_NEAR(float(t.throwFrames[0] + 1) / 45.f, 0.25f + kThrowEventTime, 2.5f / 45.f);
  for (std::size_t k = 1; k < t.throwFrames.size(); ++k)
    EXPECT_NEAR(float(t.throwFrames[k] - t.throwFrames[k - 1]) / 45.f, 1.f, 1.5f / 45.f);

  // Facing the enemy, the projectile flies at it at the throw speed.
  const Vec3 toEnemy = glm::normalize(Vec3(0, 0, 8) - ps.transform().position());
  BulletScript* last = lastBullet();
  EXPECT_NEAR(glm::length(last->lastVelocity), ps.movement().bulletSpeed, 1e-3f);
  EXPECT_GT(glm::dot(glm::normalize(Vec3(last->lastVelocity.x, 0, last->lastVelocity.z)),
                     Vec3(toEnemy.x, 0, toEnemy.z)),
            0.97f);
  EXPECT_EQ(last->damage == ps.movement().power || last->damage == int(std::nearbyint(1.5f * float(ps.movement().power))), true);
}

TEST_F(ControllerTest, NeverThrowsWhileRunningAndRunsAtFullSpeedWithAPartialStick) {
  PlayerScript& ps = w.spawnPlayer();
  furrow::Entity* foe = w.enemy({0, 0, 6});
  w.frames(45);  // standing: the marker goes under the target and throws begin
  ASSERT_TRUE(ps.movement().targetEffectRef);
  EXPECT_EQ(ps.movement().targetEffectRef->transform().parent(), foe);
  const int thrown = w.throws();

  w.stick().setKeyAxes({-0.3f, 0});
  w.frames(10);
  const Vec3 from = ps.transform().position();
  const Timeline t = run(90);
  const Vec3 to = ps.transform().position();

  EXPECT_TRUE(t.throwFrames.empty());
  EXPECT_EQ(w.throws(), thrown);
  EXPECT_EQ(ps.movement().anim->currentState(), "Run");
  EXPECT_NEAR(glm::length(Vec3(to.x - from.x, 0, to.z - from.z)), ps.movement().movementSpeed * 2.f, 0.2f);
  EXPECT_NEAR(to.z, from.z, 1e-2f);
  EXPECT_LT(to.x, from.x);
  // Running keeps the marker on the last target; the farmhand faces where it runs.
  EXPECT_EQ(ps.movement().targetEffectRef->transform().parent(), foe);
  EXPECT_LT(ps.transform().forward().x, -0.99f);
}

TEST_F(ControllerTest, RunningKicksUpDustThatClearsItself) {
  PlayerScript& ps = w.spawnPlayer();
  auto puffs = [&] {
    int n = 0;
    for (furrow::Entity* r : w.engine.roots())
      if (r->name() == "DustPuff" && !r->isDestroyPending()) ++n;
    return n;
  };
  w.stick().setKeyAxes({0, 1});
  int most = 0, seen = 0;
  for (int i = 0; i < 2 * 45; ++i) {
    const int before = puffs();
    w.frames(1);
    if (puffs() > before) ++seen;
    most = std::max(most, puffs());
  }
  EXPECT_GE(seen, 3);  // one every half second
  EXPECT_LE(seen, 4);
  EXPECT_LE(most, 2);
  w.stick().setKeyAxes({0, 0});
  w.seconds(1.f);
  EXPECT_EQ(puffs(), 0);
  EXPECT_EQ(ps.movement().anim->currentState(), "Idle");
}

TEST_F(ControllerTest, StandingAloneStartsTheIdleSpecial) {
  PlayerScript& ps = w.spawnPlayer();
  int firstWait = -1;
  for (int i = 0; i < 10 * 45 && firstWait < 0; ++i) {
    w.frames(1);
    if (ps.movement().anim->currentState() == "Wait") firstWait = i;
  }
  EXPECT_NEAR(float(firstWait) / 45.f, float(ps.movement().playerSpecialAnim), 0.1f);
}

TEST_F(ControllerTest, ReleasingTheStickRetargetsAtOnce) {
  PlayerScript& ps = w.spawnPlayer();
  furrow::Entity* far = w.enemy({0, 0, 9});
  furrow::Entity* other = w.enemy({8, 0, 8});
  w.frames(12);
  ASSERT_EQ(ps.movement().selectedTarget, far);

  // Held by the pointer; the other enemy comes close between two searches.
  furrow::ui::FloatingJoystick& stick = w.stick();
  stick.onPointerDown({{360, 300}, {360, 300}, {0, 0}, {}});
  ASSERT_TRUE(stick.isHeld());
  other->transform().setPosition({1, 0, 1});
  EXPECT_EQ(ps.movement().selectedTarget, far);
  stick.onPointerUp({{360, 300}, {360, 300}, {0, 0}, {}});
  EXPECT_EQ(ps.movement().selectedTarget, other);

  // No enemy left: a release keeps the target it has.
  far->setTag("Untagged");
  other->setTag("Untagged");
  stick.onPointerDown({{360, 300}, {360, 300}, {0, 0}, {}});
  stick.onPointerUp({{360, 300}, {360, 300}, {0, 0}, {}});
  EXPECT_EQ(ps.movement().selectedTarget, other);
}

TEST_F(ControllerTest, NearestEnemyTiesGoToTheFirstFound) {
  PlayerScript& ps = w.spawnPlayer();
  EXPECT_EQ(ps.FindNearestEnemy(), nullptr);
  furrow::Entity* first = w.enemy({5, 0, 0});
  furrow::Entity* second = w.enemy({-5, 0, 0});
  w.enemy({0, 0, 7});
  EXPECT_EQ(ps.FindNearestEnemy(), first);
  w.seconds(1.f);  // several searches
  EXPECT_EQ(ps.movement().selectedTarget, first);
  second->transform().setPosition({-4.9f, 0, 0});
  EXPECT_EQ(ps.FindNearestEnemy(), second);
}

TEST_F(ControllerTest, ThreeWayThrowsLeaveFromThreeShootPoints) {
  for (bool threeWay : {false, true}) {
    SCOPED_TRACE(threeWay ? "three-way" : "single");
    test::PlayerWorld world;
    world.buildBattle();
    PlayerScript& ps = world.spawnPlayer();
    ps.abilities().threeWay = threeWay;
    world.enemy({0, 0, 10});
    world.frames(int(1.6f * 45));  // one throw: a target after the first search, then a full period
    ASSERT_EQ(world.throws(), threeWay ? 3 : 1);

    std::vector<Vec3> dirs;
    std::vector<Vec3> starts;
    for (furrow::Entity* b : world.engine.findAllWithTag("Bullet"))
      if (auto* bs = b->getComponent<BulletScript>()) {
        dirs.push_back(glm::normalize(bs->lastVelocity));
        starts.push_back(b->transform().position());
      }
    ASSERT_EQ(dirs.size(), threeWay ? 3u : 1u);
    if (!threeWay) continue;
    // One straight ahead and two turned about 20 degrees to either side, from distinct points.
    std::vector<float> angles;
    for (const Vec3& d : dirs)
      angles.push_back(glm::degrees(std::atan2(d.x, d.z)));
    std::sort(angles.begin(), angles.end());
    EXPECT_NEAR(angles[1] - angles[0], 20.f, 1.f);
    EXPECT_NEAR(angles[2] - angles[1], 20.f, 1.f);
    EXPECT_GT(glm::distance(starts[0], starts[1]), 0.1f);
    EXPECT_GT(glm::distance(starts[1], starts[2]), 0.1f);
  }
}

TEST_F(ControllerTest, CriticalThrowsRoundTiesToEven) {
  PlayerScript& ps = w.spawnPlayer();
  struct Case {
    int power;
    float multiplier, rate;
    int damage;
    bool critical;
  };
  for (const Case c : {Case{51, 1.5f, 1.f, 76, true}, Case{53, 1.5f, 1.f, 80, true}, Case{51, 1.5f, 0.f, 51, false},
                       Case{40, 2.25f, 1.f, 90, true}, Case{40, 1.f, 1.f, 40, true}}) {
    SCOPED_TRACE(c.power);
    ps.movement().power = c.power;
    ps.movement().criticalDamageMultiplier = c.multiplier;
    ps.movement().criticalRate = c.rate;
    ps.Shoot({0, 1, 0}, furrow::identityRotation());
    EXPECT_EQ(lastBullet()->damage, c.damage);
    EXPECT_EQ(lastBullet()->critical, c.critical) << "the projectile says whether the test came out";
  }

  // About one throw in five is critical at the default rate.
  ps.movement().power = 51;
  ps.movement().criticalDamageMultiplier = 1.5f;
  ps.movement().criticalRate = 0.2f;
  int critical = 0;
  for (int i = 0; i < 500; ++i) {
    ps.Shoot({0, 1, 0}, furrow::identityRotation());
    if (lastBullet()->damage == 76) ++critical;
    EXPECT_EQ(lastBullet()->critical, lastBullet()->damage == 76) << "a pooled projectile keeps no old flag";
  }
  EXPECT_GT(critical, 70);
  EXPECT_LT(critical, 130);
}

}  // namespace

namespace {

TEST(ControllerFloor, AFarmhandPushedOffTheFloorIsPutBackWhereItStood) {
  test::PlayerWorld w;
  w.buildBattle();
  // A walled room's floor with its navigation, as the rooms have.
  furrow::Entity* room = w.engine.createEntity("Room");
  room->addComponent<furrow::NavSurface>();
  furrow::Entity* floor = w.engine.createEntity("RoomFloor", room);
  floor->setLayer(furrow::layers::kGround);
  floor->transform().setPosition({0, -0.5f, 20});
  floor->addComponent<furrow::BoxCollider>()->setSize({10, 1, 10});
  PlayerScript& p = w.spawnPlayer({2, 0, 21});
  w.frames(20);
  const furrow::Vec3 stood = p.transform().position();
  ASSERT_NEAR(stood.y, 0.f, 0.1f);

  // Squeezed through a wall and falling beside the room.
  p.transform().setPosition({9, -3, 21});
  w.frames(3);
  const furrow::Vec3 back = p.transform().position();
  EXPECT_NEAR(back.x, stood.x, 0.1f);
  EXPECT_NEAR(back.z, stood.z, 0.1f);
  EXPECT_GT(back.y, -0.5f);
  w.frames(20);
  EXPECT_NEAR(p.transform().position().y, 0.f, 0.1f) << "it stays on the floor";
}

}  // namespace
