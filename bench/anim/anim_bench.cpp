// Cost of the animation step: many animators playing a looping clip with curves on a child and events,
// as a room full of enemies does; and the cost of reading a controller asset.

#include <benchmark/benchmark.h>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"

namespace {

// Builds a controller from the JSON text below and measures two things with it: running engine
// frames over a crowd of animated entities, and parsing the text itself. The frame benchmark
// registers the controller under a name, and each entity's animator then looks it up by that name.
// The clip's events reach the component below by operation name, while its curves address a child
// entity by path.
constexpr const char* kWalker = R"({
  "parameters": [{"name": "move", "type": "trigger"}, {"name": "speed", "type": "float", "default": 1}],
  "states": [{"name": "Walk", "speedParameter": "speed", "clip": {"length": 0.8, "loop": true,
    "events": [{"time": 0.2, "operation": "Step"}, {"time": 0.6, "operation": "Step"}],
    "curves": [
      {"path": "Model", "property": "position",
       "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.4, "value": [0, 0.2, 0]}, {"time": 0.8, "value": [0, 0, 0]}]},
      {"path": "Model", "property": "rotation",
       "keys": [{"time": 0, "value": [0, -10, 0]}, {"time": 0.4, "value": [0, 10, 0]}, {"time": 0.8, "value": [0, -10, 0]}]},
      {"path": "Model", "property": "scale",
       "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.4, "value": [1, 0.9, 1]}, {"time": 0.8, "value": [1, 1, 1]}]}]}}],
  "transitions": [{"from": "*", "to": "Walk", "conditions": [{"param": "move"}]}]
})";

class Feet : public furrow::Component {
  FURROW_COMPONENT(Feet)
 public:
  // The string must match the "operation" of the clip's events.
  static void declareOperations(furrow::OperationList<Feet>& ops) { ops.add("Step", &Feet::Step); }
  void Step() { ++steps; }
  int steps = 0;
};

void BM_AnimationStep(benchmark::State& state) {
  furrow::Engine engine{std::filesystem::path(FURROW_BENCH_ASSETS)};
  engine.log().setConsoleLevel(furrow::LogLevel::Error);
  auto anim = furrow::setupAnimation(engine);
  // Loaded before the loop because setController below refers to it by this same name.
  anim->library().loadControllerFromText("Animation/Bench/Walker", kWalker);
  for (int i = 0; i < state.range(0); ++i) {
    furrow::Entity* e = engine.createEntity("Enemy");
    // The child's name must equal the curves' "path", or they have no target to move.
    engine.createEntity("Model", e);
    e->addComponent<Feet>();
    e->addComponent<furrow::Animator>()->setController("Animation/Bench/Walker");
  }
  // Set-up stays outside the timing. At speed 1 the 0.8 s clip spans 36 frames of 1/45 s.
  for (auto _ : state)
    engine.runFrame(1.f / 45.f);
  // Counts one item per animator per frame: 100 iterations with 1000 entities give 100000, so
  // rates compare across crowd sizes.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimationStep)->Arg(10)->Arg(100)->Arg(1000);

void BM_LoadController(benchmark::State& state) {
  furrow::Engine engine{std::filesystem::path(FURROW_BENCH_ASSETS)};
  auto anim = furrow::setupAnimation(engine);
  // Every pass loads under the same name; DoNotOptimize keeps the unused result from being
  // discarded.
  for (auto _ : state)
    benchmark::DoNotOptimize(anim->library().loadControllerFromText("Animation/Bench/Walker", kWalker));
}
BENCHMARK(BM_LoadController);

}  // namespace

BENCHMARK_MAIN();
