// The lunger's warning, on the real template: the ground line and the wind-up pose show exactly while
// its lunge cycle aims and waits, point where the rush will go, and go when the rush starts, when a
// stun holds the lunger and when it dies.

#include <string>

#include <gtest/gtest.h>

#include "enemies/enemy_world.h"
#include "enemies/lunge_telegraph.h"

namespace enemy_test {
namespace {

using Phase = EnemyChase::LungePhase;

enum class Ending { Rush, Stun, Death };

class Telegraph : public ::testing::TestWithParam<Ending> {
 protected:
  Telegraph() {
    w.player->transform().setPosition(Vec3(0, 0, -4));
    lunger = w.spawnAsset("Enemies/Lunger", Vec3(0, 0, 0));
    chase = lunger->getComponent<EnemyChase>();
    ehs = lunger->getComponent<EnemyHealthScript>();
    telegraph = lunger->getComponent<LungeTelegraph>();
    line = lunger->transform().find("AimLine");
    anim = lunger->transform().find("Model")->getComponent<furrow::Animator>();
  }
  bool shown() const { return line->activeInHierarchy(); }

  EnemyWorld w;
  Entity* lunger = nullptr;
  EnemyChase* chase = nullptr;
  EnemyHealthScript* ehs = nullptr;
  LungeTelegraph* telegraph = nullptr;
  Entity* line = nullptr;
  furrow::Animator* anim = nullptr;
};

TEST_P(Telegraph, TheLineAndTheWindUpShowOnlyWhileTheLungeIsAimed) {
  ASSERT_NE(telegraph, nullptr);
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(shown()) << "nothing before the farmhand is in sight";

  int frames = 0;
  while (chase->Phase() != Phase::Aiming && frames++ < 45)
    w.frames(1);
  ASSERT_EQ(chase->Phase(), Phase::Aiming);
  w.frames(3);
  EXPECT_TRUE(shown());
  EXPECT_TRUE(anim->getBool("aiming"));
  EXPECT_EQ(anim->currentState(), "Aim") << "the wind-up pose plays";

  switch (GetParam()) {
    case Ending::Rush: {
      // Shown through the aim and the wait, pointing at the farmhand, and gone in the frame the rush starts.
      while (chase->Phase() == Phase::Aiming || chase->Phase() == Phase::Waiting) {
        ASSERT_TRUE(shown());
        if (chase->Phase() == Phase::Waiting) {
          const Vec3 ahead = line->transform().find("Head")->transform().position() - lunger->transform().position();
          const Vec3 toFarmhand = w.player->transform().position() - lunger->transform().position();
          EXPECT_GT(glm::dot(glm::normalize(Vec3(ahead.x, 0, ahead.z)), glm::normalize(toFarmhand)), 0.99f);
          EXPECT_NEAR(glm::length(Vec3(ahead.x, 0, ahead.z)), chase->lungeSpeed * chase->lungeTravelTimer, 0.05f)
              << "the line ends where the rush will";
        }
        w.frames(1);
      }
      EXPECT_EQ(chase->Phase(), Phase::Travelling);
      EXPECT_FALSE(shown());
      w.frames(1);
      EXPECT_EQ(anim->currentState(), "Lunge");
      break;
    }
    case Ending::Stun: {
      ehs->RunStun(0.75f);
      // The first phase stops the walking only: the cycle runs on towards its rush, still announced.
      w.frames(1);
      if (chase->canLunge && (chase->Phase() == Phase::Aiming || chase->Phase() == Phase::Waiting)) {
        EXPECT_TRUE(shown()) << "the rush still comes";
      }
      // The second phase holds the cycle: no warning while nothing can come.
      ASSERT_LT(w.framesUntil([&] { return !chase->canLunge; }, 60), 60);
      w.frames(1);
      for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(shown()) << "frame " << i << " of the hold";
        w.frames(1);
      }
      EXPECT_NE(anim->currentState(), "Aim");
      break;
    }
    case Ending::Death:
      w.land(w.shoot(lunger, 100000));
      EXPECT_FALSE(shown());
      w.frames(1);
      EXPECT_EQ(anim->currentState(), "Dead") << "the death clip still plays from the wind-up";
      break;
  }
  EXPECT_FALSE(anim->getBool("aiming"));
}

INSTANTIATE_TEST_SUITE_P(Endings, Telegraph, ::testing::Values(Ending::Rush, Ending::Stun, Ending::Death),
                         [](const auto& info) {
                           switch (info.param) {
                             case Ending::Rush: return std::string("Rush");
                             case Ending::Stun: return std::string("Stun");
                             default: return std::string("Death");
                           }
                         });

}  // namespace
}  // namespace enemy_test
