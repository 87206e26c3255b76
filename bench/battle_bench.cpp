// Cost of a crowded battle: the real battle scene, launched as the game does, with 40 chasers around the
// farmhand, who stands and throws with three-way, piercing and ricochet projectiles. One benchmark
// iteration is one headless frame (game logic, navigation, physics, animation, UI; nothing is drawn).
// Reported: the time per frame and how many times faster than real time (45 frames a second) it runs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "app/game_app.h"
#include "platform/anim/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/services/world_services.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_animation.h"
#include "player/player_abilities.h"
#include "player/player_script.h"
#include "player/player_vitals.h"
#include "run/level_script.h"
#include "shell/ddol.h"

namespace {

constexpr float kFrame = 1.f / 45.f;
constexpr int kChasers = 40;

/// The game's headless set-up: the services of a run without a window.
struct HeadlessGame {
  HeadlessGame() : engine(FURROW_BENCH_ASSETS) {
    engine.log().setConsoleLevel(furrow::LogLevel::Error);
    engine.random().reseed(7);
    GameApp::registerComponents(engine.components());
    engine.setService(&screen);
    engine.addSubsystem(&input);
    engine.setService(&input);
    audio = furrow::AudioSystem::install(engine, furrow::AudioOutput::Silent);
    events = std::make_unique<furrow::ui::EventSystem>(engine);
    engine.addSubsystem(events.get());
    world = std::make_unique<furrow::WorldServices>(engine);
    anim = furrow::setupAnimation(engine);
    furrow::ui::registerUiAnimatedProperties(anim->properties());
  }
  ~HeadlessGame() {
    audio.reset();
    world.reset();
    anim.reset();
    events.reset();
    engine.removeSubsystem(&input);
  }

  furrow::Engine engine;
  furrow::Screen screen;
  furrow::Input input;
  std::unique_ptr<furrow::AudioSystem> audio;
  std::unique_ptr<furrow::ui::EventSystem> events;
  std::unique_ptr<furrow::WorldServices> world;
  std::unique_ptr<furrow::AnimationSystem> anim;
};

/// Tops the room up to `kChasers` living chasers on a ring around the farmhand.
void fillRoom(furrow::Engine& e, const furrow::Template& chaser, const furrow::Vec3& centre, int& placed) {
  int alive = int(e.findAllWithTag("Enemy").size());
  for (; alive < kChasers; ++alive, ++placed) {
    const float a = float(placed) * 2.39996f;  // golden angle: spread evenly, never on top of each other
    const float r = 5.f + float(placed % 5);
    const furrow::Vec3 at = centre + furrow::Vec3(std::cos(a) * std::min(r, 8.f), 0.f, std::sin(a) * r);
    e.instantiate(chaser, at, furrow::identityRotation());
  }
}

/// The fight goes on at full speed: the farmhand does not die, and the room counts as fought in, so the
/// coins wait on the floor and no level-up stops the game for a choice.
void keepGoing(furrow::Engine& e, PlayerScript& p) {
  p.vitals().healthPoints = p.vitals().healthMax = 1000000;
  if (LevelScript::ls) LevelScript::ls->enemiesAlive = true;
  e.time().setTimeScale(1.f);
}

void BM_Battle40Chasers(benchmark::State& state) {
  HeadlessGame g;
  furrow::Engine& e = g.engine;
  e.store().setInt("FirstTime", 1);  // a normal run: the starting room
  DDOL::startScene = 2;
  if (!e.loadSceneNow("bootstrap")) {
    state.SkipWithError("the bootstrap scene did not load");
    return;
  }
  for (int i = 0; i < 10 && !(LevelScript::ls && PlayerScript::player); ++i)
    e.runFrame(kFrame);
  PlayerScript* p = PlayerScript::player;
  const furrow::Template* chaser = e.templates().get("Enemies/Chaser");
  if (!p || !chaser) {
    state.SkipWithError("no battle: the farmhand or the chaser template is missing");
    return;
  }
  p->abilities().threeWay = true;
  p->abilities().shots.pierce = true;
  p->abilities().shots.ricochet = 1;
  const furrow::Vec3 centre = p->entity().transform().position();
  int placed = 0;
  // Let the crowd gather and the throws start before measuring.
  for (int i = 0; i < 90; ++i) {
    keepGoing(e, *p);
    fillRoom(e, *chaser, centre, placed);
    e.runFrame(kFrame);
  }
  long long frames = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    keepGoing(e, *p);
    fillRoom(e, *chaser, centre, placed);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    e.runFrame(kFrame);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++frames;
  }
  state.counters["ms_per_frame"] = seconds * 1e3 / double(std::max(frames, 1LL));
  state.counters["x_real_time"] = seconds > 0.0 ? double(frames) * kFrame / seconds : 0.0;
  state.counters["enemies"] = double(e.findAllWithTag("Enemy").size());
  state.counters["chasers_made"] = double(placed);
}
BENCHMARK(BM_Battle40Chasers)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
