#pragma once
// Sets the game up on the engine and runs its main loop: in a window with the renderer when there is a
// display, headless otherwise.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/input_script.h"
#include "equipment/persistent_data_path.h"
#include "platform/core/engine.h"

namespace furrow {
class WorldServices;
class AnimationSystem;
class AudioSystem;
class WebPageOpener;
class SandboxRewardedVideo;
class SandboxInAppPurchasing;
class ManualWallClock;
namespace ui {
class EventSystem;
class UiRenderer;
}  // namespace ui
class FontLibrary;
class Input;
class Renderer;
class Screen;
class ScriptedInput;
class SpriteLibrary;
class Window;
class WindowInput;
}  // namespace furrow
namespace autopilot {
class Autopilot;
}
class RunReport;
class PlayerAttributes;
class InputScriptPlayer;
class InputRecorder;
class ReplayInput;
struct Recording;

class GameApp {
 public:
  explicit GameApp(const CommandLine& options);
  ~GameApp();
  /// Runs the game; returns the process exit code.
  int run();

  /// The content folder: --assets, else $FURROW_ASSETS, else ../share/furrow beside an installed
  /// game's executable, else the one the game was built with.
  static std::filesystem::path assetFolder(const CommandLine& options);
  /// Registers every component type of the game.
  static void registerComponents(furrow::ComponentRegistry& registry);

 private:
  /// Services every run has, windowed or not: screen size, sprites, fonts, input.
  void addCommonServices();
  /// Opens the window and the renderer; false (with the reason in `why`) when there is no display.
  bool openWindow(std::string& why);
  /// Sound, animation, the UI and the web page opener, after the window (or its absence) is known.
  void addGameServices(bool windowed);
  /// Checks the data folder and opens what lives there: false, with the reason logged, when the game must
  /// stop (the folder cannot take files, the store is locked or out of reach, an inventory file cannot be
  /// read). Damaged files are moved aside on the way.
  bool openDataFolder();
  /// Loads the first scene: a scene of the build list other than the bootstrap comes after the shell.
  bool loadFirstScene();
  /// --pets: the profile's next-run pets are these kinds, each of the stated pet power.
  static void bringPets(PlayerAttributes& pa, const std::vector<std::string>& kinds);
  long long runHeadless();
  /// Counts the frames since the battle's run ended; true once the end has been shown a while.
  bool runOver();
  long long runWindowed();
  /// Reads --input-script and --replay and takes the recorded seed, scene, chapter and size; false
  /// (with the message logged) when a file cannot be used.
  bool loadInputFiles();
  /// Crashes on purpose when --debug-crash-at-frame names the frame just run (counted from 1).
  void crashIfAsked(long long framesRun) const;
  /// The length of frame `frame` (0 based) when a recording says it.
  std::optional<float> replayFrameTime(long long frame) const;
  /// Writes a screenshot a script step asked for in the frame just drawn.
  void takeScriptScreenshot();
  bool writeDump(const std::string& path);
  void printSummary(long long frames, const std::string& why) const;

  CommandLine options_;
  std::unique_ptr<furrow::Engine> engine_;
  std::filesystem::path dataFolder_;
  std::unique_ptr<furrow::Screen> screen_;
  std::unique_ptr<furrow::SpriteLibrary> sprites_;
  std::unique_ptr<furrow::FontLibrary> fonts_;
  std::unique_ptr<furrow::Input> input_;
  std::unique_ptr<furrow::ScriptedInput> scriptedInput_;
  std::unique_ptr<furrow::Window> window_;
  std::unique_ptr<furrow::WindowInput> windowInput_;
  std::unique_ptr<furrow::Renderer> renderer_;
  std::unique_ptr<furrow::AudioSystem> audio_;
  std::unique_ptr<furrow::WorldServices> world_;
  std::unique_ptr<furrow::AnimationSystem> anim_;
  std::unique_ptr<furrow::ui::EventSystem> events_;
  std::unique_ptr<furrow::ui::UiRenderer> uiRenderer_;
  std::unique_ptr<furrow::WebPageOpener> webPages_;
  std::unique_ptr<furrow::SandboxRewardedVideo> video_;
  std::unique_ptr<furrow::SandboxInAppPurchasing> purchasing_;
  std::unique_ptr<furrow::ManualWallClock> clock_;  // headless only
  std::unique_ptr<autopilot::Autopilot> autopilot_;
  std::unique_ptr<RunReport> report_;
  std::vector<ScriptStep> scriptSteps_;
  std::unique_ptr<InputScriptPlayer> script_;
  std::unique_ptr<Recording> recording_;  // of every run: the crash report's, and --record's
  std::unique_ptr<InputRecorder> recorder_;
  std::unique_ptr<Recording> replay_;     // being played (--replay)
  std::unique_ptr<ReplayInput> replayInput_;
  PersistentDataPath dataPath_;
  bool screenshotFailed_ = false;
  bool frameStatsFailed_ = false;
  long long afterRun_ = 0;
};
