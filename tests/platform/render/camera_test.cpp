// The camera's projection headless: world-to-screen points in the game's left-handed world, and which
// camera is the main one.

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "support/platform_world.h"

using furrow::Camera;
using furrow::Vec2;
using furrow::Vec3;

namespace {

// Builds cameras in a headless engine and checks where they put world points on the screen and
// which of them counts as the main one. Both answers are kept by the code under test, so two of
// the tests first ask once, then change something and compare the next answer with one made from
// scratch: a camera never asked before, or a plain search through the cameras. The last test
// checks that bad component settings are refused when a template loads.
class CameraTest : public ::testing::Test {
 protected:
  // The default tag makes the camera a candidate for the main one; tests that want a plain camera
  // pass another. Tag and pose are set before the component is added.
  Camera* camera(const Vec3& position, const Vec3& euler, const char* tag = "MainCamera") {
    furrow::Entity* e = w.engine.createEntity("Camera");
    e->setTag(tag);
    e->transform().setPosition(position);
    e->transform().setEulerAngles(euler);
    return e->addComponent<Camera>();
  }
  test::PlatformWorld w;
};

TEST_F(CameraTest, RightIsRightAndUpIsUpOnTheScreen) {
  Camera* c = camera({0, 0, 0}, {0, 0, 0});
  c->fieldOfView = 90.f;
  const Vec2 screen(720, 1280);
  const Vec3 centre = c->worldToScreenPoint({0, 0, 10}, screen);
  EXPECT_NEAR(centre.x, 360.f, 1e-3f);
  EXPECT_NEAR(centre.y, 640.f, 1e-3f);
  // The third value is the depth along the view in world units, not a value scaled to 0..1.
  EXPECT_NEAR(centre.z, 10.f, 1e-4f);
  EXPECT_GT(c->worldToScreenPoint({1, 0, 10}, screen).x, 360.f) << "+X is on the right";
  // At 90 degrees the top edge of the screen is 45 degrees up.
  const Vec3 top = c->worldToScreenPoint({0, 10, 10}, screen);
  // The height of 10 at depth 10 is tan 45° = 1, the very edge. Screen y grows upwards, so the top
  // is 1280 and not 0.
  EXPECT_NEAR(top.y, 1280.f, 1e-2f);
  EXPECT_NEAR(top.x, 360.f, 1e-3f);
  // Points behind the camera are not refused; the negative depth is how a caller can tell them.
  EXPECT_LT(c->worldToScreenPoint({0, 0, -5}, screen).z, 0.f) << "behind the camera";
}

TEST_F(CameraTest, PitchedDownCameraSeesFartherGroundHigherOnTheScreen) {
  Camera* c = camera({0, 10, 0}, {90, 0, 0});  // looking straight down, screen top towards +Z
  const Vec3 below = c->worldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(below.x, 360.f, 1e-2f);
  EXPECT_NEAR(below.y, 640.f, 1e-2f);
  // The depth equals the camera's height above the ground.
  EXPECT_NEAR(below.z, 10.f, 1e-4f);
  EXPECT_GT(c->worldToScreenPoint({0, 0, 1}).y, 640.f);
  EXPECT_GT(c->worldToScreenPoint({1, 0, 0}).x, 360.f);
}

TEST_F(CameraTest, ScreenPointsFollowTheEngineScreen) {
  Camera* c = camera({0, 0, 0}, {0, 0, 0});
  EXPECT_NEAR(c->worldToScreenPoint({0, 0, 5}).x, 360.f, 1e-3f) << "720 x 1280 without a screen";
  furrow::Screen screen(1000, 500);
  w.engine.setService(&screen);
  // The same point now lands at half of the new width: the size is looked up at each call, not
  // fixed when the camera is made.
  EXPECT_NEAR(c->worldToScreenPoint({0, 0, 5}).x, 500.f, 1e-3f);
  EXPECT_NEAR(c->worldToScreenPoint({0, 0, 5}).y, 250.f, 1e-3f);
  // The engine outlives this local screen and holds its address, so the service is cleared before
  // the screen goes.
  w.engine.setService<furrow::Screen>(nullptr);
}

// The camera keeps its projection between points; every change of what it is made from must show at
// the next point: it is where a camera that was never asked before puts it.
TEST_F(CameraTest, APointAfterTheCameraChangedIsThatOfAFreshCamera) {
  struct Change {
    const char* what;
    void (*apply)(Camera&, Vec2&);
  };
  const Change changes[] = {
      {"moved", [](Camera& c, Vec2&) { c.transform().setPosition({1.f, 2.5f, -3.f}); }},
      {"turned", [](Camera& c, Vec2&) { c.transform().setEulerAngles({30.f, 10.f, 0.f}); }},
      {"its parent moved",
       [](Camera& c, Vec2&) {
         furrow::Entity* rig = c.engine().createEntity("Rig");
         // Joined without keeping its world pose, and the parent moves afterwards: the camera's
         // own local values stay as they were, yet its place in the world changes.
         c.entity().transform().setParent(rig, false);
         rig->transform().setPosition({0.f, 4.f, 0.f});
       }},
      {"field of view", [](Camera& c, Vec2&) { c.fieldOfView = 35.f; }},
      {"screen", [](Camera&, Vec2& screen) { screen = Vec2(1000.f, 500.f); }},
  };
  // Off the view axis on purpose: a point straight ahead stays in the centre of the screen
  // whatever the field of view.
  const Vec3 world(0.7f, -0.4f, 9.f);
  for (const Change& change : changes) {
    Camera* c = camera({0, 0, 0}, {0, 0, 0}, "Untagged");
    Vec2 screen(720, 1280);
    // This first call fills what the camera keeps. Without it there would be nothing stale for the
    // change to reveal.
    const Vec3 before = c->worldToScreenPoint(world, screen);
    change.apply(*c, screen);
    // Made after the change from the world pose, so it has no parent and has never projected a
    // point.
    Camera* fresh = camera(c->transform().position(), {0, 0, 0}, "Untagged");
    fresh->transform().setRotation(c->transform().rotation());
    fresh->fieldOfView = c->fieldOfView;
    const Vec3 seen = c->worldToScreenPoint(world, screen);
    const Vec3 expected = fresh->worldToScreenPoint(world, screen);
    EXPECT_LT(glm::length(seen - expected), 1e-3f) << change.what;
    // Shows that the change matters for this point; otherwise a stale projection would pass the
    // check above.
    EXPECT_GT(glm::length(seen - before), 1e-2f) << change.what << " moves the point";
  }
}

TEST_F(CameraTest, MainCameraIsTheTaggedOneThenAnyEnabledOne) {
  EXPECT_EQ(Camera::main(w.engine), nullptr);
  Camera* plain = camera({0, 0, 0}, {0, 0, 0}, "Untagged");
  EXPECT_EQ(Camera::main(w.engine), plain);
  Camera* tagged = camera({0, 0, 0}, {0, 0, 0});
  // The tag wins although the plain camera was made first.
  EXPECT_EQ(Camera::main(w.engine), tagged);
  tagged->entity().setActive(false);
  EXPECT_EQ(Camera::main(w.engine), plain);
  plain->setEnabled(false);
  EXPECT_EQ(Camera::main(w.engine), nullptr);
  test::PlatformWorld other;  // another engine's cameras are not ours
  // Enabled again so that this engine does have a main camera while the other must still answer
  // null; an answer shared between engines would show here.
  plain->setEnabled(true);
  EXPECT_EQ(Camera::main(other.engine), nullptr);
}

// Camera::main keeps its last answer: after every kind of change that can move the main camera, it must
// answer as a search of every camera would (the enabled one tagged "MainCamera" made first, else the
// enabled one made first).
TEST_F(CameraTest, MainCameraFollowsEveryChangeThatCanMoveIt) {
  struct Scene {
    test::PlatformWorld& w;
    furrow::Entity* rig;
    Camera* plain;   // created first, untagged
    Camera* tagged;  // under `rig`, tagged "MainCamera"
  };
  struct Change {
    const char* what;
    void (*apply)(Scene&);
  };
  const Change changes[] = {
      {"a tagged camera is added",
       [](Scene& s) {
         furrow::Entity* e = s.w.engine.createEntity("Late");
         e->setTag("MainCamera");
         e->addComponent<Camera>();
       }},
      {"an untagged camera is added", [](Scene& s) { s.w.engine.createEntity("Late")->addComponent<Camera>(); }},
      {"the main camera is disabled", [](Scene& s) { s.tagged->setEnabled(false); }},
      {"the main camera's entity is deactivated", [](Scene& s) { s.tagged->entity().setActive(false); }},
      {"the main camera's parent is deactivated", [](Scene& s) { s.rig->setActive(false); }},
      {"the main camera's entity is destroyed (not yet gone)",
       [](Scene& s) { s.w.engine.destroy(&s.tagged->entity()); }},
      {"the main camera's entity is destroyed and gone",
       [](Scene& s) {
         s.w.engine.destroy(&s.tagged->entity());
         // A frame completes the destruction, whereas in the case before it the entity is only
         // marked.
         s.w.frames(1);
       }},
      {"the main camera component is destroyed", [](Scene& s) { s.w.engine.destroy(s.tagged); }},
      {"the main camera is untagged", [](Scene& s) { s.tagged->entity().setTag("Untagged"); }},
      {"the earlier camera is tagged", [](Scene& s) { s.plain->entity().setTag("MainCamera"); }},
      {"a disabled camera is enabled again",
       [](Scene& s) {
         s.plain->entity().setTag("MainCamera");
         s.plain->setEnabled(false);
         // Asked while the camera is disabled, so that an answer without it is kept and enabling
         // must replace it.
         Camera::main(s.w.engine);
         s.plain->setEnabled(true);
       }},
      {"an inactive parent is activated again",
       [](Scene& s) {
         s.rig->setActive(false);
         // As above: the answer kept here leaves out the camera under the inactive parent.
         Camera::main(s.w.engine);
         s.rig->setActive(true);
       }},
      {"the main camera moves under an inactive entity",
       [](Scene& s) {
         furrow::Entity* off = s.w.engine.createEntity("Off");
         off->setActive(false);
         // The camera's own switches stay on; only its new parent makes it inactive.
         s.tagged->entity().transform().setParent(off);
       }},
  };
  for (const Change& change : changes) {
    // A new world for each change, so that no change builds on the one before.
    test::PlatformWorld world;
    Scene s{world, world.engine.createEntity("Rig"), nullptr, nullptr};
    s.plain = world.engine.createEntity("Plain")->addComponent<Camera>();
    furrow::Entity* taggedEntity = world.engine.createEntity("Tagged");
    taggedEntity->setTag("MainCamera");
    taggedEntity->transform().setParent(s.rig);
    s.tagged = taggedEntity->addComponent<Camera>();
    // Besides checking the start, this call makes the engine keep an answer that the change must
    // then overturn or leave standing.
    ASSERT_EQ(Camera::main(world.engine), s.tagged);

    // Every camera there is, kept by reference so that destroyed ones drop out.
    std::vector<furrow::Ref<Camera>> all = {s.plain, s.tagged};
    change.apply(s);
    // Cameras added by a change are the only ones named "Late", and they are made without a
    // parent, so looking through the roots finds them.
    for (furrow::Entity* e : world.engine.roots())
      if (Camera* c = e->getComponent<Camera>(); c && e->name() == "Late") all.emplace_back(c);
    Camera* tagged = nullptr;
    Camera* any = nullptr;
    for (const auto& ref : all) {
      Camera* c = ref.get();
      if (!c || !c->isActiveAndEnabled()) continue;
      // The lower index in the id stands for the camera made first; with nothing chosen yet, the
      // first candidate is taken.
      auto earlier = [&](Camera* best) { return !best || c->id().index < best->id().index; };
      if (c->entity().compareTag("MainCamera") && earlier(tagged)) tagged = c;
      if (earlier(any)) any = c;
    }
    // Falls back to the first enabled camera, or to null when none is left.
    EXPECT_EQ(Camera::main(world.engine), tagged ? tagged : any) << change.what;
  }
}

TEST_F(CameraTest, BadSettingsAndNamesAreLoadErrors) {
  struct Bad {
    const char* component;
    const char* message;
  };
  int n = 0;
  for (const Bad& b :
       {Bad{R"({"type": "Camera", "fieldOfView": 0})", "fieldOfView"},
        Bad{R"({"type": "MeshRenderer", "mesh": "Cube"})", "mesh 'Cube' is not one of Box"},
        Bad{R"({"type": "Decal", "shape": "Star"})", "shape 'Star'"},
        Bad{R"({"type": "ParticleSystem", "simulationSpace": "Galaxy"})", "simulationSpace"}}) {
    // Each case loads under its own path, so its errors are not mixed with those of another.
    const std::string path = "Bad/T" + std::to_string(n++);
    EXPECT_EQ(w.engine.templates().loadFromText(
                  path, std::string(R"({"name": "X", "components": [)") + b.component + "]}"),
              nullptr);
    const auto& errors = w.engine.templates().errors(path);
    // Stops here when the list is empty, since the next line reads its first entry.
    ASSERT_FALSE(errors.empty()) << b.component;
    EXPECT_THAT(errors.front(), ::testing::HasSubstr(b.message));
  }
}

}  // namespace
