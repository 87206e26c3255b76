// Routines: waits in scaled and real time, conditions, nesting, and their end with the owner.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "support/platform_world.h"

using furrow::Routine;
using furrow::RoutineHandle;
namespace {

namespace wait = furrow::wait;

// Holds the routines the tests start, each writing to `log` as it passes a wait, so the log shows
// both what ran and in which order.
class Script : public furrow::Component {
  FURROW_COMPONENT(Script)
 public:
  std::vector<std::string> log;
  bool flag = false;

  Routine scaled(float s) {
    log.push_back("begin");
    co_await wait::seconds(s);
    log.push_back("scaled");
  }
  Routine real(float s) {
    co_await wait::realSeconds(s);
    log.push_back("real");
  }
  Routine frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Waits before it writes, so starting this routine logs nothing, and the number logged is
      // that of the frame that resumed it.
      co_await wait::nextFrame();
      log.push_back("frame" + std::to_string(engine().time().frameCount()));
    }
  }
  Routine untilFlag() {
    co_await wait::until([this] { return flag; });
    log.push_back("flag");
  }
  Routine outer() {
    // Started as a routine of its own; the outer one only holds the handle and goes on when the
    // inner has ended.
    RoutineHandle inner = startRoutine(frames(2));
    co_await inner;
    log.push_back("outer");
  }
  Routine selfDeactivating() {
    co_await wait::nextFrame();
    entity().setActive(false);
    log.push_back("after deactivate");  // the rest of this step still runs
    co_await wait::nextFrame();
    log.push_back("never");
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  RoutineTest() { s = w.engine.createEntity("S")->addComponent<Script>(); }
  test::PlatformWorld w;
  Script* s = nullptr;
};

TEST_F(RoutineTest, ScaledWaitRunsToTheFirstWaitAtOnceAndResumesAfterItsTime) {
  s->startRoutine(s->scaled(1.f));
  EXPECT_THAT(s->log, ::testing::ElementsAre("begin"));
  w.frames(44);
  EXPECT_EQ(s->log.size(), 1u) << "44 frames are less than a second";
  w.frames(1);
  EXPECT_THAT(s->log, ::testing::ElementsAre("begin", "scaled"));
}

TEST_F(RoutineTest, ScaledWaitStandsStillAtTimeScaleZeroWhileRealWaitGoesOn) {
  w.engine.time().setTimeScale(0.f);
  s->startRoutine(s->scaled(0.1f));
  s->startRoutine(s->real(0.5f));
  w.frames(45);
  EXPECT_THAT(s->log, ::testing::ElementsAre("begin", "real"));
  w.engine.time().setTimeScale(1.f);
  // At about 45 frames to the second, five frames give some 0.11 s, just past the 0.1 s wait, none
  // of which was used up at time scale zero.
  w.frames(5);
  EXPECT_THAT(s->log, ::testing::ElementsAre("begin", "real", "scaled"));
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
  // Brings the frame count to 1, so the first resume logs frame2. Five frames for three waits
  // leave two in which nothing more may be logged.
  w.frames(1);
  s->startRoutine(s->frames(3));
  w.frames(5);
  EXPECT_THAT(s->log, ::testing::ElementsAre("frame2", "frame3", "frame4"));
}

TEST_F(RoutineTest, ConditionAndNestedRoutine) {
  s->startRoutine(s->untilFlag());
  s->startRoutine(s->outer());
  w.frames(3);
  EXPECT_THAT(s->log, ::testing::ElementsAre("frame1", "frame2", "outer"));
  s->flag = true;
  w.frames(1);
  EXPECT_EQ(s->log.back(), "flag");
}

TEST_F(RoutineTest, DeactivatingTheEntityEndsItsRoutinesAndRefusesNewOnes) {
  RoutineHandle h = s->startRoutine(s->selfDeactivating());
  EXPECT_TRUE(w.engine.routines().isRunning(h));
  w.frames(3);
  EXPECT_THAT(s->log, ::testing::ElementsAre("after deactivate"));
  EXPECT_FALSE(w.engine.routines().isRunning(h));
  // The refusal shows as a handle that tests false.
  EXPECT_FALSE(s->startRoutine(s->frames(1))) << "an inactive entity starts no routine";
  s->entity().setActive(true);
  w.frames(3);
  EXPECT_THAT(s->log, ::testing::ElementsAre("after deactivate")) << "stopped routines do not come back";
}

TEST_F(RoutineTest, DestroyingTheOwnerEndsItsRoutines) {
  s->startRoutine(s->frames(100));
  // Uses up two of the hundred waits, so the routine cannot have ended by itself when the count is
  // read.
  w.frames(2);
  w.engine.destroy(&s->entity());
  // The count is read after a frame, once the destroy has had time to take effect.
  w.frames(1);
  EXPECT_EQ(w.engine.routines().runningCount(), 0u);
}

TEST_F(RoutineTest, StopEndsOneRoutine) {
  RoutineHandle a = s->startRoutine(s->frames(10));
  RoutineHandle b = s->startRoutine(s->real(0.05f));
  // Stopped before any frame runs, so `a` logs nothing, while `b` must go on untouched. `b` is no
  // longer running at the end because its 0.05 s have passed.
  s->stopRoutine(a);
  w.frames(5);
  EXPECT_THAT(s->log, ::testing::ElementsAre("real"));
  EXPECT_FALSE(w.engine.routines().isRunning(b));
}

}  // namespace
