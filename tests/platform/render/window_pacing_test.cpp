// What the window layer does without a display: frame pacing and cursor coordinates.

#include <gtest/gtest.h>

#include <chrono>

#include "platform/render/frame_pacer.h"
#include "platform/render/window.h"

using namespace furrow;

namespace {

TEST(FramePacer, HoldsTheTargetRateAndReportsTheFrameTime) {
  FramePacer pacer;
  const auto start = std::chrono::steady_clock::now();
  float total = 0.f;
  for (int i = 0; i < 10; ++i) {
    const float dt = pacer.waitForNextFrame(100);
    EXPECT_GE(dt, 0.f);
    EXPECT_LE(dt, FramePacer::kMaxFrameSeconds);
    total += dt;
  }
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(elapsed, 0.095) << "ten frames at 100 per second take a tenth of a second";
  EXPECT_LT(elapsed, 0.5);
  EXPECT_NEAR(total, elapsed, 0.02) << "the frame times add up to the time that passed";
}

TEST(FramePacer, ALateFrameStartsTheScheduleOver) {
  FramePacer pacer;
  pacer.waitForNextFrame(200);
  const auto stall = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
  while (std::chrono::steady_clock::now() < stall) {
  }
  EXPECT_GE(pacer.waitForNextFrame(200), 0.055f);
  // No burst of short frames to catch up: the next one is a whole period again.
  EXPECT_GE(pacer.waitForNextFrame(200), 0.004f);
}

TEST(WindowSettings, SoftwareRenderersAreKnownByTheirName) {
  for (const char* name : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer"})
    EXPECT_TRUE(isSoftwareRenderer(name)) << name;
  for (const char* name : {"", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "AMD Radeon RX 6600 (navi23, LLVM 15.0.6)"})
    EXPECT_FALSE(isSoftwareRenderer(name)) << name;
}

TEST(WindowCoordinates, CursorPositionsBecomeScreenPixelsFromTheBottomLeft) {
  EXPECT_EQ(windowToScreen({0, 0}, {720, 1280}, {720, 1280}), Vec2(0, 1280));
  EXPECT_EQ(windowToScreen({100, 1280}, {720, 1280}, {720, 1280}), Vec2(100, 0));
  // A high-density display: the framebuffer has twice the window's coordinates.
  EXPECT_EQ(windowToScreen({100, 200}, {360, 640}, {720, 1280}), Vec2(200, 880));
}

}  // namespace
