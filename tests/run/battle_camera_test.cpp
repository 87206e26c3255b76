// The battle camera on the real battle scene and the real rooms, headless, at the portrait shapes the game
// is played at: the room's whole width and the farmhand stay on screen wherever it stands, and the
// screen's fixed overlays (coin counter, experience bar, pause button, stage badge) lie off the floor.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "run/camera_script.h"
#include "run/level_script.h"
#include "run/run_world.h"
#include "shell/store_keys.h"

using furrow::Entity;
using furrow::Vec2;
using furrow::Vec3;

namespace {

// The rooms' floor between the inner faces of their walls, relative to the room's entity.
constexpr float kHalfWidth = 8.f;
constexpr float kBack = -5.f, kFront = 25.f;
// The farmhand's body: a capsule of radius 0.4 and height 1.7 standing on its position.
constexpr float kRadius = 0.4f, kHeight = 1.7f;

struct Shape {
  const char* name;
  int height;  // of a 720 pixel wide screen
};

/// A normal run's battle at a screen of 720 x `height` pixels, played into its first chapter room (at
/// x 20).
class BattleCamera : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    w.engine.setService(&screen);
    w.profile(0);
    w.engine.store().setInt(keys::FirstTime, 1);
    ASSERT_TRUE(w.engine.loadSceneNow("battle")) << w.errors();
    w.frames(1);
    ls = LevelScript::ls;
    ASSERT_NE(ls, nullptr);
    Entity* start = ls->CurrentStage();
    ls->CreateNextStage();
    w.framesUntil([&] { return ls->CurrentStage() != start; }, 120);
    ASSERT_NE(ls->CurrentStage(), start);
    w.frames(60);  // the transition uncovers the screen
    room = ls->CurrentStage()->transform().position();
    camera = furrow::Camera::main(w.engine);
    ASSERT_NE(camera, nullptr);
  }

  /// Puts the farmhand at (x, z) of the room and lets the camera follow.
  void standAt(float x, float z) {
    Entity* p = ls->Player();
    p->transform().setPosition(room + Vec3(x, 0.f, z));
    w.frames(2);
    p->transform().setPosition(room + Vec3(x, 0.f, z));
    w.frames(1);
  }
  Vec3 project(const Vec3& roomPoint) const { return camera->worldToScreenPoint(room + roomPoint, screen.size()); }
  ::testing::AssertionResult onScreen(const Vec3& roomPoint) const {
    const Vec3 s = project(roomPoint);
    if (s.z > 0.f && s.x >= 0.f && s.y >= 0.f && s.x <= screen.size().x && s.y <= screen.size().y)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << roomPoint.x << ", " << roomPoint.y << ", " << roomPoint.z
                                         << ") of the room is at (" << s.x << ", " << s.y << ") depth " << s.z;
  }

  /// The screen rectangles of the overlays that stay on screen during a fight, laid out for the screen
  /// as the UI renderer does before it draws them.
  std::vector<std::pair<std::string, furrow::Rect>> overlays() {
    furrow::ui::layoutCanvases(w.engine);
    std::vector<std::pair<std::string, furrow::Rect>> out;
    auto add = [&](const std::string& name, const Entity* e) {
      ASSERT_NE(e, nullptr) << name;
      const auto corners = e->getComponent<furrow::ui::RectTransform>()->worldCorners();
      furrow::Rect r{Vec2(corners[0]), Vec2(corners[0])};
      for (const Vec3& c : corners) {
        r.min = glm::min(r.min, Vec2(c));
        r.max = glm::max(r.max, Vec2(c));
      }
      out.emplace_back(name, r);
    };
    const Entity* canvas = w.engine.find("Canvas");
    add("coin counter", canvas->transform().find("HarvestPoints"));
    add("experience bar", canvas->transform().find("ExpBar"));
    add("pause button", canvas->transform().find("PauseMenu/PauseButton"));
    add("stage badge", w.engine.find(ls->CurrentStage()->name() + " Canvas")->transform().find("StageBadge"));
    return out;
  }

  furrow::Screen screen{720, GetParam().height};
  test::RunWorld w{FURROW_TEST_ASSETS};
  LevelScript* ls = nullptr;
  furrow::Camera* camera = nullptr;
  Vec3 room{0.f};
};

// Where the farmhand may stand: by either side wall and in the middle, at the back wall, where it
// enters, half way and at the gate.
const std::vector<Vec2> kStands = {{-7.6f, -4.6f}, {7.6f, -4.6f}, {0.f, -1.f},  {-7.6f, 10.f},
                                   {7.6f, 10.f},   {0.f, 10.f},   {-7.6f, 24.6f}, {7.6f, 24.6f}};

TEST_P(BattleCamera, ShowsTheRoomsWholeWidthAndTheFarmhandWhereverItStands) {
  const auto* cs = camera->entity().getComponent<CameraScript>();
  ASSERT_NE(cs, nullptr);
  EXPECT_EQ(cs->mapX, room.x) << "the camera stands on the axis of the room being played";
  for (const Vec2& at : kStands) {
    SCOPED_TRACE("farmhand at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")");
    standAt(at.x, at.y);
    EXPECT_EQ(camera->transform().position().x, room.x) << "walking sideways does not move the camera";
    // The floor's corners a few rows behind and ahead of the farmhand: its whole width is on screen.
    for (float dz : {-3.f, 3.f}) {
      const float z = std::clamp(at.y + dz, kBack, kFront);
      EXPECT_TRUE(onScreen({-kHalfWidth, 0.f, z}));
      EXPECT_TRUE(onScreen({kHalfWidth, 0.f, z}));
    }
    // The farmhand's whole body, its feet and its head on both sides.
    for (float side : {-kRadius, kRadius})
      for (float y : {0.f, kHeight}) EXPECT_TRUE(onScreen({at.x + side, y, at.y}));
  }
}

TEST_P(BattleCamera, OverlaysLieOffTheFloorAroundTheFarmhand) {
  // The floor from the back wall to 26 units ahead of the farmhand (the length of the room from where
  // the farmhand enters it) holds the fight: no overlay may cover any of it that is on screen.
  for (const Vec2& at : kStands) {
    SCOPED_TRACE("farmhand at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")");
    standAt(at.x, at.y);
    const auto rects = overlays();
    const float farthest = std::min(kFront, at.y + 26.f);
    int covered = 0;
    std::string first;
    for (float z = kBack; z <= farthest; z += 0.5f)
      for (float x = -kHalfWidth; x <= kHalfWidth; x += 0.5f) {
        const Vec3 s = project({x, 0.f, z});
        if (s.z <= 0.f) continue;
        for (const auto& [name, r] : rects)
          if (r.contains(Vec2(s)) && covered++ == 0)
            first = name + " over the floor at (" + std::to_string(x) + ", " + std::to_string(z) + ")";
      }
    EXPECT_EQ(covered, 0) << first;
  }
}

INSTANTIATE_TEST_SUITE_P(PortraitScreens, BattleCamera,
                         ::testing::Values(Shape{"9x16", 1280}, Shape{"9x19_5", 1560}, Shape{"9x21", 1680}),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
