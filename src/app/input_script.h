#pragma once
// A scripted session (furrow --input-script FILE): a JSON array of steps played in order through the
// scripted hands, so the game sees them as a person's pointer and keys.
//
//   [{"wait": 1},
//    {"tap": "Canvas/PauseMenu/PauseButton"},          // the centre of a UI element or a world entity
//    {"drag": {"from": [720, 600], "to": [1000, 600], "seconds": 0.5}},
//    {"swipe": "left"},                                 // left, right, up or down
//    {"key": "Escape"},                                 // a key name as key.h spells it
//    {"screenshot": "paused.png"},                      // in a window; skipped headless (logged)
//    {"dump": "paused.json"}]                           // the state dump, as --dump-state writes it
//
// Positions of drags are reference-canvas units: x from 0 to 1440 across the screen, y from 0 (bottom)
// to 2960 (top), each scaled to the screen the game lays out for. Waits, drags and swipes count real
// (unscaled) seconds of the game clock: a window's real time, 1/45 s a frame headless. A tap is a press
// in one frame and the release in the next, as a finger does; a key is down for one frame.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/subsystem.h"
#include "platform/input/key.h"

namespace furrow {
class Engine;
class ScriptedInput;
}  // namespace furrow

struct ScriptStep {
  enum class Kind { Tap, Drag, Swipe, Key, Wait, Screenshot, Dump };
  Kind kind = Kind::Wait;
  /// Tap: the element's path; screenshot and dump: the file.
  std::string text;
  /// Drag and swipe: from and to in reference-canvas units.
  furrow::Vec2 from{0.f};
  furrow::Vec2 to{0.f};
  /// Drag, swipe and wait: how long, in seconds.
  double seconds = 0.0;
  furrow::Key key = furrow::Key::Unknown;
};

/// The name of a step as scripts spell it ("tap", "drag"...).
const char* stepName(ScriptStep::Kind kind);

/// "step 3 (index 2)": how messages name the step at `index` of a script.
std::string stepLabel(std::size_t index);

/// Reads a script from JSON text. On a malformed script returns nullopt and sets `error` to what is
/// wrong and, when it is one step, which step.
std::optional<std::vector<ScriptStep>> parseInputScript(const std::string& text, std::string& error);

/// Reads the script in `path`; errors name the file.
std::optional<std::vector<ScriptStep>> loadInputScript(const std::string& path, std::string& error);

/// Plays a script through the scripted hands; add it as a subsystem before the input layer. A step that
/// cannot be done (its element missing or inactive, a dump that cannot be written) stops the game:
/// failed() is then true and the engine is asked to quit.
class InputScriptPlayer : public furrow::Subsystem {
 public:
  /// Screenshots are taken when the engine has a renderer (the game asks screenshotDue() after drawing
  /// each frame).
  /// `file` names the script in messages.
  InputScriptPlayer(furrow::Engine& engine, furrow::ScriptedInput& hands, std::vector<ScriptStep> steps,
                    std::string file);

  /// The script's hands move just before input is polled.
  furrow::FrameSlot frameSlot() const override { return furrow::frame_slots::kInputScript; }
  void run(furrow::Engine&) override;

  /// Every step is done.
  bool finished() const { return next_ >= steps_.size() && phase_ == 0; }
  bool failed() const { return failed_; }
  /// The file a screenshot step wants written from the frame just drawn, if any; the game calls
  /// screenshotTaken() once it has tried.
  const std::optional<std::string>& screenshotDue() const { return screenshot_; }
  void screenshotTaken(bool ok, const std::string& error);

  /// A reference-canvas point on the engine's screen (pixels, origin bottom-left).
  static furrow::Vec2 toScreen(const furrow::Engine& engine, furrow::Vec2 reference);

 private:
  /// Goes on with the current step; true when it is done and the next may start in this frame.
  bool advance(const ScriptStep& step);
  /// Where a tap on `path` lands, or nullopt (and failure) when it cannot.
  std::optional<furrow::Vec2> tapPoint(const std::string& path);
  void fail(const std::string& why);

  furrow::Engine& engine_;
  furrow::ScriptedInput& hands_;
  std::vector<ScriptStep> steps_;
  std::string file_;
  std::size_t next_ = 0;  // the step being played
  int phase_ = 0;         // 0: the step has not started; then its own stages
  double since_ = 0.0;    // real time at which the step started
  furrow::Vec2 at_{0.f};  // a tap's point
  std::optional<std::string> screenshot_;
  bool failed_ = false;
};
