// The trajectory throwers' warnings and beams with the real templates (the cugunber's strip and seed
// beam, the mechanized bee's strip and laser): the strip lies from the release point along the throw,
// the thrower's pose holds until it fires, the beam takes its place and hurts once per step in, or,
// the bee's, for as long as the farmhand stays; a thrower that dies takes its waiting strips along.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/danger_area.h"
#include "enemies/cugunber_laser.h"
#include "enemies/mechanized_bee_laser.h"
#include "enemies/mechanized_bee_script.h"
#include "enemies/ranged_world.h"
#include "enemies/trajectory_script.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider.h"

namespace enemy_test {
namespace {

class Trajectory : public ::testing::Test {
 protected:
  Trajectory() {
    w.ls->chapter = 1;
    w.ls->stage = 1;
    w.player->transform().setPosition(Vec3(-7, 0, -12));
  }
  /// A thrower of `kind` at (0, 0, 6) facing -z, which throws when the test says so.
  EnemyRanged* spawn(const std::string& kind) {
    Entity* e = w.spawnAsset(kind, Vec3(0, 0, 6));
    e->transform().setRotation(furrow::lookRotation(Vec3(0, 0, -1)));
    auto* r = e->getComponent<EnemyRanged>();
    r->canRoam = false;
    r->setEnabled(false);
    return r;
  }
  std::vector<TrajectoryScript*> markers() const {
    std::vector<TrajectoryScript*> out;
    for (Entity* e : w.engine.roots())
      if (auto* m = e->getComponent<TrajectoryScript>(); m && !e->isDestroyPending()) out.push_back(m);
    return out;
  }
  RangedWorld w;
};

TEST_F(Trajectory, TheStripLiesAlongTheThrowAndTheBeamTakesItsPlaceAfterTheWait) {
  for (const char* kind : {"Enemies/Cugunber", "Enemies/MechanizedBee"}) {
    SCOPED_TRACE(kind);
    EnemyRanged* r = spawn(kind);
    r->ThrowBullet();
    std::vector<TrajectoryScript*> m = markers();
    ASSERT_EQ(m.size(), 1u);
    TrajectoryScript* marker = m[0];
    furrow::EntityRef markerRef = marker->entity().ref();
    const Vec3 start = marker->StartingPosition();
    const Vec3 centre = marker->entity().transform().position();
    const Vec3 release = r->shootPoint.get()->transform().position();
    EXPECT_NEAR(glm::length(start - release), 0.f, 1e-3f) << "it starts at the release point";
    EXPECT_NEAR(centre.z, start.z - marker->range / 2.f, 1e-3f) << "and runs range units along the throw";
    EXPECT_NEAR(centre.x, start.x, 1e-3f);
    EXPECT_NEAR(centre.y, start.y, 1e-3f) << "flat on the floor";
    if (auto* bee = dynamic_cast<MechanizedBeeScript*>(r)) {
      // The bee's pose holds only for the marker that fills its burst's count.
      EXPECT_EQ(r->Animation()->speed, 1.f);
      for (int i = 1; i < bee->numberOfContinuousThrows; ++i) {
        EXPECT_EQ(bee->Thrown(), i);
        bee->ThrowBullet();
      }
      for (TrajectoryScript* other : markers())
        if (other != marker) w.engine.destroy(&other->entity());
    }
    EXPECT_EQ(r->Animation()->speed, 0.f) << "the pose holds";

    const float wait = marker->timeToWait;
    w.seconds(wait - 0.1f);
    EXPECT_FALSE(marker->Fired());
    w.seconds(0.15f);
    ASSERT_TRUE(markerRef);
    EXPECT_TRUE(marker->Fired());
    EXPECT_EQ(r->Animation()->speed, 1.f) << "and goes when the beam fires";
    auto* beam = marker->entity().getComponentInChildren<CugunberLaser>();
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->Damage(), r->damage);
    // The beam's box covers the strip: from the release point out to the range, over the farmhand's height.
    const furrow::Bounds b = beam->coll->bounds();
    EXPECT_NEAR(b.max().z, start.z, 0.3f);
    EXPECT_NEAR(b.min().z, start.z - marker->range, 0.3f);
    EXPECT_LT(b.min().y, 0.1f);
    EXPECT_GT(b.max().y, 1.5f);
    EXPECT_GT(b.size().x, 0.8f);
    w.seconds(1.5f);
    EXPECT_FALSE(markerRef) << "the beam's clip removes marker and beam";
    w.engine.destroy(&r->entity());
    w.frames(1);
  }
}

TEST_F(Trajectory, TheStripIsMarkedDangerousFromTheMomentItIsLaidUntilItsBeamCanNoLongerHurt) {
  for (const char* kind : {"Enemies/Cugunber", "Enemies/MechanizedBee"}) {
    SCOPED_TRACE(kind);
    EnemyRanged* r = spawn(kind);
    // A throw turned 30 degrees off the thrower's facing: the mark follows the strip, not the thrower.
    r->fanShapedThrow = 3;
    r->ThrowBullet();
    std::vector<TrajectoryScript*> laid = markers();
    ASSERT_EQ(laid.size(), 3u);
    for (TrajectoryScript* m : laid) {
      DangerArea* mark = m->Danger();
      ASSERT_NE(mark, nullptr);
      EXPECT_TRUE(mark->enabled());
      // Along the strip's own line on the floor, from its start to its far end.
      Vec3 along = m->entity().transform().up();
      along = glm::normalize(Vec3(along.x, 0.f, along.z));
      const Vec3 side(along.z, 0.f, -along.x);
      const Vec3 start = m->StartingPosition();
      for (float t : {0.2f, 0.5f, 0.95f})
        EXPECT_TRUE(mark->Covers(start + along * (m->range * t))) << t;
      EXPECT_FALSE(mark->Covers(start + along * (m->range * 0.5f) + side * 1.2f)) << "beside the strip";
      EXPECT_FALSE(mark->Covers(start + along * (m->range + 1.f))) << "beyond its end";
    }
    TrajectoryScript* m = laid[1];
    w.seconds(m->timeToWait + 0.05f);
    auto* beam = m->entity().getComponentInChildren<CugunberLaser>();
    ASSERT_NE(beam, nullptr);
    EXPECT_TRUE(m->Danger()->enabled()) << "while the beam can hurt";
    beam->DisableDamage();
    EXPECT_FALSE(m->Danger()->enabled()) << "and no longer";
    w.seconds(1.5f);
    w.engine.destroy(&r->entity());
    w.frames(1);
  }
}

TEST_F(Trajectory, TheCugunbersBeamHurtsOncePerStepInWhileItsWindowIsOpen) {
  EnemyRanged* r = spawn("Enemies/Cugunber");
  r->ThrowBullet();
  TrajectoryScript* marker = markers().at(0);
  // The farmhand stands on the strip when it fires.
  w.player->transform().setPosition(Vec3(0, 0, 2));
  const int start = w.health();
  w.seconds(marker->timeToWait + 0.05f);
  EXPECT_EQ(start - w.health(), r->damage);
  w.vulnerable();
  w.seconds(0.1f);
  EXPECT_EQ(start - w.health(), r->damage) << "once per entry, not while it stays";
  // Out and in again while the window is open (held open here): hurt again.
  auto* beam = marker->entity().getComponentInChildren<CugunberLaser>();
  ASSERT_NE(beam, nullptr);
  beam->entity().getComponent<furrow::Animator>()->speed = 0.f;
  w.player->transform().setPosition(Vec3(-5, 0, 2));
  w.frames(3);
  w.player->transform().setPosition(Vec3(0, 0, 2));
  w.frames(3);
  ASSERT_TRUE(beam->CanDoDamage());
  EXPECT_EQ(start - w.health(), 2 * r->damage);
}

TEST_F(Trajectory, TheBeesBeamHurtsWhileTheFarmhandStaysAndNotWhoStepsInLate) {
  auto* bee = static_cast<MechanizedBeeScript*>(spawn("Enemies/MechanizedBee"));
  bee->ThrowBullet();
  TrajectoryScript* marker = markers().at(0);
  w.player->transform().setPosition(Vec3(0, 0, 2));
  const int start = w.health();
  w.seconds(marker->timeToWait + 0.05f);
  auto* laser = marker->entity().getComponentInChildren<MechanizedBeeLaser>();
  ASSERT_NE(laser, nullptr);
  EXPECT_TRUE(laser->PlayerInside());
  EXPECT_EQ(start - w.health(), bee->damage);
  for (int hit = 2; hit <= 4; ++hit) {
    w.vulnerable();
    w.frames(1);
    EXPECT_EQ(start - w.health(), hit * bee->damage) << "every frame the farmhand can be hurt";
  }
  w.player->transform().setPosition(Vec3(-5, 0, 2));
  w.frames(2);
  EXPECT_FALSE(laser->PlayerInside());
  w.vulnerable();
  w.frames(2);
  EXPECT_EQ(start - w.health(), 4 * bee->damage) << "out of the beam, out of harm";

  // The window closes; stepping in afterwards does nothing.
  laser->DisableDamage();
  EXPECT_FALSE(marker->Danger()->enabled()) << "nobody inside: no more danger";
  w.player->transform().setPosition(Vec3(0, 0, 2));
  w.frames(3);
  EXPECT_FALSE(laser->PlayerInside());
  EXPECT_EQ(start - w.health(), 4 * bee->damage);
}

TEST_F(Trajectory, TheBeesBeamNeverHurtsBesideItselfEvenWithAnotherEnemyStandingInIt) {
  EnemyRanged* bee = spawn("Enemies/MechanizedBee");
  // A chaser stands in the beam's way all along.
  Entity* chaser = w.spawnAsset("Enemies/Chaser", Vec3(0.3f, 0, -1));
  chaser->getComponent<EnemyChase>()->setEnabled(false);
  bee->ThrowBullet();
  TrajectoryScript* marker = markers().at(0);
  w.player->transform().setPosition(Vec3(0, 0, 2));
  w.seconds(marker->timeToWait + 0.05f);
  auto* laser = marker->entity().getComponentInChildren<MechanizedBeeLaser>();
  ASSERT_NE(laser, nullptr);
  laser->entity().getComponent<furrow::Animator>()->speed = 0.f;  // the window stays open
  ASSERT_TRUE(laser->PlayerInside());
  w.player->transform().setPosition(Vec3(-4, 0, 2));
  w.frames(1);
  const int outside = w.health();
  for (int i = 0; i < 10; ++i) {
    w.vulnerable();
    w.frames(1);
  }
  EXPECT_FALSE(laser->PlayerInside());
  EXPECT_EQ(w.health(), outside) << "out of the beam, out of harm";
}

TEST_F(Trajectory, AThrowerKilledWhileItsStripWaitsTakesItAlongAndNoBeamComes) {
  EnemyRanged* r = spawn("Enemies/Cugunber");
  r->ThrowBullet();
  furrow::EntityRef marker = markers().at(0)->entity().ref();
  w.seconds(0.3f);
  r->entity().getComponent<EnemyHealthScript>()->health = 0.f;
  w.frames(2);
  EXPECT_FALSE(marker);
  w.seconds(2.f);
  for (Entity* e : w.engine.roots())
    EXPECT_EQ(e->getComponentInChildren<CugunberLaser>(), nullptr);
}

TEST(BeeDamage, GrowsWithChapterTimesStageHalvesRoundedToEven) {
  struct Case {
    int damage, chapter, stage, scaled;
  };
  for (Case c :
       {Case{10, 3, 4, 40}, Case{6, 1, 1, 8}, Case{6, 1, 3, 14}, Case{6, 2, 5, 31}, Case{0, 5, 30, 0}}) {
    SCOPED_TRACE(c.scaled);
    EXPECT_EQ(MechanizedBeeScript::ScaleBeeDamage(c.damage, c.chapter, c.stage), c.scaled);
  }
  RangedWorld w;
  w.ls->chapter = 3;
  w.ls->stage = 4;
  Entity* e = w.spawnAsset("Enemies/MechanizedBee", Vec3(0, 0, 6));
  EXPECT_EQ(e->getComponent<MechanizedBeeScript>()->damage, 6 + 30) << "the template's bee, scaled on start";
}

TEST(BeeTouch, TheBeesBodyHurtsNothing) {
  RangedWorld w;
  w.player->transform().setPosition(Vec3(0, 0, -10));
  Entity* e = w.spawnAsset("Enemies/MechanizedBee", Vec3(0, 0, -8.5f));
  auto* bee = e->getComponent<MechanizedBeeScript>();
  bee->canRoam = false;
  bee->enemyBullet.resolved = nullptr;
  const int start = w.health();
  e->getComponent<furrow::NavAgent>()->setDestination(Vec3(0, 0, -10));
  w.seconds(2.f);
  EXPECT_LT(glm::length(e->transform().position() - w.player->transform().position()), 1.3f)
      << "it came close";
  EXPECT_EQ(w.health(), start);
}

}  // namespace
}  // namespace enemy_test
