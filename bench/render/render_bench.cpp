// Frame time of a busy room (200 lit, shadowed primitives on a ground plane) against an empty cleared
// frame, at 720 x 1280 in a hidden window, and the draw calls per frame. Needs a display:
//   xvfb-run -a -s "-screen 0 720x1280x24" build/release/bench/render/furrow_render_bench
// Every frame waits for the GPU (llvmpipe) to finish, so the time includes its work; times are real time.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_components.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/render/window.h"

using namespace furrow;

namespace {

Window* window(int samples) {
  static std::unique_ptr<Window> windows[2];
  std::unique_ptr<Window>& w = windows[samples > 0 ? 1 : 0];
  if (!w) {
    WindowSettings s;
    s.visible = false;
    s.samples = samples;
    std::string error;
    w = Window::open(s, &error);
  }
  if (w) w->makeContextCurrent();
  return w.get();
}

/// An engine with a camera looking down on a room, and `objects` primitives in it.
struct Room {
  Engine engine;
  Screen screen;
  std::unique_ptr<Renderer> renderer;

  Room(Window& w, int objects) {
    engine.log().setConsoleLevel(LogLevel::Error);
    engine.setService(&screen);
    Entity* cam = engine.createEntity("Camera");
    cam->transform().setPosition({0, 16, -12});
    cam->transform().setEulerAngles({55, 0, 0});
    cam->addComponent<Camera>();
    if (objects > 0) {
      auto* ground = engine.createEntity("Ground")->addComponent<MeshRenderer>();
      ground->mesh = PrimitiveShape::Plane;
      ground->transform().setLocalScale({20, 1, 30});
      ground->material.color = {0.56f, 0.8f, 0.36f, 1};
    }
    for (int i = 0; i < objects; ++i) {
      Entity* e = engine.createEntity("Thing");
      e->transform().setPosition(
          {float(i % 14) - 6.5f, 0.5f + float(i % 3) * 0.3f, float(i / 14) * 1.3f - 8.f});
      e->transform().setEulerAngles({0, float(i * 37 % 360), 0});
      e->transform().setLocalScale(Vec3(0.7f));
      auto* r = e->addComponent<MeshRenderer>();
      r->mesh = PrimitiveShape(i % kPrimitiveShapeCount);
      r->material.color = {0.3f + 0.05f * float(i % 10), 0.5f, 0.9f - 0.05f * float(i % 10), 1};
    }
    renderer = std::make_unique<Renderer>(engine, w);
    engine.addSubsystem(renderer.get());
    engine.setService(renderer.get());
  }
  ~Room() { engine.removeSubsystem(renderer.get()); }
  void frame() {
    engine.runFrame(1.f / 45.f);
    renderer->finish();
  }
};

double secondsPerFrame(Room& room, int frames) {
  for (int i = 0; i < 10; ++i)
    room.frame();
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i)
    room.frame();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / frames;
}

void frameBenchmark(benchmark::State& state, int objects) {
  const int samples = int(state.range(0));
  Window* w = window(samples);
  if (!w) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  Room empty(*w, 0);
  const double emptySeconds = secondsPerFrame(empty, 60);
  Room room(*w, objects);
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state)
    room.frame();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                         double(state.iterations());
  state.counters["draw_calls"] = room.renderer->drawCallCount();
  state.counters["meshes"] = room.renderer->lastFrame().meshes;
  state.counters["frame_ms"] = seconds * 1e3;
  state.counters["empty_frame_ms"] = emptySeconds * 1e3;
  state.counters["ratio_to_empty"] = seconds / emptySeconds;
}

void BM_EmptyClearedFrame(benchmark::State& state) {
  frameBenchmark(state, 0);
}
void BM_Room200Objects(benchmark::State& state) {
  frameBenchmark(state, 200);
}

// Argument: multisampling samples (4 is what the game's window uses).
BENCHMARK(BM_EmptyClearedFrame)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_Room200Objects)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
