// Building a room's navigation surface, as it happens when a room becomes active behind the covered
// screen of a room swap, and one step of a crowd of agents chasing a point.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_surface.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layers.h"
#include "platform/services/world_services.h"

namespace {

using furrow::Vec3;
namespace layers = furrow::layers;

struct Room {
  furrow::Engine engine{FURROW_BENCH_ASSETS};
  std::unique_ptr<furrow::WorldServices> services;
  furrow::Entity* root = nullptr;

  /// A 20 × 30 room with its four walls and `pillars` box obstacles (0 to 20).
  explicit Room(int pillars) {
    engine.log().setConsoleLevel(furrow::LogLevel::Error);
    furrow::WorldServices::registerComponents(engine.components());
    services = std::make_unique<furrow::WorldServices>(engine);
    root = engine.createEntity("Room");
    root->addComponent<furrow::NavSurface>();
    box({0, -0.5f, 0}, {20, 1, 30}, layers::kGround);
    box({-9.5f, 1, 0}, {1, 2, 30}, layers::kWall);
    box({9.5f, 1, 0}, {1, 2, 30}, layers::kWall);
    box({0, 1, -14.5f}, {20, 2, 1}, layers::kWall);
    box({0, 1, 14.5f}, {20, 2, 1}, layers::kWall);
    int placed = 0;
    for (float x : {-6.f, -2.f, 2.f, 6.f})
      for (float z : {-10.f, -5.f, 0.f, 5.f, 10.f})
        if (placed++ < pillars) box({x, 1, z}, {1.5f, 2, 1.5f}, layers::kWall);
  }
  ~Room() { services.reset(); }
  void box(const Vec3& at, const Vec3& size, int layer) {
    furrow::Entity* e = engine.createEntity("Box", root);
    e->setLayer(layer);
    e->transform().setPosition(at);
    e->addComponent<furrow::BoxCollider>()->setSize(size);
  }
  furrow::NavSurface& surface() { return *root->getComponent<furrow::NavSurface>(); }
};

void BM_NavBuildRoom20x30(benchmark::State& state) {
  Room room(int(state.range(0)));
  // Kept meshes are reused: a wall a hair's breadth elsewhere each time makes every build a new one.
  furrow::Transform& wall = room.root->transform().children()[1]->transform();
  const Vec3 at = wall.localPosition();
  long long n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    wall.setLocalPosition(at + Vec3(float(++n) * 1e-5f, 0.f, 0.f));
    state.ResumeTiming();
    if (!room.surface().build()) state.SkipWithError("no mesh");
  }
  state.counters["polygons"] = room.surface().polygonCount();
}
BENCHMARK(BM_NavBuildRoom20x30)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

/// The same room built again as it was: another copy of a room kind, or its gate shut again.
void BM_NavReuseRoom20x30(benchmark::State& state) {
  Room room(int(state.range(0)));
  room.surface().build();
  for (auto _ : state)
    if (!room.surface().build()) state.SkipWithError("no mesh");
  state.counters["polygons"] = room.surface().polygonCount();
}
BENCHMARK(BM_NavReuseRoom20x30)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_NavCrowdStep40Agents(benchmark::State& state) {
  Room room(20);
  std::vector<furrow::NavAgent*> agents;
  for (int i = 0; i < 40; ++i) {
    furrow::Entity* e = room.engine.createEntity("Agent");
    e->transform().setPosition(Vec3(-8.f + 0.4f * float(i % 40), 0, i % 2 ? -13.f : 13.f));
    agents.push_back(e->addComponent<furrow::NavAgent>());
  }
  int step = 0;
  for (auto _ : state) {
    if (step++ % 25 == 0)
      for (furrow::NavAgent* a : agents)
        a->setDestination(step % 50 ? Vec3(0, 0, 13) : Vec3(0, 0, -13));
    room.engine.runFrame(furrow::Time::kFixedDeltaTime);
  }
}
BENCHMARK(BM_NavCrowdStep40Agents)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
