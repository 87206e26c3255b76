// Costs of audio: synthesising the game's clips (paid once, at start-up), and one frame of loopback
// output with the shell's thirteen sources playing, against the same frame with nothing playing.

#include <benchmark/benchmark.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/sound_definition.h"
#include "platform/audio/synthesizer.h"
#include "platform/core/engine.h"

namespace {

const char* const kSounds[] = {
    "AbilitySelection", "Button",  "ChestItemShown", "ChestOpen", "CoinPickUp", "EnemyHit2", "GateOpen",
    "HitWall",          "LevelUp", "PlayerAttack",   "PlayerHit", "PlayerWalk", "ThemeMusic"};

void BM_SynthesiseEffects(benchmark::State& state) {
  std::vector<furrow::SoundDefinition> defs;
  for (const char* name : kSounds) {
    std::vector<std::string> errors;
    if (std::string(name) != "ThemeMusic")
      defs.push_back(
          *furrow::loadSoundDefinition(FURROW_BENCH_ASSETS, std::string("Sounds/") + name, errors));
  }
  for (auto _ : state)
    for (const auto& d : defs)
      benchmark::DoNotOptimize(furrow::synthesize(d, d.name));
}
BENCHMARK(BM_SynthesiseEffects)->Unit(benchmark::kMillisecond);

void BM_SynthesiseTheme(benchmark::State& state) {
  std::vector<std::string> errors;
  const auto def = *furrow::loadSoundDefinition(FURROW_BENCH_ASSETS, "Sounds/ThemeMusic", errors);
  for (auto _ : state)
    benchmark::DoNotOptimize(furrow::synthesize(def, def.name));
  state.counters["seconds of music"] = def.length();
}
BENCHMARK(BM_SynthesiseTheme)->Unit(benchmark::kMillisecond);

/// One 1/45 s frame rendered by the loopback device, with `state.range(0)` of the shell's sources playing.
void BM_LoopbackFrame(benchmark::State& state) {
  furrow::Engine engine(FURROW_BENCH_ASSETS);
  engine.log().setConsoleLevel(furrow::LogLevel::Error);
  furrow::AudioSettings settings;
  settings.output = furrow::AudioOutput::Loopback;
  auto audio = furrow::AudioSystem::install(engine, settings);
  std::vector<furrow::AudioSource*> sources;
  for (int i = 0; i < state.range(0); ++i) {
    auto* s = engine.createEntity("Speaker")->addComponent<furrow::AudioSource>();
    s->setClip(std::string("Sounds/") + kSounds[i]);
    s->setLoop(true);
    s->play();
    sources.push_back(s);
  }
  for (auto _ : state)
    engine.runFrame(1.f / 45.f);
}
BENCHMARK(BM_LoopbackFrame)->Arg(0)->Arg(13)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
