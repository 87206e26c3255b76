// The input the game reads, driven by a script as a player would drive it: presses, drags, releases,
// several pointers and keys, frame by frame.

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "platform/input/window_input.h"
#include "support/platform_world.h"

using namespace furrow;

namespace {

// Connects a scripted source to an Input that the engine runs as a subsystem. Tests queue actions
// on the script, advance frames, and read the result from the Input.
class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    input.addSource(&script);
    w.engine.addSubsystem(&input);
    w.engine.setService(&input);
  }
  // The members are destroyed in reverse order, so input goes before the engine in w. It has to be
  // taken off the engine while both still exist.
  ~InputTest() override { w.engine.removeSubsystem(&input); }
  test::PlatformWorld w;
  Input input;
  ScriptedInput script;
};

TEST_F(InputTest, PressDragReleaseFrameByFrame) {
  script.press({100, 200});
  script.wait(2);
  // Three steps of 20 units each: 120, 140 and 160. The release queued behind the drag falls in
  // the same frame as its last step.
  script.drag({100, 200}, {160, 200}, 3);
  script.release();
  struct Frame {
    bool wentDown, isDown, wentUp;
    float x;
  };
  // One row per frame: the press, two frames held at 100, two drag steps, then the last step
  // together with the release. In the seventh frame the pointer is gone but its last position,
  // 160, can still be read.
  for (const Frame& f :
       {Frame{true, true, false, 100}, Frame{false, true, false, 100}, Frame{false, true, false, 100},
        Frame{false, true, false, 120}, Frame{false, true, false, 140}, Frame{false, false, true, 160},
        Frame{false, false, false, 160}}) {
    w.frames(1);
    const auto frame = w.engine.time().frameCount();
    EXPECT_EQ(input.pointerWentDown(), f.wentDown) << "frame " << frame;
    EXPECT_EQ(input.pointerIsDown(), f.isDown) << "frame " << frame;
    EXPECT_EQ(input.pointerWentUp(), f.wentUp) << "frame " << frame;
    EXPECT_FLOAT_EQ(input.pointerPosition().x, f.x) << "frame " << frame;
  }
  EXPECT_TRUE(script.finished());
  EXPECT_TRUE(input.pointers().empty());
}

TEST_F(InputTest, ATapWithinOneFrameReportsBothEdges) {
  script.tap({50, 60});
  w.frames(1);
  EXPECT_TRUE(input.pointerWentDown());
  EXPECT_TRUE(input.pointerWentUp());
  EXPECT_FALSE(input.pointerIsDown());
  // A pointer stays listed during the frame in which it goes up, so game code can still read where
  // a short tap began.
  ASSERT_NE(input.primaryPointer(), nullptr);
  EXPECT_EQ(input.primaryPointer()->pressPosition, Vec2(50, 60));
  // The down and up edges last one frame and must be gone in the next.
  w.frames(1);
  EXPECT_FALSE(input.pointerWentDown());
  EXPECT_FALSE(input.pointerWentUp());
}

TEST_F(InputTest, ThePrimaryPointerIsTheFirstTouchStillDown) {
  script.press({10, 10}, 0);
  // Ends the first frame's actions, so the second finger presses and moves in frame two, while the
  // first is still held.
  script.wait(1);
  script.press({300, 300}, 1);
  script.move({320, 310}, 1);
  w.frames(2);
  ASSERT_EQ(input.pointers().size(), 2u);
  EXPECT_EQ(input.primaryPointer()->id, 0);
  // From (300, 300) to (320, 310), counted even though the press and the move share a frame.
  EXPECT_EQ(input.pointer(1)->delta, Vec2(20, 10)) << "moved since its press";
  script.release(0);
  w.frames(1);
  EXPECT_EQ(input.primaryPointer()->id, 1) << "the other finger takes over";
  // Pointer 0 is still listed in its release frame but is no longer primary. One frame later the
  // lookup returns null.
  EXPECT_TRUE(input.pointer(0)->wentUp);
  EXPECT_EQ(input.pointerPosition(), Vec2(320, 310));
  w.frames(1);
  EXPECT_EQ(input.pointer(0), nullptr);
}

TEST_F(InputTest, HoverMovesThePointerPositionWithoutAPress) {
  script.move({42, 24});
  w.frames(1);
  EXPECT_FALSE(input.pointerIsDown());
  EXPECT_EQ(input.pointerPosition(), Vec2(42, 24));
}

TEST_F(InputTest, KeysHaveEdgesAndHeldState) {
  script.keyDown(Key::W);
  script.tapKey(Key::Escape);
  // Without this wait W would go down and up in the same frame, as Escape does, and would not be
  // seen as held.
  script.wait(1);
  script.keyUp(Key::W);
  w.frames(1);
  EXPECT_TRUE(input.keyWentDown(Key::W));
  EXPECT_TRUE(input.keyIsDown(Key::W));
  EXPECT_TRUE(input.keyWentDown(Key::Escape));
  EXPECT_TRUE(input.keyWentUp(Key::Escape));
  EXPECT_FALSE(input.keyIsDown(Key::Escape));
  w.frames(1);
  EXPECT_FALSE(input.keyWentDown(Key::W));
  EXPECT_TRUE(input.keyWentUp(Key::W));
  EXPECT_FALSE(input.keyIsDown(Key::W));
  EXPECT_FALSE(input.keyIsDown(Key::P));
}

TEST(Keys, NamesAndWindowKeyCodes) {
  // Goes through each key value from 1 up to Count, so a key whose name does not read back as that
  // same key fails here.
  for (int k = 1; k < int(Key::Count); ++k)
    EXPECT_EQ(keyFromName(keyName(Key(k))), Key(k));
  EXPECT_EQ(keyFromName("Nope"), Key::Unknown);
  struct Case {
    int glfw;
    Key key;
  };
  // GLFW's key codes (its public, stable values): letters and digits are their ASCII codes.
  for (const Case& c : {Case{'W', Key::W}, Case{'A', Key::A}, Case{'P', Key::P}, Case{'7', Key::Digit7},
                        Case{256, Key::Escape}, Case{263, Key::Left}, Case{264, Key::Down},
                        Case{300, Key::F11}, Case{335, Key::Enter}, Case{280, Key::Unknown}})
    EXPECT_EQ(keyFromGlfw(c.glfw), c.key) << c.glfw;
}

}  // namespace
