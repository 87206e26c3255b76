/*
 * Reads a JSON list of input steps and plays it frame by frame through a ScriptedInput.
 * loadInputScript and parseInputScript turn the text into ScriptSteps, refusing the whole script
 * at the first malformed one. InputScriptPlayer::run then calls advance on the current step once
 * or more a frame; phase_ and since_ remember how far that step has got between frames.
 * Screenshots are a handshake with the caller, which finds the file name in screenshotDue and
 * answers through screenshotTaken, and playback stands still in between. Any failure goes through
 * fail, which ends the script and asks the engine to quit.
 */
#include "app/input_script.h"

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/storage/atomic_file.h"
#include "platform/core/state_dump.h"
#include "platform/input/scripted_input.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/ui/rect_transform.h"

namespace {

using furrow::Vec2;
using Kind = ScriptStep::Kind;

// The space in which drag and swipe points are given; toScreen divides by it, so its size decides
// where every such point lands.
constexpr Vec2 kReferenceCanvas{1440.f, 2960.f};
/// A swipe crosses this much of the reference canvas through its centre, in this long.
constexpr float kSwipeLength = 600.f;
constexpr double kSwipeSeconds = 0.2;
/// Rounding of the frame clock: a wait of exactly n frames is over on the n-th.
constexpr double kTimeSlack = 1e-6;

// The kinds readStep can recognise, matched by their stepName. A new kind missing from this array
// would be reported as an unknown step.
const Kind kKinds[] = {Kind::Tap, Kind::Drag, Kind::Swipe, Kind::Key, Kind::Wait, Kind::Screenshot, Kind::Dump};

bool readPoint(const nlohmann::json& j, Vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = Vec2(j[0].get<float>(), j[1].get<float>());
  return true;
}

bool readSeconds(const nlohmann::json& j, double& out) {
  if (!j.is_number() || j.get<double>() < 0.0) return false;
  out = j.get<double>();
  return true;
}

/// One step, or the reason it is malformed.
std::optional<ScriptStep> readStep(const nlohmann::json& j, std::string& why) {
  if (!j.is_object() || j.size() != 1) {
    why = "a step is an object with one key (tap, drag, swipe, key, wait, screenshot or dump), not " + j.dump();
    return std::nullopt;
  }
  const std::string name = j.begin().key();
  const nlohmann::json& v = j.begin().value();
  ScriptStep s;
  bool known = false;
  for (Kind k : kKinds)
    if (name == stepName(k)) {
      s.kind = k;
      known = true;
    }
  if (!known) {
    why = "unknown step '" + name + "' (steps: tap, drag, swipe, key, wait, screenshot, dump)";
    return std::nullopt;
  }
  switch (s.kind) {
    case Kind::Tap:
    case Kind::Screenshot:
    case Kind::Dump:
      if (!v.is_string() || v.get<std::string>().empty()) {
        why = name + (s.kind == Kind::Tap ? " needs the path of an element" : " needs a file name") + ", not " +
              v.dump();
        return std::nullopt;
      }
      s.text = v.get<std::string>();
      return s;
    case Kind::Drag: {
      // The size of 3 together with the three contains rules out extra keys. They also have to
      // come before the lookups, because v is const and operator[] on a const object must not be
      // given a missing key.
      const bool ok = v.is_object() && v.size() == 3 && v.contains("from") && v.contains("to") &&
                      v.contains("seconds") && readPoint(v["from"], s.from) && readPoint(v["to"], s.to) &&
                      readSeconds(v["seconds"], s.seconds);
      if (!ok) {
        why = "drag needs {\"from\": [x, y], \"to\": [x, y], \"seconds\": s} (s at least 0), not " + v.dump();
        return std::nullopt;
      }
      return s;
    }
    case Kind::Swipe: {
      // A value that is not a string becomes an empty direction, which matches none of the four
      // and is refused through the zero vector below.
      const std::string dir = v.is_string() ? v.get<std::string>() : "";
      const Vec2 centre = kReferenceCanvas * 0.5f;
      // A unit vector in the direction of travel, with y growing upwards as on the reference
      // canvas.
      const Vec2 half = dir == "left"    ? Vec2(-1.f, 0.f)
                        : dir == "right" ? Vec2(1.f, 0.f)
                        : dir == "up"    ? Vec2(0.f, 1.f)
                        : dir == "down"  ? Vec2(0.f, -1.f)
                                         : Vec2(0.f);
      if (half == Vec2(0.f)) {
        why = "swipe needs left, right, up or down, not " + v.dump();
        return std::nullopt;
      }
      // The centre is (720, 1480) and each end lies 300 units from it. For "left" the swipe
      // therefore runs from (1020, 1480) to (420, 1480).
      s.from = centre - half * (kSwipeLength * 0.5f);
      s.to = centre + half * (kSwipeLength * 0.5f);
      s.seconds = kSwipeSeconds;
      return s;
    }
    case Kind::Key:
      // For a value that is not a string, s.key keeps its default of Unknown, so the test below
      // catches it along with misspelt names.
      if (v.is_string()) s.key = furrow::keyFromName(v.get<std::string>());
      if (s.key == furrow::Key::Unknown) {
        why = "key needs a key name (A to Z, Digit0 to Digit9, Space, Enter, Escape, Tab, Backspace, Left, Right, "
              "Up, Down, LeftShift, RightShift, LeftControl, RightControl, F1 to F12), not " +
              v.dump();
        return std::nullopt;
      }
      return s;
    case Kind::Wait:
      if (!readSeconds(v, s.seconds)) {
        why = "wait needs a number of seconds (at least 0), not " + v.dump();
        return std::nullopt;
      }
      return s;
  }
  return std::nullopt;
}

}  // namespace

// Serves the parser as well as the messages: changing a spelling here changes what scripts have to
// write.
const char* stepName(ScriptStep::Kind kind) {
  switch (kind) {
    case Kind::Tap: return "tap";
    case Kind::Drag: return "drag";
    case Kind::Swipe: return "swipe";
    case Kind::Key: return "key";
    case Kind::Wait: return "wait";
    case Kind::Screenshot: return "screenshot";
    case Kind::Dump: return "dump";
  }
  return "?";
}

std::string stepLabel(std::size_t index) {
  return "step " + std::to_string(index + 1) + " (index " + std::to_string(index) + ")";
}

std::optional<std::vector<ScriptStep>> parseInputScript(const std::string& text, std::string& error) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    error = std::string("not JSON: ") + e.what();
    return std::nullopt;
  }
  if (!j.is_array()) {
    error = "a script is a JSON array of steps";
    return std::nullopt;
  }
  std::vector<ScriptStep> steps;
  for (std::size_t i = 0; i < j.size(); ++i) {
    std::string why;
    auto step = readStep(j[i], why);
    if (!step) {
      error = stepLabel(i) + ": " + why;
      return std::nullopt;
    }
    steps.push_back(std::move(*step));
  }
  return steps;
}

std::optional<std::vector<ScriptStep>> loadInputScript(const std::string& path, std::string& error) {
  std::string text;
  if (!furrow::readWholeFile(path, text)) {
    error = "input script " + path + ": cannot read it";
    return std::nullopt;
  }
  auto steps = parseInputScript(text, error);
  if (!steps) error = "input script " + path + ", " + error;
  return steps;
}

// The engine and the hands are kept by reference and must outlive the player; the steps and the
// file name are its own.
InputScriptPlayer::InputScriptPlayer(furrow::Engine& engine, furrow::ScriptedInput& hands,
                                     std::vector<ScriptStep> steps, std::string file)
    : engine_(engine), hands_(hands), steps_(std::move(steps)), file_(std::move(file)) {}

// Scales each axis on its own, so a screen of another shape stretches the points rather than
// letterboxing them. On a 720 by 1280 screen, (720, 1480) becomes (360, 640). Without a Screen
// service the default size stands in.
Vec2 InputScriptPlayer::toScreen(const furrow::Engine& engine, Vec2 reference) {
  const auto* screen = engine.service<furrow::Screen>();
  const Vec2 size = screen ? Vec2(float(screen->width()), float(screen->height()))
                           : Vec2(float(furrow::Screen::kDefaultWidth), float(furrow::Screen::kDefaultHeight));
  return reference / kReferenceCanvas * size;
}

// The message has to be logged before next_ moves, since the label names the current step. Moving
// next_ to the end with phase_ at 0 stops further playback, but it also makes finished() true, so
// a caller must look at failed() to tell the two endings apart.
void InputScriptPlayer::fail(const std::string& why) {
  engine_.log().error("input script " + file_ + ", " + stepLabel(next_) + ": " + why);
  failed_ = true;
  phase_ = 0;
  next_ = steps_.size();
  engine_.requestQuit();
}

std::optional<Vec2> InputScriptPlayer::tapPoint(const std::string& path) {
  // Found whether active or not, so that the message can tell the two apart.
  furrow::Entity* found = nullptr;
  // front() needs a non-empty path, which readStep guarantees for tap steps. One leading slash is
  // dropped, so "/Canvas/Button" and "Canvas/Button" name the same element.
  const std::string_view p = path.front() == '/' ? std::string_view(path).substr(1) : std::string_view(path);
  const std::size_t slash = p.find('/');
  // All roots are searched because several may share a name. The first match is kept unless a
  // later one is active and it is not, so an inactive namesake does not hide an element that can
  // be tapped.
  for (furrow::Entity* r : engine_.roots()) {
    if (r->isDestroyPending()) continue;
    furrow::Entity* e = nullptr;
    if (slash == std::string_view::npos) {
      if (r->name() == p) e = r;
      else if (furrow::Entity* named = engine_.find(p)) e = named;  // an active one anywhere
    } else if (r->name() == p.substr(0, slash)) {
      e = r->transform().find(p.substr(slash + 1));
    }
    if (e && !e->isDestroyPending() && (!found || (e->activeInHierarchy() && !found->activeInHierarchy())))
      found = e;
  }
  if (!found) {
    fail("tap: there is no element '" + path + "'");
    return std::nullopt;
  }
  if (!found->activeInHierarchy()) {
    fail("tap: the element '" + path + "' is inactive");
    return std::nullopt;
  }
  if (const auto* rt = found->getComponent<furrow::ui::RectTransform>()) {
    // Where the last layout put it, as a person sees it (the event system lays the canvases out each
    // frame, windowed or headless).
    Vec2 sum(0.f);
    // The mean of the four corners is the centre of the rectangle, wherever its pivot is and even
    // when it is rotated.
    for (const furrow::Vec3& c : rt->worldCorners())
      sum += Vec2(c.x, c.y);
    return sum * 0.25f;
  }
  const furrow::Camera* camera = furrow::Camera::main(engine_);
  if (!camera) {
    fail("tap: '" + path + "' is in the world and there is no camera to see it through");
    return std::nullopt;
  }
  const furrow::Vec3 at = camera->worldToScreenPoint(found->transform().position());
  if (at.z <= 0.f) {
    fail("tap: '" + path + "' is behind the camera");
    return std::nullopt;
  }
  return Vec2(at.x, at.y);
}

// Clearing the request lets run go on. The screenshot step is still the current one at this point,
// so a failure is reported under its label.
void InputScriptPlayer::screenshotTaken(bool ok, const std::string& error) {
  screenshot_.reset();
  if (!ok) fail("screenshot: " + error);
}

void InputScriptPlayer::run(furrow::Engine&) {
  if (screenshot_) return;  // the frame before is drawn and written first
  // Waits, dumps and screenshots that complete let the next step start in the same frame, so a tap
  // after a wait is pressed in the frame in which the wait ends. When advance fails it returns
  // false, which leaves the loop before next_ is raised past the end.
  while (next_ < steps_.size() && advance(steps_[next_])) {
    const Kind done = steps_[next_].kind;
    ++next_;
    phase_ = 0;
    // A step that ended with a release (or a key going up) has its frame: a press that followed in the
    // same frame would leave the pointer down as if it never went up.
    if (done == Kind::Tap || done == Kind::Drag || done == Kind::Swipe || done == Kind::Key) break;
  }
}

// Called again in each frame until it returns true. The first call for a step finds phase_ at 0
// and notes the start time; setting phase_ to 1 makes later calls continue the step, and run or
// fail puts it back to 0.
bool InputScriptPlayer::advance(const ScriptStep& step) {
  const double now = engine_.time().unscaledTime();
  const bool starting = phase_ == 0;
  if (starting) {
    since_ = now;
    phase_ = 1;
  }
  const double elapsed = now - since_;
  switch (step.kind) {
    case Kind::Wait:
      // A wait of 0 is over in the call that starts it, so it costs no frame.
      return elapsed + kTimeSlack >= step.seconds;
    case Kind::Tap:
      if (starting) {
        const auto at = tapPoint(step.text);
        // fail has already moved next_ and reset phase_ here, so returning false is enough.
        if (!at) return false;
        // Kept for the release in the next frame, so that press and release hit the same point
        // even if the element moves in between.
        at_ = *at;
        hands_.press(at_);
        return false;
      }
      hands_.release(at_);
      return true;
    case Kind::Key:
      if (starting) {
        hands_.keyDown(step.key);
        return false;
      }
      hands_.keyUp(step.key);
      return true;
    case Kind::Drag:
    case Kind::Swipe: {
      // Worked out anew on each call, so a drag follows a change of screen size while it is under
      // way.
      const Vec2 from = toScreen(engine_, step.from), to = toScreen(engine_, step.to);
      if (starting) {
        hands_.press(from);
        return false;
      }
      // Tested before the interpolation, which also keeps a drag of 0 seconds away from the
      // division below: it presses in one frame and moves and releases in the next. At 1/45 s a
      // frame, a 0.2 s swipe moves in 8 frames and is released in the 9th after the press.
      if (elapsed + kTimeSlack >= step.seconds) {
        hands_.move(to);
        hands_.release(to);
        return true;
      }
      hands_.move(glm::mix(from, to, float(elapsed / step.seconds)));
      return false;
    }
    case Kind::Dump: {
      // The state is written straight away, before this frame's input is polled, so it does not
      // show the effect of steps that follow in the same frame.
      if (!furrow::writeStateDump(engine_, step.text)) {
        fail("dump: cannot write " + step.text);
        return false;
      }
      return true;
    }
    case Kind::Screenshot:
      if (!engine_.service<furrow::Renderer>()) {
        engine_.log().info("input script " + file_ + ", " + stepLabel(next_) + ": no screenshot " + step.text +
                           " headless (nothing is drawn); skipped");
        return true;
      }
      // The step stays current while the request is open, since run returns early. Once
      // screenshotTaken has cleared it, the next call finds phase_ at 1 and completes the step.
      if (starting) {
        screenshot_ = step.text;  // written once this frame is drawn
        return false;
      }
      return true;
  }
  return true;
}
