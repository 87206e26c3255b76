#include "app/game_app.h"

#include <tuple>

#include "app/autopilot.h"
#include "app/crash_report.h"
#include "app/input_recording.h"
#include "app/install_layout.h"
#include "app/run_report.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "platform/anim/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/state_dump.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "platform/input/window_input.h"
#include "platform/render/font_library.h"
#include "platform/render/frame_pacer.h"
#include "platform/render/frame_timings.h"
#include "platform/render/render_components.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/render/sprite_library.h"
#include "platform/render/window.h"
#include "platform/services/in_app_purchasing.h"
#include "platform/services/rewarded_video.h"
#include "platform/services/wall_clock.h"
#include "platform/services/web_page_opener.h"
#include "platform/services/world_services.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_animation.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_renderer.h"
#include "equipment/equipment_components.h"
#include "equipment/item_database.h"
#include "equipment/serializer.h"
#include "shell/ddol.h"
#include "shell/player_attributes.h"
#include "battle/battle_components.h"
#include "companions/companion_components.h"
#include "enemies/enemy_components.h"
#include "equipment/equipment_components.h"
#include "menus/menu_components.h"
#include "player/player_abilities.h"
#include "player/player_components.h"
#include "progression/progression_components.h"
#include "run/run_components.h"
#include "inventory/inventory_components.h"
#include "store/store_components.h"
#include "shell/shell_components.h"
#include "run/level_script.h"

#ifndef FURROW_DEFAULT_ASSET_DIR
#define FURROW_DEFAULT_ASSET_DIR "assets"
#endif

namespace {
constexpr float kHeadlessFrameSeconds = 1.f / 45.f;
constexpr long long kDefaultHeadlessFrames = 45;
// The built-in player's headless launch goes on until its last run's end screen is done (tally and
// loot), and this long after, or until the safety limit (an hour of play a run).
constexpr long long kAfterRunFrames = 135;
constexpr long long kAutoplayFrameLimit = 45LL * 60 * 60;

/// Whether `path` can be written when the run ends, asked before it starts so that a typing slip does
/// not cost a whole run. The file is opened for appending, so one already there keeps what it holds,
/// and one the check made is removed again. `why` says what stands in the way.
bool canWriteAtTheEnd(const std::string& path, std::string& why) {
  std::error_code ec;
  const bool existed = std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) {
    why = std::strerror(errno);
    return false;
  }
  std::fclose(f);
  if (!existed) std::filesystem::remove(path, ec);
  return true;
}

/// The files the run writes at its end (--report, --dump-state, --frame-stats) can be written; else says
/// which not.
bool outputsWritable(const CommandLine& options, furrow::Log& log) {
  const std::pair<const std::optional<std::string>*, const char*> outputs[] = {
      {&options.report, "the report"}, {&options.dumpState, "the state dump"},
      {&options.frameStats, "the frame timings"}};
  for (const auto& [path, what] : outputs) {
    std::string why;
    if (*path && !canWriteAtTheEnd(**path, why)) {
      log.error(std::string("cannot write ") + what + " to " + **path + ": " + why);
      return false;
    }
  }
  return true;
}
}  // namespace

GameApp::GameApp(const CommandLine& options) : options_(options) {}

GameApp::~GameApp() {
  // The built-in player, the script, the recorder and the report hold on to the engine: they go first.
  if (engine_ && report_) engine_->removeSubsystem(report_.get());
  if (engine_ && autopilot_) engine_->removeSubsystem(autopilot_.get());
  if (engine_ && script_) engine_->removeSubsystem(script_.get());
  if (engine_ && recorder_) engine_->removeSubsystem(recorder_.get());
  if (input_ && replayInput_) input_->removeSource(replayInput_.get());
  report_.reset();
  autopilot_.reset();
  script_.reset();
  recorder_.reset();
  // These unregister themselves from the engine, so they go while it is still there; the scene's
  // components find them gone (nullptr) if they ask while shutting down.
  audio_.reset();
  world_.reset();
  anim_.reset();
  events_.reset();
  uiRenderer_.reset();
  webPages_.reset();
  // The scene goes next: its components may still ask for the services below while they shut down.
  engine_.reset();
  renderer_.reset();  // before the window: its GL objects live in the window's context
}

std::filesystem::path GameApp::assetFolder(const CommandLine& options) {
  if (options.assets) return *options.assets;
  if (const char* env = std::getenv("FURROW_ASSETS"); env && *env) return env;
  if (auto installed = contentBesideExecutable()) return *installed;
  return FURROW_DEFAULT_ASSET_DIR;
}

void GameApp::registerComponents(furrow::ComponentRegistry& registry) {
  furrow::registerRenderComponents(registry);
  furrow::registerAnimComponents(registry);
  furrow::WorldServices::registerComponents(registry);
  furrow::ui::registerUiComponents(registry);
  // Each game folder registers its own types, from the bottom of src/game_layers.txt up.
  registerBattleComponents(registry);
  registerEquipmentComponents(registry);
  registerShellComponents(registry);
  registerMenuComponents(registry);
  registerProgressionComponents(registry);
  registerStoreComponents(registry);
  registerInventoryComponents(registry);
  registerPlayerComponents(registry);
  registerEnemyComponents(registry);
  registerCompanionComponents(registry);
  registerRunComponents(registry);
  furrow::SandboxInAppPurchasing::registerComponents(registry);
}

int GameApp::run() {
  engine_ = std::make_unique<furrow::Engine>(assetFolder(options_));
  furrow::Engine& e = *engine_;
  if (options_.logFile && !e.log().openFile(*options_.logFile)) return 1;
  if (!loadInputFiles()) return 2;
  if (!outputsWritable(options_, e.log())) return 1;

  dataFolder_ = furrow::defaultDataFolder(
      options_.dataDir ? std::optional<std::filesystem::path>(*options_.dataDir) : std::nullopt);
  std::string error;
  if (!furrow::ensureFolder(dataFolder_, &error)) {
    e.log().error(error);
    return 1;
  }
  announceCrashReports(dataFolder_, e.log());
  CrashReporter::instance().setDataFolder(dataFolder_);
  if (!openDataFolder()) return 1;
  dataPath_.folder = dataFolder_;  // where the inventory files live
  e.setService(&dataPath_);

  const std::uint64_t seed = options_.seed
                                 ? *options_.seed
                                 : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  e.random().reseed(seed);
  registerComponents(e.components());

  addCommonServices();
  std::string why;
  const bool windowed = !options_.headless && openWindow(why);
  if (!windowed && options_.screenshot) {
    e.log().error("--screenshot needs a window" + (why.empty() ? std::string() : ", and there is " + why));
    return 1;
  }
  if (!windowed && options_.frameStats) e.log().warning("furrow: --frame-stats times windowed frames: none written");
  addGameServices(windowed);
  // Each subsystem runs in its own frame slot (platform/core/frame_phase.h), whatever the order they are
  // added in: the renderer draws last of the render phase, the report takes the finished frame.
  if (renderer_) e.addSubsystem(renderer_.get());
  if (options_.report) {
    report_ = std::make_unique<RunReport>(e, seed);
    if (autopilot_ && options_.meta) report_->reportMenuVisits(autopilot_.get());
    e.addSubsystem(report_.get());
  }

  e.log().info("furrow: content " + e.templates().assetDir().string() + ", data folder " + dataFolder_.string() +
               ", seed " + std::to_string(seed));
  recording_->version = gameVersion();
  recording_->seed = seed;
  recording_->scene = options_.scene;
  recording_->chapter = options_.chapter;
  recording_->pets = options_.pets;
  recording_->abilities = options_.abilities;
  recording_->width = screen_->width();
  recording_->height = screen_->height();
  CrashReporter::instance().startRecording(*recording_);
  if (!loadFirstScene()) return 1;

  const auto wallStart = std::chrono::steady_clock::now();
  const long long ran = windowed ? runWindowed() : runHeadless();
  const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  if (options_.record && !recording_->write(*options_.record)) {
    e.log().error("cannot write the input recording to " + *options_.record);
    return 1;
  }
  if (report_ && !report_->write(*options_.report, wallSeconds)) {
    e.log().error("cannot write the report to " + *options_.report);
    return 1;
  }
  if (screenshotFailed_ || frameStatsFailed_) return 1;
  if (options_.dumpState && !writeDump(*options_.dumpState)) return 1;
  if (script_ && script_->failed()) return 1;
  if (!windowed && !options_.headless) printSummary(ran, why);
  return 0;
}

bool GameApp::openDataFolder() {
  furrow::Engine& e = *engine_;
  // Nothing in the folder is touched until we know it can take our files: a read-only or full folder
  // stops the game with every file as it was.
  std::string error;
  if (!furrow::folderAcceptsFiles(dataFolder_, &error)) {
    e.log().error("cannot use the data folder " + dataFolder_.string() + ": " + error);
    return false;
  }
  for (const std::filesystem::path& stale : furrow::removeStaleTemporaries(
           dataFolder_,
           {ItemDatabase::kOwnedFileName, ItemDatabase::kEquippedFileName, furrow::kProbeFileName}))
    e.log().info("removed " + stale.string() + ", left by a save that never finished");
  furrow::KeyValueStore::OpenError storeError;
  auto store = furrow::KeyValueStore::openFile(dataFolder_ / "prefs.sqlite3", e.log(), &storeError);
  if (!store) {
    e.log().error(storeError.message);
    return false;
  }
  e.setStore(std::move(store));
  for (std::string_view name : {ItemDatabase::kOwnedFileName, ItemDatabase::kEquippedFileName}) {
    if (!Serializer::CheckAtLaunch(dataFolder_ / name, e.log(), error)) {
      e.log().error("cannot use the data folder " + dataFolder_.string() + ": " + error);
      return false;
    }
  }
  return true;
}

bool GameApp::loadFirstScene() {
  furrow::Engine& e = *engine_;
  const int index = e.sceneIndex(options_.scene);
  if (index <= 0) return e.loadSceneNow(options_.scene);
  // The menu and the battle need the shell (profile, sound, items, fader): the bootstrap scene makes it
  // and then goes to the scene asked for instead of routing.
  DDOL::startScene = index;
  if (options_.loadout) {
    DDOL::startPower = options_.loadout->power;
    DDOL::startHealth = options_.loadout->health;
  }
  if (options_.stage) LevelScript::startStage = *options_.stage;
  if (!e.loadSceneNow(e.buildScenes().front())) {
    DDOL::startScene = DDOL::startPower = DDOL::startHealth = -1;
    LevelScript::startStage = 0;
    return false;
  }
  if (options_.chapter) {
    if (PlayerAttributes* pa = PlayerAttributes::pa) pa->chapterEntered = *options_.chapter - 1;
  }
  if (!options_.pets.empty())
    if (PlayerAttributes* pa = PlayerAttributes::pa) bringPets(*pa, options_.pets);
  PlayerAbilities::startingAbilities = options_.abilities;
  return true;
}

void GameApp::bringPets(PlayerAttributes& pa, const std::vector<std::string>& kinds) {
  // The loadout's pet fields, as the menu's run entry would write them for these pets.
  bool* flags[2][3] = {{&pa.petDog1, &pa.petCat1, &pa.petCrow1}, {&pa.petDog2, &pa.petCat2, &pa.petCrow2}};
  int* powers[2] = {&pa.pet1Power, &pa.pet2Power};
  for (std::size_t slot = 0; slot < 2; ++slot) {
    const std::string kind = slot < kinds.size() ? kinds[slot] : "";
    *flags[slot][0] = kind == "dog";
    *flags[slot][1] = kind == "cat";
    *flags[slot][2] = kind == "crow";
    *powers[slot] = kind.empty() ? 0 : CommandLine::kBattlePetPower;
  }
}

void GameApp::addCommonServices() {
  furrow::Engine& e = *engine_;
  screen_ = std::make_unique<furrow::Screen>(options_.width.value_or(furrow::Screen::kDefaultWidth),
                                             options_.height.value_or(furrow::Screen::kDefaultHeight));
  e.setService(screen_.get());
  sprites_ = std::make_unique<furrow::SpriteLibrary>(e.templates().assetDir(), e.log());
  e.setService(sprites_.get());
  fonts_ = std::make_unique<furrow::FontLibrary>(e.templates().assetDir(), e.log());
  e.setService(fonts_.get());
  // Input is polled first in the frame (after the scripted hands): everything after it sees this
  // frame's presses. The scripted source is there in every run for tools and the built-in player.
  input_ = std::make_unique<furrow::Input>();
  scriptedInput_ = std::make_unique<furrow::ScriptedInput>();
  if (replay_) {
    // A replay is the recorded input alone.
    replayInput_ = std::make_unique<ReplayInput>(*replay_);
    input_->addSource(replayInput_.get());
  } else {
    input_->addSource(scriptedInput_.get());
  }
  if (!scriptSteps_.empty()) {
    // The script's hands move just before input is polled, as the built-in player's do.
    script_ = std::make_unique<InputScriptPlayer>(e, *scriptedInput_, std::move(scriptSteps_),
                                                  *options_.inputScript);
    e.addSubsystem(script_.get());
  }
  if (options_.autoplay) {
    // The built-in player's hands move just before input is polled.
    autopilot::Plan plan;
    plan.runs = options_.runs;
    plan.revive = autopilot::reviveButtons(reviveName(options_.revive));
    plan.meta = options_.meta;
    autopilot_ = std::make_unique<autopilot::Autopilot>(e, *scriptedInput_, std::move(plan));
    e.addSubsystem(autopilot_.get());
  }
  e.addSubsystem(input_.get());
  e.setService(input_.get());
  // It runs right after input: it keeps what input applied at the start of each frame. Every run
  // records, for its crash report; --record also writes the recording at exit.
  recording_ = std::make_unique<Recording>();
  recorder_ = std::make_unique<InputRecorder>(*input_, *recording_);
  recorder_->setFollower([](const Recording& r) { CrashReporter::instance().follow(r); });
  if (options_.record) CrashReporter::instance().alsoWriteRecordingTo(*options_.record);
  e.addSubsystem(recorder_.get());
  e.setService(scriptedInput_.get());
}

void GameApp::addGameServices(bool windowed) {
  furrow::Engine& e = *engine_;
  // Sound sources of the shell look for their clips when the bootstrap scene loads.
  furrow::AudioSettings audio;
  audio.output = windowed ? furrow::AudioOutput::Device : furrow::AudioOutput::Silent;
  audio.clips = std::make_shared<furrow::ClipLibrary>(e.templates().assetDir());
  // Music is made once and kept for the next start with sound (a silent run makes none at all).
  audio.clips->useCache(std::make_shared<furrow::ClipCache>(furrow::ClipCache::defaultFolder(), gameVersion()));
  // On a first start the music is made beside the first frames and starts when it is ready.
  audio.clips->makeMusicInBackground(true);
  audio_ = furrow::AudioSystem::install(e, std::move(audio));
  // The UI reads the pointer right after input has polled it, before physics and frame hooks.
  events_ = std::make_unique<furrow::ui::EventSystem>(e);
  events_->setPointerSource([this] {
    return furrow::ui::PointerSample{input_->pointerIsDown(), input_->pointerPosition()};
  });
  events_->setKeyAxesSource([this] {
    using furrow::Key;
    auto axis = [this](Key neg1, Key neg2, Key pos1, Key pos2) {
      return float(input_->keyIsDown(pos1) || input_->keyIsDown(pos2)) -
             float(input_->keyIsDown(neg1) || input_->keyIsDown(neg2));
    };
    return furrow::Vec2(axis(Key::A, Key::Left, Key::D, Key::Right),
                        axis(Key::S, Key::Down, Key::W, Key::Up));
  });
  e.addSubsystem(events_.get());
  // Navigation and physics step inside the engine's fixed steps, agents before bodies.
  world_ = std::make_unique<furrow::WorldServices>(e);
  anim_ = furrow::setupAnimation(e);
  furrow::ui::registerUiAnimatedProperties(anim_->properties());
  uiRenderer_ = std::make_unique<furrow::ui::UiRenderer>();
  e.addSubsystem(uiRenderer_.get());
  webPages_ = std::make_unique<furrow::WebPageOpener>(e.log(), !windowed);
  e.setService(webPages_.get());
  // Rewarded videos come from the sandbox: always ready; in a window a card says no ad is shown.
  video_ = std::make_unique<furrow::SandboxRewardedVideo>(e, windowed ? "Services/VideoCard" : "");
  e.setService<furrow::RewardedVideo>(video_.get());
  // Purchases come from the sandbox store: in a window its card asks; headless --store-sandbox decides.
  const auto outcome = options_.storeSandbox == "cancel" ? furrow::SandboxInAppPurchasing::Outcome::Cancel
                       : options_.storeSandbox == "fail" ? furrow::SandboxInAppPurchasing::Outcome::Fail
                                                         : furrow::SandboxInAppPurchasing::Outcome::Complete;
  purchasing_ = std::make_unique<furrow::SandboxInAppPurchasing>(e, windowed, outcome);
  e.setService<furrow::InAppPurchasing>(purchasing_.get());
  // A headless game plays faster than real time: its wall clock starts now and moves by the game time
  // it plays (and the built-in player's waits), so energy refills as it would for a person playing.
  if (!windowed) {
    clock_ = std::make_unique<furrow::ManualWallClock>(furrow::WallClock::system().nowTicks());
    e.setService<furrow::WallClock>(clock_.get());
    e.setService<furrow::ManualWallClock>(clock_.get());
  }
}

bool GameApp::openWindow(std::string& why) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    why = "no display";
    return false;
  }
  furrow::WindowSettings settings;
  settings.width = screen_->width();
  settings.height = screen_->height();
  settings.samples = options_.msaa.value_or(furrow::WindowSettings::kAutomaticSamples);
  std::string error;
  window_ = furrow::Window::open(settings, &error);
  if (!window_) {
    why = error;
    engine_->log().warning("furrow: cannot open a window, running headless: " + error);
    return false;
  }
  engine_->log().info("furrow: drawn by " + window_->rendererName() + ", " + std::to_string(window_->samples()) +
                      " samples per pixel");
  window_->attachScreen(screen_.get());
  windowInput_ = std::make_unique<furrow::WindowInput>(*window_);
  // During a replay the window's events are handled (close, fullscreen) but its input is not taken.
  if (!replay_) input_->addSource(windowInput_.get());
  renderer_ = std::make_unique<furrow::Renderer>(*engine_, *window_);
  engine_->setService(renderer_.get());
  return true;
}

long long GameApp::runHeadless() {
  furrow::Engine& e = *engine_;
  const bool untilRunOver = options_.autoplay && !options_.frames;
  // A script without --frames goes on until it is done; a replay as long as its recording.
  const bool untilScriptDone = script_ && !options_.autoplay && !options_.frames;
  const long long frames = options_.frames ? *options_.frames
                           : replay_       ? replay_->frames
                           : untilRunOver  ? kAutoplayFrameLimit * options_.runs
                           : untilScriptDone ? kAutoplayFrameLimit
                                             : kDefaultHeadlessFrames;
  long long ran = 0;
  // The safety limit holds for each run: a run that stalls (the built-in player and an enemy that can
  // never meet) stops the launch after its hour rather than taking every later run's hour too.
  long long runStart = 0;
  int endedBefore = autopilot_ ? autopilot_->runsEnded() : 0;
  while (ran < frames && !e.quitRequested()) {
    const float dt = replayFrameTime(ran).value_or(kHeadlessFrameSeconds);
    e.runFrame(dt);
    if (clock_) clock_->advanceSeconds(dt);
    ++ran;
    crashIfAsked(ran);
    if (untilRunOver && runOver()) break;
    if (untilRunOver && autopilot_) {
      if (autopilot_->runsEnded() != endedBefore) {
        endedBefore = autopilot_->runsEnded();
        runStart = ran;
      } else if (ran - runStart > kAutoplayFrameLimit) {
        e.log().warning("furrow: run " + std::to_string(endedBefore + 1) +
                        " of the built-in player did not end within an hour of play; stopping");
        break;
      }
    }
    if (untilScriptDone && script_->finished()) break;
  }
  if (untilRunOver && ran >= frames)
    e.log().warning("furrow: the built-in player's runs did not end within " + std::to_string(frames) + " frames");
  return ran;
}

bool GameApp::runOver() {
  if ((autopilot_ && autopilot_->runsEnded() >= options_.runs) || afterRun_ > 0) ++afterRun_;
  return afterRun_ >= kAfterRunFrames;
}

long long GameApp::runWindowed() {
  furrow::Engine& e = *engine_;
  furrow::FramePacer pacer;
  const int fps =
      e.time().targetFrameRate() > 0 ? e.time().targetFrameRate() : furrow::FramePacer::kDefaultFrameRate;
  float dt = 1.f / float(fps);
  // A screenshot of frame N shows the moment a headless run reaches at frame N: the frames then last
  // exactly as long as headless ones, as fast as the machine draws them.
  const bool headlessTime = options_.screenshot && options_.frames;
  if (headlessTime) dt = kHeadlessFrameSeconds;
  long long ran = 0;
  // Up to the last second before a screenshot nothing is drawn: the run only gets there sooner.
  constexpr long long kDrawnBeforeScreenshot = 45;
  // A replay stops after its recorded frames unless --frames says otherwise.
  const long long limit = options_.frames ? *options_.frames : replay_ ? replay_->frames : -1;  // -1: none
  // A frame's work runs from the end of the previous wait until the frame is shown and the GPU is done.
  furrow::FrameTimings timings;
  auto workStart = furrow::FramePacer::Clock::now();
  for (;;) {
    if (headlessTime) renderer_->skipDrawing = ran + 1 < *options_.frames - kDrawnBeforeScreenshot;
    if (replay_) window_->pollEvents();
    e.runFrame(replayFrameTime(ran).value_or(dt));
    ++ran;
    crashIfAsked(ran);
    takeScriptScreenshot();
    // The window's close button is seen during the frame (input polls the window), so this frame is
    // known to be the last before it is shown.
    const bool last = (limit >= 0 && ran >= limit) || e.quitRequested() || window_->shouldClose();
    if (last && options_.screenshot) {
      std::string error;
      if (!renderer_->saveScreenshot(*options_.screenshot, &error)) {
        e.log().error(error);
        screenshotFailed_ = true;
      }
    }
    if (!renderer_->skipDrawing) window_->swapBuffers();
    if (options_.frameStats) renderer_->finish();
    const auto workEnd = furrow::FramePacer::Clock::now();
    if (!headlessTime && !last) dt = pacer.waitForNextFrame(e.time().targetFrameRate());
    const auto waitEnd = furrow::FramePacer::Clock::now();
    timings.add(std::chrono::duration<double>(workEnd - workStart).count(),
                std::chrono::duration<double>(waitEnd - workEnd).count());
    workStart = waitEnd;
    if (last) {
      std::string error;
      if (options_.frameStats && !timings.write(*options_.frameStats, &error)) {
        e.log().error(error);
        frameStatsFailed_ = true;
      }
      return ran;
    }
  }
}

void GameApp::crashIfAsked(long long framesRun) const {
  if (options_.debugCrashAtFrame && framesRun == *options_.debugCrashAtFrame) {
    engine_->log().info("furrow: crashing on purpose after frame " + std::to_string(framesRun) + " (" +
                        debugCrashName(options_.debugCrashKind) + ")");
    crashOnPurpose(options_.debugCrashKind);
  }
}

std::optional<float> GameApp::replayFrameTime(long long frame) const {
  return replay_ ? replay_->frameTime(frame) : std::nullopt;
}

void GameApp::takeScriptScreenshot() {
  if (!script_ || !script_->screenshotDue()) return;
  std::string error;
  const bool ok = renderer_->saveScreenshot(*script_->screenshotDue(), &error);
  script_->screenshotTaken(ok, error);
}

bool GameApp::loadInputFiles() {
  furrow::Log& log = engine_->log();
  std::string error;
  if (options_.inputScript) {
    auto steps = loadInputScript(*options_.inputScript, error);
    if (!steps) {
      log.error(error);
      return false;
    }
    scriptSteps_ = std::move(*steps);
  }
  if (!options_.replay) return true;
  auto recording = loadRecording(*options_.replay, gameVersion(), error);
  if (!recording) {
    log.error(error);
    return false;
  }
  replay_ = std::make_unique<Recording>(std::move(*recording));
  const Recording& r = *replay_;
  // What the recording was made with, unless the command line says otherwise (then it is not the same run).
  auto differs = [&](const std::string& what, const std::string& given, const std::string& recorded) {
    log.warning("furrow: --replay with " + what + " " + given + ", recorded with " + recorded +
                ": the replay will not be the run recorded");
  };
  if (!options_.seed) options_.seed = r.seed;
  else if (*options_.seed != r.seed) differs("--seed", std::to_string(*options_.seed), std::to_string(r.seed));
  if (!options_.sceneGiven) options_.scene = r.scene;
  else if (options_.scene != r.scene) differs("--scene", options_.scene, r.scene);
  const auto chapterName = [](std::optional<int> c) { return c ? std::to_string(*c) : std::string("(none)"); };
  if (!options_.chapter && options_.scene == r.scene) options_.chapter = r.chapter;
  else if (options_.chapter != r.chapter) differs("--chapter", chapterName(options_.chapter), chapterName(r.chapter));
  const auto names = [](const std::vector<std::string>& list) {
    std::string all;
    for (const std::string& n : list) all += (all.empty() ? "" : ",") + n;
    return all.empty() ? std::string("(none)") : all;
  };
  for (auto [option, given, recorded] : {std::tuple{"--pets", &options_.pets, &r.pets},
                                         std::tuple{"--abilities", &options_.abilities, &r.abilities}}) {
    if (given->empty() && options_.scene == r.scene) *given = *recorded;
    else if (*given != *recorded) differs(option, names(*given), names(*recorded));
  }
  if (!options_.width) options_.width = r.width;
  else if (*options_.width != r.width) differs("--width", std::to_string(*options_.width), std::to_string(r.width));
  if (!options_.height) options_.height = r.height;
  else if (*options_.height != r.height)
    differs("--height", std::to_string(*options_.height), std::to_string(r.height));
  return true;
}

bool GameApp::writeDump(const std::string& path) {
  if (!furrow::writeStateDump(*engine_, path)) {
    engine_->log().error("cannot write the state dump to " + path);
    return false;
  }
  return true;
}

void GameApp::printSummary(long long frames, const std::string& why) const {
  furrow::Engine& e = *engine_;
  std::printf("Furrow ran %lld frames headless (%s) in the scene '%s'.\n", frames, why.c_str(),
              e.currentSceneName().c_str());
  std::printf("  data folder: %s\n", dataFolder_.string().c_str());
  if (const PlayerAttributes* pa = PlayerAttributes::pa) {
    std::printf("  profile: level %d (%.0f of %.0f experience), %d harvest points, %d crystals, chapter %d\n",
                pa->playerLevel, double(pa->currExp), double(pa->nextLevelExp), pa->harvestPoints,
                pa->crystals, pa->chapterEntered + 1);
  }
  std::size_t count = 0;
  std::vector<const furrow::Entity*> stack(e.roots().begin(), e.roots().end());
  while (!stack.empty()) {
    const furrow::Entity* x = stack.back();
    stack.pop_back();
    ++count;
    for (const furrow::Entity* c : x->transform().children()) stack.push_back(c);
  }
  std::printf("  entities alive: %zu\n", count);
}
