// Costs of the engine core: the frame loop, copying templates, the object pool and the key-value store.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/game_app.h"
#include "platform/core/engine.h"
#include "platform/core/field_visitor.h"
#include "platform/storage/key_value_store.h"
#include "shell/object_pooler.h"

namespace {

// Times the engine under a few small loads, plus integer writes to a file-backed key-value store.
// Each engine benchmark builds its own engine through makeEngine, which registers the game's
// components and the two tiny ones declared here, so that the JSON templates below can name them
// by type. Templates have to be loaded before the scene or copy that uses them, and this setup
// stays ahead of the state loop, outside the measured time.
class Spinner : public furrow::Component {
  FURROW_COMPONENT(Spinner)
 public:
  float angle = 0;
  // Scaled by the frame's delta, so a frame of 1/45 s adds 2 to the angle, which is not wrapped.
  void onUpdate() override { angle += 90.f * engine().time().deltaTime(); }
  void visitFields(furrow::FieldVisitor& v) override { v.field("angle", angle); }
};

class Marker : public furrow::Component {
  FURROW_COMPONENT(Marker)
 public:
  furrow::EntityRef target;
  void visitFields(furrow::FieldVisitor& v) override { v.field("target", target); }
};

std::unique_ptr<furrow::Engine> makeEngine() {
  auto e = std::make_unique<furrow::Engine>(FURROW_BENCH_ASSETS);
  e->log().setConsoleLevel(furrow::LogLevel::Error);
  GameApp::registerComponents(e->components());
  e->components().add<Spinner>();
  e->components().add<Marker>();
  return e;
}

// The modulo gives a Spinner to entities 0, 10, 20 and so on, 100 in all; the others carry just a
// Marker, which overrides no update hook.
void BM_FrameLoop1000Entities100Hooked(benchmark::State& state) {
  auto e = makeEngine();
  for (int i = 0; i < 1000; ++i) {
    furrow::Entity* x = e->createEntity("E" + std::to_string(i));
    x->addComponent<Marker>();
    if (i % 10 == 0) x->addComponent<Spinner>();
  }
  // Keeps the first frame after the mass creation out of the timing.
  e->runFrame(1.f / 45.f);
  for (auto _ : state)
    e->runFrame(1.f / 45.f);
}
BENCHMARK(BM_FrameLoop1000Entities100Hooked);

void BM_EmptyFrame(benchmark::State& state) {
  auto e = makeEngine();
  for (auto _ : state)
    e->runFrame(1.f / 45.f);
}
BENCHMARK(BM_EmptyFrame);

std::string fiftyEntityTemplate() {
  // A root with 7 children of 6 grandchildren each and one more child: 50 entities, each with a
  // component that references its parent.
  std::string children;
  for (int c = 0; c < 7; ++c) {
    std::string grand;
    for (int g = 0; g < 6; ++g)
      grand += std::string(g ? "," : "") + R"({"name": "G)" + std::to_string(g) +
               R"(", "components": [{"type": "Marker", "target": {"ref": "C)" + std::to_string(c) +
               R"("}}]})";
    children += std::string(c ? "," : "") + R"({"name": "C)" + std::to_string(c) +
                R"(", "components": [{"type": "Spinner"}], "children": [)" + grand + "]}";
  }
  children += R"(, {"name": "Extra"})";
  // The root's reference is a path through C0, since the name G0 occurs under each of the seven
  // numbered children.
  return R"({"name": "Room", "components": [{"type": "Marker", "target": {"ref": "C0/G0"}}], "children": [)" +
         children + "]}";
}

void BM_Instantiate50EntityTemplate(benchmark::State& state) {
  auto e = makeEngine();
  const furrow::Template* t = e->templates().loadFromText("Bench/Room", fiftyEntityTemplate());
  if (!t) {
    state.SkipWithError("template did not load");
    return;
  }
  for (auto _ : state) {
    furrow::Entity* room = e->instantiate(*t);
    benchmark::DoNotOptimize(room);
    // Removing the copy is not timed, yet it must happen each round, or rooms would pile up and
    // later copies would be made in an ever fuller scene.
    state.PauseTiming();
    e->destroy(room);
    e->runFrame(0.f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Instantiate50EntityTemplate);

void BM_SpawnFromPool(benchmark::State& state) {
  auto e = makeEngine();
  e->templates().loadFromText("Bench/Shot", R"({"name": "Shot", "components": [{"type": "Spinner"}]})");
  e->templates().loadFromText("Scenes/bench-pool", R"({"entities": [{"name": "Level", "components": [
      {"type": "ObjectPooler", "pools": [{"tag": "pb", "prefab": "Bench/Shot", "size": 40}]}]}]})");
  e->loadSceneNow("bench-pool");
  e->runFrame(1.f / 45.f);
  ObjectPooler* pool = ObjectPooler::Instance;
  float x = 0;
  for (auto _ : state) {
    furrow::Entity* shot = pool->SpawnFromPool("pb", {x += 0.01f, 1, 0}, furrow::identityRotation());
    shot->setActive(false);  // released at once, as a projectile hitting a wall
  }
  // The static pointer would otherwise outlive the engine, which dies when this function returns.
  ObjectPooler::Instance = nullptr;
}
BENCHMARK(BM_SpawnFromPool);

void BM_KeyValueWrite(benchmark::State& state) {
  furrow::Log log;
  // The process id keeps two runs at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("furrow-bench-kv-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    // The inner block ends the store's scope before its directory is deleted.
    auto store = furrow::KeyValueStore::openFile(dir / "prefs.sqlite3", log);
    int n = 0;
    for (auto _ : state)
      store->setInt("HarvestPoints", ++n);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_KeyValueWrite);

}  // namespace

BENCHMARK_MAIN();
