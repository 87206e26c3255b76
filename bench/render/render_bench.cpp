// The drawn battle against a frame that only clears, in one run: the real battle scene (the game's
// own launch, `--scene battle --autoplay`, seeded) paced at the game's 45 frames a second in a
// 720 x 1280 window, and the same window's cleared frame before and after it. A frame's work runs from
// the end of the pacing wait until the frame is shown and the GPU (llvmpipe) is done; the wait is not
// counted. Prints medians and 95th percentiles and their ratio to the cleared frame. Needs a display:
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 720x1280x24" build/release/bench/render/furrow_render_bench
//   options: --frames N (battle frames, default 1350: half a minute of play), --msaa 0|2|4 (default:
//   the game's own choice for the renderer), --seed S (default 1)
// Exits 77 (skipped) without a display.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/command_line.h"
#include "app/game_app.h"
#include "platform/core/engine.h"
#include "platform/render/frame_pacer.h"
#include "platform/render/frame_timings.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/render/window.h"

using namespace furrow;

namespace {

constexpr int kSkipped = 77;
constexpr int kFrameRate = 45;

struct Options {
  long long frames = 1350;
  std::optional<int> msaa;
  std::uint64_t seed = 1;
};

/// Frames of a window that draws nothing but its clear, paced and timed as the game's are.
struct ClearedFrames {
  int samples = 0;
  std::string rendererName;
  FrameTimings timings;
};

bool clearedFrames(const Options& o, int frames, ClearedFrames& out, std::string& error) {
  WindowSettings settings;
  settings.samples = o.msaa.value_or(WindowSettings::kAutomaticSamples);
  std::unique_ptr<Window> window = Window::open(settings, &error);
  if (!window) return false;
  out.samples = window->samples();
  out.rendererName = window->rendererName();
  Engine engine;
  engine.log().setConsoleLevel(LogLevel::Error);
  Screen screen;
  window->attachScreen(&screen);
  engine.setService(&screen);
  {
    Renderer renderer(engine, *window);
    engine.addSubsystem(&renderer);
    FramePacer pacer;
    auto start = FramePacer::Clock::now();
    for (int i = 0; i < frames; ++i) {
      window->pollEvents();
      engine.runFrame(1.f / float(kFrameRate));
      window->swapBuffers();
      renderer.finish();
      const auto workEnd = FramePacer::Clock::now();
      pacer.waitForNextFrame(kFrameRate);
      const auto waitEnd = FramePacer::Clock::now();
      out.timings.add(std::chrono::duration<double>(workEnd - start).count(),
                      std::chrono::duration<double>(waitEnd - workEnd).count());
      start = waitEnd;
    }
    engine.removeSubsystem(&renderer);
  }
  window->attachScreen(nullptr);
  return true;
}

/// Reads the per-frame lines of a --frame-stats file back.
FrameTimings readTimings(const std::filesystem::path& path) {
  FrameTimings t;
  std::ifstream f(path);
  std::string line;
  std::getline(f, line);  // header
  while (std::getline(f, line)) {
    std::istringstream in(line);
    long long frame = 0;
    double work = 0, wait = 0;
    if (in >> frame >> work >> wait) t.add(work * 1e-3, wait * 1e-3);
  }
  return t;
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!v) return false;
    if (a == "--frames") o.frames = std::max(1LL, std::atoll(v));
    else if (a == "--msaa") o.msaa = std::atoi(v);
    else if (a == "--seed") o.seed = std::strtoull(v, nullptr, 10);
    else return false;
    ++i;
  }
  return true;
}

void printRow(const char* what, const FrameTimings& t) {
  const FrameTimings::Summary w = t.work(), p = t.wait();
  std::printf("%-14s %7zu frames   work median %6.2f ms  p95 %6.2f ms   wait median %6.2f ms\n", what,
              t.frames().size(), w.median * 1e3, w.p95 * 1e3, p.median * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr, "usage: furrow_render_bench [--frames N] [--msaa 0|2|4] [--seed S]\n");
    return 2;
  }
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::printf("furrow_render_bench: skipped, no display (run it under xvfb-run)\n");
    return kSkipped;
  }
  // The cleared frame is measured on both sides of the battle, so a machine that speeds up or slows
  // down during the run weighs on both alike.
  const int clearFrames = int(std::clamp(o.frames / 10, 10LL, 135LL));
  ClearedFrames before, after;
  std::string error;
  if (!clearedFrames(o, clearFrames, before, error)) {
    std::printf("furrow_render_bench: skipped, no window (%s)\n", error.c_str());
    return kSkipped;
  }

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("furrow-render-bench-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::vector<std::string> args{"--scene",    "battle", "--autoplay", "--seed", std::to_string(o.seed),
                                "--frames",   std::to_string(o.frames),
                                "--data-dir", (dir / "data").string(), "--assets", FURROW_BENCH_ASSETS,
                                "--frame-stats", (dir / "frames.txt").string(), "--log-file",
                                (dir / "log.txt").string()};
  if (o.msaa) args.insert(args.end(), {"--msaa", std::to_string(*o.msaa)});
  const auto cl = parseCommandLine(args, error);
  if (!cl) {
    std::fprintf(stderr, "furrow_render_bench: %s\n", error.c_str());
    return 2;
  }
  const int rc = GameApp(*cl).run();
  const FrameTimings battle = readTimings(dir / "frames.txt");
  std::filesystem::remove_all(dir);
  if (rc != 0 || battle.frames().empty()) {
    std::fprintf(stderr, "furrow_render_bench: the battle did not run (exit code %d)\n", rc);
    return 1;
  }
  if (!clearedFrames(o, clearFrames, after, error)) {
    std::fprintf(stderr, "furrow_render_bench: no window after the battle (%s)\n", error.c_str());
    return 1;
  }

  FrameTimings cleared = before.timings;
  for (const FrameTimings::Frame& f : after.timings.frames())
    cleared.add(f.workSeconds, f.waitSeconds);
  std::printf("\nrendered by %s, %d samples per pixel, 720 x 1280, paced at %d fps\n",
              before.rendererName.c_str(), before.samples, kFrameRate);
  printRow("battle", battle);
  printRow("cleared frame", cleared);
  const FrameTimings::Summary b = battle.work(), c = cleared.work();
  const double budget = 1.0 / kFrameRate;
  std::printf("battle / cleared frame: median %.2fx, p95 %.2fx; p95 within the %.1f ms budget: %s\n",
              b.median / c.median, b.p95 / c.p95, budget * 1e3, b.p95 <= budget ? "yes" : "no");
  return 0;
}
