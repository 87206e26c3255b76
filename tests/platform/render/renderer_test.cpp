// The GL ES renderer under the virtual display: known scenes drawn into a hidden 720 x 1280 window and
// checked at the pixels where things must be. Run through xvfb-run (see CMakeLists.txt).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <glm/gtx/matrix_transform_2d.hpp>

#include "platform/render/camera.h"
#include "platform/render/decal.h"
#include "platform/render/directional_light.h"
#include "platform/render/font_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/overlay_text.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/render/sprite_library.h"
#include "platform/render/window.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_renderer.h"
#include "support/platform_world.h"

using namespace furrow;

namespace {

using Rgb = glm::ivec3;

// Opens one hidden window for the whole suite and gives each test a new engine with a Renderer
// registered as its subsystem. A test builds its scene with camera() and mesh(), or queues shapes
// on the overlay, then calls frame(), which steps the engine once and reads the pixels back.
// atWorld() projects a world point through the main camera to find the pixel to check, while at()
// takes screen points directly. Some tests compare the renderer's counters instead, or two
// renderings of the same picture.
class RendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    WindowSettings s;
    s.visible = false;
    // The raw static pointer owns the window from here until TearDownTestSuite deletes it. If
    // opening fails it stays null, and the check in SetUp stops each test before its body runs.
    window_ = Window::open(s, &error).release();
    if (!window_) ADD_FAILURE() << "no window under the virtual display: " << error;
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(window_, nullptr);
    window_->attachScreen(&screen);
    e.setService(&screen);
    e.setService(&fonts);
    e.setService(&sprites);
    renderer = std::make_unique<Renderer>(e, *window_);
    e.addSubsystem(renderer.get());
    e.setService(renderer.get());
  }
  // Runs even when SetUp stopped early, hence the null checks. The renderer must leave the engine
  // before it is destroyed, and the window, which outlives the test, must let go of this test's
  // screen.
  void TearDown() override {
    if (renderer) e.removeSubsystem(renderer.get());
    if (window_) window_->attachScreen(nullptr);
  }

  /// A camera at `position` with Euler angles `euler`, clearing to `background`.
  Camera* camera(const Vec3& position, const Vec3& euler = Vec3(0), const Color& background = {0, 0, 1, 1}) {
    Entity* c = e.createEntity("Camera");
    c->setTag("MainCamera");
    c->transform().setPosition(position);
    c->transform().setEulerAngles(euler);
    auto* cam = c->addComponent<Camera>();
    cam->backgroundColor = background;
    return cam;
  }
  MeshRenderer* mesh(PrimitiveShape shape, const Vec3& position, const Color& color, bool lit = false,
                     const Vec3& scale = Vec3(1)) {
    Entity* m = e.createEntity(std::string(primitiveShapeName(shape)));
    m->transform().setPosition(position);
    m->transform().setLocalScale(scale);
    auto* r = m->addComponent<MeshRenderer>();
    r->mesh = shape;
    r->material.color = color;
    r->material.lit = lit;
    return r;
  }
  /// Runs one frame (the renderer draws it) and reads it back.
  Image frame() {
    w.frames(1);
    return renderer->readPixels();
  }
  /// The colour at a screen point (pixels, origin bottom-left).
  static Rgb at(const Image& img, const Vec2& screenPoint) {
    // Image rows count from the top and screen points from the bottom: in 1280 rows, y = 0 is row
    // 1279 and y = 1279 is row 0.
    const int x = int(screenPoint.x), y = img.height - 1 - int(screenPoint.y);
    const std::uint8_t* p = img.at(x, y);
    return Rgb(p[0], p[1], p[2]);
  }
  // Needs a main camera in the scene, standing where it stood when the frame was drawn. The depth
  // of the projected point is dropped.
  Rgb atWorld(const Image& img, const Vec3& world) {
    return at(img, Vec2(Camera::main(e)->worldToScreenPoint(world)));
  }
  static ::testing::AssertionResult near(const Rgb& actual, const Rgb& expected, int tolerance = 3) {
    const Rgb d = glm::abs(actual - expected);
    if (std::max({d.r, d.g, d.b}) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") instead of (" << expected.r
           << ", " << expected.g << ", " << expected.b << ")";
  }

  static inline Window* window_ = nullptr;
  // Declaration order matters: e refers into w, and the libraries take the engine's log, so w is
  // built first. The renderer comes last and is therefore destroyed first, while the engine and
  // the window it was built from still exist.
  test::PlatformWorld w;
  Engine& e = w.engine;
  Screen screen;
  FontLibrary fonts{test::platformFonts(), e.log()};
  SpriteLibrary sprites{test::platformFixtures(), e.log()};
  std::unique_ptr<Renderer> renderer;
};

TEST_F(RendererTest, UnlitObjectsShowTheirColourWhereTheCameraProjectsThem) {
  camera({0, 0, -10});
  mesh(PrimitiveShape::Box, {-2, 0, 0}, {1, 0, 0, 1});
  mesh(PrimitiveShape::Sphere, {2, 0, 0}, {0, 1, 0, 1});
  const Image img = frame();
  ASSERT_EQ(img.width, 720);
  ASSERT_EQ(img.height, 1280);
  EXPECT_LT(Camera::main(e)->worldToScreenPoint({-2, 0, 0}).x, 300.f);
  EXPECT_TRUE(near(atWorld(img, {-2, 0, 0}), {255, 0, 0}));
  EXPECT_TRUE(near(atWorld(img, {2, 0, 0}), {0, 255, 0}));
  EXPECT_TRUE(near(at(img, {200, 640}), {255, 0, 0})) << "+X is on the right: red on the left";
  EXPECT_TRUE(near(atWorld(img, {0, 3, 0}), {0, 0, 255}));
}

TEST_F(RendererTest, TheSunLightsFacesTurnedToItAndAmbientLightTheRest) {
  camera({0, 0, -10});
  MeshRenderer* box = mesh(PrimitiveShape::Box, {0, 0, 0}, {1, 1, 1, 1}, true, Vec3(3));
  Entity* sun = e.createEntity("Sun");
  auto* light = sun->addComponent<DirectionalLight>();
  light->color = {1, 1, 1, 1};
  light->intensity = 0.5f;
  // The lit face gets 0.4 ambient + 0.5 sun = 0.9, or 230 of 255; turned away, the sun adds
  // nothing and 0.4 leaves 102. The box is 3 wide, so the face towards the camera lies at z =
  // -1.5.
  light->skyAmbient = light->groundAmbient = {0.4f, 0.4f, 0.4f, 1};
  // Travelling along +Z, the light meets the face that looks at the camera head on.
  EXPECT_TRUE(near(atWorld(frame(), {0, 0, -1.5f}), {230, 230, 230}));
  sun->transform().setEulerAngles({0, 180, 0});
  EXPECT_TRUE(near(atWorld(frame(), {0, 0, -1.5f}), {102, 102, 102}));
  box->material.color = {1, 0.5f, 0, 1};
  EXPECT_TRUE(near(atWorld(frame(), {0, 0, -1.5f}), {102, 51, 0})) << "light multiplies the colour";
}

TEST_F(RendererTest, EmissionAddsAndOpacityBlends) {
  camera({0, 0, -10});
  MeshRenderer* glow = mesh(PrimitiveShape::Box, {-2, 0, 0}, {0, 0, 0, 1});
  glow->material.emission = {0.5f, 0, 0};
  MeshRenderer* ghost = mesh(PrimitiveShape::Sphere, {2, 0, 0}, {1, 1, 1, 1});
  ghost->material.opacity = 0.5f;
  // Emission of 0.5 on black gives 128. Half-opaque white over the blue background gives 0.5 * 255
  // = 128 in red and green, while blue stays at 255.
  Image img = frame();
  EXPECT_TRUE(near(atWorld(img, {-2, 0, 0}), {128, 0, 0}));
  EXPECT_TRUE(near(atWorld(img, {2, 0, 0}), {128, 128, 255}));
  ghost->material.opacity = 0.f;
  EXPECT_TRUE(near(atWorld(frame(), {2, 0, 0}), {0, 0, 255}));
}

TEST_F(RendererTest, NearerObjectsHideFartherOnes) {
  camera({0, 0, -10});
  MeshRenderer* red = mesh(PrimitiveShape::Box, {0, 0, 0}, {1, 0, 0, 1});
  // Four units wide at z = 3, the green box spans z = 1 to 5: behind the red one, which ends at
  // 0.5, and in front of it once red moves to 6.
  mesh(PrimitiveShape::Box, {0, 0, 3}, {0, 1, 0, 1}, false, Vec3(4));
  const Image img = frame();
  EXPECT_TRUE(near(atWorld(img, {0, 0, 0}), {255, 0, 0}));
  EXPECT_TRUE(near(atWorld(img, {1.5f, 0, 3}), {0, 255, 0}));
  red->transform().setPosition({0, 0, 6});
  EXPECT_TRUE(near(atWorld(frame(), {0, 0, 0}), {0, 255, 0}));
}

TEST_F(RendererTest, DecalsLieOnTheGroundAndFade) {
  camera({0, 10, 0}, {90, 0, 0});
  mesh(PrimitiveShape::Plane, {0, 0, 0}, {1, 1, 1, 1}, false, Vec3(30, 1, 30));
  Entity* marker = e.createEntity("Danger");
  // Pitched by 90 degrees, the decal's XY plane lies flat on the ground, and the scale of 4 is its
  // diameter: 1.5 from the centre is inside, 2.5 outside.
  marker->transform().setEulerAngles({90, 0, 0});
  marker->transform().setLocalScale({4, 4, 1});
  auto* decal = marker->addComponent<Decal>();
  decal->material.color = {1, 0, 0, 1};
  Image img = frame();
  EXPECT_TRUE(near(atWorld(img, {0, 0, 0}), {255, 0, 0}));
  EXPECT_TRUE(near(atWorld(img, {1.5f, 0, 0}), {255, 0, 0}));
  EXPECT_TRUE(near(atWorld(img, {2.5f, 0, 0}), {255, 255, 255})) << "a disc of radius 2";
  decal->shape = DecalShape::Ring;
  decal->ringWidth = 0.2f;
  img = frame();
  EXPECT_TRUE(near(atWorld(img, {0, 0, 0}), {255, 255, 255}));
  EXPECT_TRUE(near(atWorld(img, {0, 0, 1.8f}), {255, 0, 0}));
  decal->material.opacity = 0.5f;
  EXPECT_TRUE(near(atWorld(frame(), {0, 0, 1.8f}), {255, 128, 128}));
}

TEST_F(RendererTest, ObjectsCastSoftBlobShadowsBelowThem) {
  // Looking down at 45 degrees, the line of sight to the origin passes about 1.06 from the ball's
  // centre, clear of its 0.5 radius, so the probe sees the ground and not the ball.
  camera({0, 8, -8}, {45, 0, 0});
  mesh(PrimitiveShape::Plane, {0, 0, 0}, {1, 1, 1, 1}, false, Vec3(40, 1, 40));
  MeshRenderer* ball = mesh(PrimitiveShape::Sphere, {0, 1.5f, 0}, {1, 0, 0, 1});
  Image img = frame();
  const Rgb under = atWorld(img, {0, 0, 0});
  EXPECT_LT(under.r, 225) << "darkened under the ball";
  EXPECT_GT(under.r, 150) << "a soft shadow, not a hole";
  EXPECT_GT(atWorld(img, {0.3f, 0, 0}).r, under.r) << "lighter towards its edge";
  EXPECT_TRUE(near(atWorld(img, {3, 0, 0}), {255, 255, 255}));
  ball->castShadow = false;
  EXPECT_TRUE(near(atWorld(frame(), {0, 0, 0}), {255, 255, 255}));
  ball->castShadow = true;
  ball->transform().setPosition({0, 6, 0});
  EXPECT_TRUE(near(atWorld(frame(), {0, 0, 0}), {255, 255, 255})) << "too high for a shadow";
}

TEST_F(RendererTest, AFloorSlabCastsNoShadowWhileWhatIsAboveItDoes) {
  // A room's floor: a thick slab whose top is the ground, casting shadows as any mesh may.
  camera({0, 8, -8}, {45, 0, 0});
  MeshRenderer* floor = mesh(PrimitiveShape::Box, {0, -0.5f, 0}, {1, 1, 1, 1}, false, Vec3(16, 1, 30));
  // The flag is on, so a missing blob under the slab cannot be put down to shadows being switched
  // off.
  ASSERT_TRUE(floor->castShadow);
  mesh(PrimitiveShape::Sphere, {0, 1.5f, 0}, {1, 0, 0, 1});
  Image img = frame();
  EXPECT_LT(atWorld(img, {0, 0, 0}).r, 225) << "the ball's shadow lies on the floor";
  // These points lie well away from the ball's shadow, so darkening here would come from the slab
  // itself.
  for (const Vec3& p : {Vec3(-3, 0, 2), Vec3(3, 0, 2), Vec3(0, 0, 4), Vec3(-2, 0, -2)})
    EXPECT_TRUE(near(atWorld(img, p), {255, 255, 255})) << "the floor's own blob at " << p.x << ", " << p.z;
}

TEST_F(RendererTest, ParticlesAreDrawnWhereTheyAre) {
  camera({0, 0, -10});
  Entity* fx = e.createEntity("Sparks");
  fx->transform().setPosition({1, 1, 0});
  auto* ps = fx->addComponent<ParticleSystem>();
  ps->rateOverTime = 0.f;
  // With no speed the particle is still at the emitter after the frame. Its disc has diameter 1,
  // so the second probe, 0.8 to the right of the centre, sees the background.
  ps->startSpeed = Vec2(0.f);
  ps->startSize = Vec2(1.f);
  ps->startLifetime = Vec2(10.f);
  ps->startColor = {1, 1, 0, 1};
  ps->look = ParticleSystem::ParticleLook::Disc;
  ps->emit(1);
  const Image img = frame();
  EXPECT_TRUE(near(atWorld(img, {1, 1, 0}), {255, 255, 0}));
  EXPECT_TRUE(near(atWorld(img, {1.8f, 1, 0}), {0, 0, 255}));
  EXPECT_EQ(renderer->lastFrame().particles, 1);
}

TEST_F(RendererTest, TheSpriteAndTextPassDrawsOnTopInScreenSpace) {
  camera({0, 0, -10}, Vec3(0), {0, 0, 0, 1});
  // Fills the view with red, so whatever the overlay leaves uncovered reads as red.
  mesh(PrimitiveShape::Box, {0, 0, 5}, {1, 0, 0, 1}, false, Vec3(40, 40, 1));
  OverlayPass& pass = renderer->overlay();
  pass.drawRect(Rect{{100, 100}, {200, 200}}, Transform2D(1.f), {0, 1, 0, 1});
  SpriteDraw pie;
  pie.shape = {.sprite = sprites.find("Builtin/White"),
               .type = ImageType::Filled,
               .fillMethod = FillMethod::Radial360,
               .fillOrigin = 2,
               .fillAmount = 0.5f};
  pie.rect = Rect{{0, 0}, {200, 200}};
  // Moved by (400, 800), the quad spans x 400 to 600 and y 800 to 1000, so the probes at x = 550
  // and 450 fall on either side of its centre line at 500.
  pie.transform = glm::translate(Transform2D(1.f), Vec2(400, 800));
  pie.color = {0, 0, 1, 1};
  pass.drawSprite(pie);
  // The clip applies to what is queued until the matching pop: of a bar 720 wide only x 0 to 50
  // remains, so 25 is white and 75 is not.
  pass.pushClipRect(Rect{{0, 1000}, {50, 1280}});
  pass.drawRect(Rect{{0, 1000}, {720, 1100}}, Transform2D(1.f), {1, 1, 1, 1});
  pass.popClipRect();
  const Image img = frame();
  EXPECT_TRUE(near(at(img, {150, 150}), {0, 255, 0}));
  EXPECT_TRUE(near(at(img, {250, 150}), {255, 0, 0}));
  EXPECT_TRUE(near(at(img, {550, 900}), {0, 0, 255})) << "the half from the top going clockwise is the right";
  EXPECT_TRUE(near(at(img, {450, 900}), {255, 0, 0}));
  EXPECT_TRUE(near(at(img, {25, 1050}), {255, 255, 255}));
  EXPECT_TRUE(near(at(img, {75, 1050}), {255, 0, 0})) << "clipped away";
  EXPECT_TRUE(renderer->overlay().vertices().empty()) << "the pass is cleared once drawn";
}

TEST_F(RendererTest, TextIsDrawnInsideItsBoxOnly) {
  camera({0, 0, -10}, Vec3(0), {0, 0, 0, 1});
  auto* label = e.createEntity("Label")->addComponent<OverlayText>();
  label->text = "HARVEST";
  label->fontSize = 80;
  label->size = {600, 120};
  label->shadowColor.a = 0;
  const Image img = frame();
  int inside = 0, outside = 0;
  // Every second pixel in each direction is sampled, so 1000 hits stand for roughly 4000 lit
  // pixels. The 600 x 120 box is centred on the screen at (360, 640), hence the half sizes 300 and
  // 60.
  for (int y = 0; y < img.height; y += 2)
    for (int x = 0; x < img.width; x += 2) {
      const bool lit = img.at(x, y)[0] > 128;
      const bool inBox = std::abs(x - 360) < 300 && std::abs(y - 640) < 60;
      (inBox ? inside : outside) += lit;
    }
  EXPECT_GT(inside, 1000) << "letters are drawn";
  EXPECT_EQ(outside, 0);
  EXPECT_GT(renderer->lastFrame().overlayBatches, 0);
}

TEST_F(RendererTest, AnOutlinedLabelKeepsADarkBorderOverLightGrass) {
  // The UI draws before the renderer's pass.
  e.removeSubsystem(renderer.get());
  ui::UiRenderer uiRenderer;
  e.addSubsystem(&uiRenderer);
  e.addSubsystem(renderer.get());
  camera({0, 0, -10}, Vec3(0), {0.55f, 0.82f, 0.38f, 1});
  Entity* canvas = e.createEntity("Canvas");
  canvas->addComponent<ui::RectTransform>();
  canvas->addComponent<ui::Canvas>();
  Entity* labelEntity = e.createEntity("Label", canvas);
  labelEntity->addComponent<ui::RectTransform>()->setSizeDelta({900, 300});
  auto* label = labelEntity->addComponent<ui::Text>();
  label->text = "888";
  label->fontSize = 200;
  label->outlineColor = {0.1f, 0.07f, 0.04f, 1.f};
  struct Case {
    float width, opacity;
    bool border;
  };
  // A fading label takes its border with it (the overlapping copies must not add up to a dark blot).
  for (const Case c : {Case{0.f, 1.f, false}, Case{10.f, 1.f, true}, Case{10.f, 0.3f, false}}) {
    SCOPED_TRACE(testing::Message() << c.width << " " << c.opacity);
    label->outlineWidth = c.width;
    label->color.a = c.opacity;
    const Image img = frame();
    int dark = 0, white = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const std::uint8_t* p = img.at(x, y);
        // All three channels must be below 70. One outline copy at 0.3 opacity only takes the
        // grass's red from 140 to about 106; four blended on top of each other would bring every
        // channel below 70 and be counted.
        dark += p[0] < 70 && p[1] < 70 && p[2] < 70;
        white += p[0] > 240 && p[1] > 240 && p[2] > 240;
      }
    // At 0.3 opacity the letters mix with the grass and stay below 240, so white is checked for
    // solid ones only.
    if (c.opacity == 1.f) {
      EXPECT_GT(white, 2000) << "the letters themselves";
    }
    if (c.border)
      EXPECT_GT(dark, 1500) << "a border around them";
    else
      EXPECT_EQ(dark, 0);
  }
  // uiRenderer is a local that dies before the engine, so it must be taken out here. The checks
  // above are EXPECTs, which do not leave the test early and skip this line.
  e.removeSubsystem(&uiRenderer);
}

TEST_F(RendererTest, ABusySceneTakesOneCallPerPrimitive) {
  camera({0, 20, -20}, {45, 0, 0});
  const PrimitiveShape shapes[] = {PrimitiveShape::Box, PrimitiveShape::Sphere, PrimitiveShape::Capsule,
                                   PrimitiveShape::Cylinder, PrimitiveShape::Cone};
  // Lays out 10 rows of 20 objects, 40 of each shape; i / 20 is an integer division that picks the
  // row.
  for (int i = 0; i < 200; ++i)
    mesh(shapes[i % 5], {float(i % 20) - 10.f, 0.5f, float(i / 20) * 2.f - 10.f}, {0.5f, 0.7f, 0.3f, 1},
         true);
  frame();
  EXPECT_EQ(renderer->lastFrame().meshes, 200);
  EXPECT_EQ(renderer->drawCallCount(), 5 + 1) << "five primitives and the shadows";
  auto* fx = e.createEntity("Fx")->addComponent<ParticleSystem>();
  fx->emit(20);
  auto* fx2 = e.createEntity("Fx2")->addComponent<ParticleSystem>();
  fx2->emit(20);
  e.createEntity("Marker")->addComponent<Decal>();
  renderer->overlay().drawRect(Rect{{0, 0}, {10, 10}}, Transform2D(1.f), Color(1));
  frame();
  // The 6 calls from before, then one for the 40 particles of both systems, one for the decal and
  // one for the overlay: 9 in all.
  EXPECT_EQ(renderer->drawCallCount(), 6 + 1 + 1 + 1)
      << "all particles in one call, decals in one, the overlay";
}

TEST_F(RendererTest, ScreenshotsAreTheFrameTopRowFirst) {
  camera({0, 0, -10});
  // Overlay points count from the bottom, so y 1270 to 1280 is the top edge, rows 0 to 9 of the
  // image.
  renderer->overlay().drawRect(Rect{{0, 1270}, {10, 1280}}, Transform2D(1.f), {1, 0, 0, 1});
  frame();
  const auto dir = std::filesystem::temp_directory_path() / ("furrow-shot-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string error;
  ASSERT_TRUE(renderer->saveScreenshot(dir / "frame.png", &error)) << error;
  Image png;
  ASSERT_TRUE(loadPng(dir / "frame.png", png, &error)) << error;
  ASSERT_EQ(png.width, 720);
  ASSERT_EQ(png.height, 1280);
  EXPECT_EQ(Rgb(png.at(2, 2)[0], png.at(2, 2)[1], png.at(2, 2)[2]), Rgb(255, 0, 0)) << "the top-left corner";
  EXPECT_EQ(Rgb(png.at(2, 1277)[0], png.at(2, 1277)[1], png.at(2, 1277)[2]), Rgb(0, 0, 255));
  EXPECT_EQ(png.at(300, 300)[3], 255) << "opaque";
  EXPECT_FALSE(renderer->saveScreenshot(dir / "no-such-folder" / "x.png", &error));
}

TEST_F(RendererTest, FullscreenAndBackKeepsTheScreenAtTheFramebufferSize) {
  // A wrong size on purpose: attaching must overwrite it at once, before events are polled.
  screen.setSize(1, 1);
  window_->attachScreen(&screen);
  EXPECT_EQ(screen.size(), Vec2(720, 1280));
  window_->setFullscreen(true);
  EXPECT_TRUE(window_->fullscreen());
  window_->pollEvents();
  // The fullscreen size depends on the display, so the check is that screen and framebuffer agree,
  // not that they have a fixed size.
  EXPECT_EQ(glm::ivec2(screen.size()), window_->framebufferSize());
  // The suite shares this window, so it has to be back at 720 x 1280 for tests that run later.
  window_->setFullscreen(false);
  window_->pollEvents();
  EXPECT_FALSE(window_->fullscreen());
  EXPECT_EQ(window_->framebufferSize(), glm::ivec2(720, 1280));
  EXPECT_EQ(screen.size(), Vec2(720, 1280));
}

TEST_F(RendererTest, OnlyBlobsThatCanBeSeenAreDrawn) {
  camera({0, 16, -12}, {55, 0, 0});
  struct Case {
    const char* what;
    PrimitiveShape shape;
    Vec3 position, euler;
    int blobs;
  };
  // A unit shape centred at y 0.5 stands on the ground.
  for (const Case& c : {Case{"an upright box on the ground covers its blob", PrimitiveShape::Box, {0, 0.5f, 0}, {0, 0, 0}, 0},
                        Case{"turned a quarter it still does", PrimitiveShape::Box, {0, 0.5f, 0}, {0, 90, 0}, 0},
                        Case{"turned an eighth its corners do not", PrimitiveShape::Box, {0, 0.5f, 0}, {0, 45, 0}, 1},
                        Case{"tipped over", PrimitiveShape::Box, {0, 0.5f, 0}, {30, 0, 0}, 1},
                        Case{"lifted off the ground", PrimitiveShape::Box, {0, 1.5f, 0}, {0, 0, 0}, 1},
                        Case{"a ball touches the ground at a point", PrimitiveShape::Sphere, {0, 0.5f, 0}, {0, 0, 0}, 1}}) {
    SCOPED_TRACE(c.what);
    MeshRenderer* m = mesh(c.shape, c.position, {0.8f, 0.3f, 0.2f, 1});
    m->transform().setEulerAngles(c.euler);
    frame();
    EXPECT_EQ(renderer->lastFrame().shadows, c.blobs);
    // Switched off so that the next case counts its own blob only.
    m->entity().setActive(false);
  }
}

TEST_F(RendererTest, PlainCellsOfASlicedPanelLookAsSampledOnes) {
  const Sprite* panel = sprites.find("Builtin/Panel");
  ASSERT_NE(panel, nullptr);
  // Without plain cells both drawings would be made the same way and the comparison would prove
  // nothing.
  ASSERT_NE(panel->flatCells, 0);
  Sprite sampled = *panel;
  sampled.flatCells = 0;
  auto draw = [&](const Sprite* sprite) {
    SpriteDraw d;
    d.shape = {.sprite = sprite, .type = ImageType::Sliced, .borderScale = 1.5f};
    d.rect = Rect{{0, 0}, {400, 150}};
    // The rotation takes the cell edges off the pixel grid, and the colour is slightly
    // translucent, so a gap or an overlap between cells would show.
    d.transform = glm::translate(glm::rotate(Transform2D(1.f), 0.2f), Vec2(150, 400));
    d.color = {0.95f, 0.9f, 0.75f, 0.92f};
    renderer->overlay().drawSprite(d);
    return frame();
  };
  const Image plain = draw(panel), picture = draw(&sampled);
  int differ = 0;
  // Compares channel by channel; a difference of 1 is accepted as rounding.
  for (std::size_t i = 0; i < plain.pixels.size(); ++i)
    differ += std::abs(int(plain.pixels[i]) - int(picture.pixels[i])) > 1;
  EXPECT_EQ(differ, 0) << "plain cells match the picture they stand for";
}

TEST_F(RendererTest, APictureInPartsLooksAsTheWholeQuad) {
  for (const char* name : {"Builtin/Ring", "Builtin/Circle"}) {
    SCOPED_TRACE(name);
    const Sprite* sprite = sprites.find(name);
    ASSERT_NE(sprite, nullptr);
    ASSERT_FALSE(sprite->gridParts.empty());
    Sprite whole = *sprite;
    // Without its parts the copy is drawn as one quad, the reference for the sprite drawn in
    // parts.
    whole.gridParts.clear();
    auto draw = [&](const Sprite* s) {
      SpriteDraw d;
      d.shape.sprite = s;
      d.rect = Rect{{0, 0}, {190, 190}};
      d.transform = glm::translate(glm::rotate(Transform2D(1.f), 0.3f), Vec2(250, 500));
      // At opacity 0.6 a pixel covered by two parts would be blended twice, to 1 - 0.4 * 0.4 =
      // 0.84, and differ from the single quad.
      d.color = {1.f, 0.9f, 0.8f, 0.6f};
      renderer->overlay().drawSprite(d);
      return frame();
    };
    const Image parts = draw(sprite), quad = draw(&whole);
    int differ = 0;
    for (std::size_t i = 0; i < parts.pixels.size(); ++i)
      differ += std::abs(int(parts.pixels[i]) - int(quad.pixels[i])) > 1;
    EXPECT_EQ(differ, 0);
  }
}
}  // namespace
