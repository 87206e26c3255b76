// Dropped coins: pop up, land and wait while enemies remain, then fly to the farmhand and count.

#include <gtest/gtest.h>

#include "player/coin_behaviour.h"
#include "player_world.h"

namespace {

using furrow::Vec3;

// Coins are dropped from the pool into a built battle, and the tests steer them with one switch,
// the sequencer's enemiesAlive.
class CoinTest : public ::testing::Test {
 protected:
  CoinTest() {
    w.buildBattle();
    sequencer.maxStage = 30;
    sequencer.enemiesAlive = true;
    // Both statics point at a member of this fixture, so the destructor has to clear them or they
    // would dangle into the next test.
    LevelScript::ls = &sequencer;
    BattleRun::current = &sequencer;
  }
  ~CoinTest() override {
    LevelScript::ls = nullptr;
    BattleRun::current = nullptr;
  }

  // A collected coin goes inactive and isn't destroyed, so tests can keep the pointer and read
  // activeSelf from it.
  furrow::Entity* drop(const Vec3& at) {
    return ObjectPooler::Instance->SpawnFromPool("Coin", at, furrow::identityRotation());
  }

  LevelScript sequencer;  // only `enemiesAlive` and `maxStage` are read
  test::PlayerWorld w;
};

TEST_F(CoinTest, CoinsWaitOnTheFloorUntilTheRoomIsClear) {
  PlayerScript& ps = w.spawnPlayer();
  furrow::Entity* coin = drop({4, 0.6f, 3});
  auto* cb = coin->getComponent<CoinBehaviour>();
  float highest = 0.f;
  for (int i = 0; i < 90; ++i) {
    w.frames(1);
    highest = std::max(highest, coin->transform().position().y);
  }
  EXPECT_GT(highest, 2.f);  // popped up
  ASSERT_TRUE(cb->OnGround());
  const Vec3 landed = coin->transform().position();
  EXPECT_LE(landed.y, 0.55f);
  w.seconds(2.f);
  EXPECT_TRUE(coin->activeSelf());
  EXPECT_NEAR(coin->transform().position().x, landed.x, 1e-3f);
  EXPECT_NEAR(coin->transform().position().z, landed.z, 1e-3f);
  EXPECT_EQ(ps.vitals().harvestPoints, 0);

  // The gate opens: the coin flies in at 20 units a second and counts once.
  sequencer.enemiesAlive = false;
  const float distance = glm::distance(landed, ps.transform().position());
  const int frames = w.framesUntil([&] { return !coin->activeSelf(); }, 90);
  // The coin counts from half a unit away, so that part of the way is taken off. A distance of 5
  // would give 4.5 / 20 = 0.225 s, about 10 frames; three frames of slack are allowed.
  EXPECT_NEAR(float(frames) / 45.f, (distance - 0.5f) / 20.f, 3.f / 45.f);
  EXPECT_EQ(ps.vitals().harvestPoints, 1);
  EXPECT_GT(ps.vitals().exp, 3.7f);
  w.seconds(0.5f);
  EXPECT_EQ(ps.vitals().harvestPoints, 1);
}

TEST_F(CoinTest, ACoinDroppedInAClearRoomFliesAsSoonAsItLands) {
  PlayerScript& ps = w.spawnPlayer();
  sequencer.enemiesAlive = false;
  furrow::Entity* coin = drop({5, 0.6f, -4});
  auto* cb = coin->getComponent<CoinBehaviour>();
  w.framesUntil([&] { return cb->OnGround(); }, 200);
  ASSERT_TRUE(cb->OnGround());
  const int frames = w.framesUntil([&] { return !coin->activeSelf(); }, 60);
  EXPECT_LT(frames, 25);
  EXPECT_EQ(ps.vitals().harvestPoints, 1);
}

TEST_F(CoinTest, AFarCoinCountsAtOnce) {
  PlayerScript& ps = w.spawnPlayer();
  sequencer.enemiesAlive = false;
  furrow::Entity* coin = drop({0, 0.6f, 25});
  auto* cb = coin->getComponent<CoinBehaviour>();
  // The coin may be collected in the very frame it lands, so either sign ends the wait. Flying
  // some 25 units at 20 a second would take over a second; being counted within two more frames
  // shows that it never flew.
  w.framesUntil([&] { return cb->OnGround() || !coin->activeSelf(); }, 200);
  w.frames(2);
  EXPECT_FALSE(coin->activeSelf());
  EXPECT_EQ(ps.vitals().harvestPoints, 1);
}

}  // namespace
