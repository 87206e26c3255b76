// Input scripts (furrow --input-script): what a script file may say, and scripts played through the real
// game headless, where taps reach the buttons through the event system as a pointer's would.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/input_script.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "platform/render/camera.h"
#include "platform/render/render_components.h"
#include "platform/render/screen.h"
#include "support/run_furrow.h"

namespace fs = std::filesystem;

namespace {

using ::testing::HasSubstr;
using test::freshFolder;
using test::runFurrow;
using test::slurp;
using Kind = ScriptStep::Kind;

// Tests input scripts at three depths: the parser alone, a player stepped frame by frame in a
// small engine, and the whole game run headless on the battle scene. For the last, the script is
// written to a fresh folder, the game plays it, and the tests read the exit code, the error output
// and the state dumps that the script itself asked for. Exit code 2 stands for a script refused
// before play, 1 for a step that failed during play, and 0 for a script played to its end.
void writeFile(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

/// The entity at `path` in a state dump, or nullptr.
const nlohmann::json* entityAt(const nlohmann::json& dump, const std::string& path) {
  // The first match wins. The pointer leads into the dump, so the dump must outlive it; a null
  // result has to be checked before it is dereferenced.
  for (const auto& e : dump["entities"])
    if (e["path"] == path) return &e;
  return nullptr;
}

/// Plays `script` on the battle scene headless (a fresh data folder in `dir`); the exit code.
int playOnBattle(const fs::path& dir, const std::string& script, std::vector<std::string> more = {}) {
  // The file name is fixed, so a second call in the same folder replaces the script. Extra
  // arguments go after the standard ones, and the fixed seed keeps runs comparable.
  writeFile(dir / "script.json", script);
  std::vector<std::string> args{"--headless", "--scene", "battle", "--seed", "3", "--data-dir", (dir / "data").string(),
                                "--input-script", (dir / "script.json").string()};
  args.insert(args.end(), more.begin(), more.end());
  return runFurrow(args, dir);
}

TEST(InputScript, ReadsEveryStepAndScalesTheReferenceCanvas) {
  std::string error;
  const auto steps = parseInputScript(R"([{"tap": "Canvas/A/B"}, {"drag": {"from": [0, 0], "to": [1440, 2960],
      "seconds": 0.5}}, {"swipe": "left"}, {"swipe": "up"}, {"key": "Escape"}, {"wait": 2},
      {"screenshot": "s.png"}, {"dump": "d.json"}])",
                                      error);
  ASSERT_TRUE(steps) << error;
  ASSERT_EQ(steps->size(), 8u);
  const auto& s = *steps;
  EXPECT_EQ(s[0].kind, Kind::Tap);
  EXPECT_EQ(s[0].text, "Canvas/A/B");
  EXPECT_EQ(s[1].to, furrow::Vec2(1440.f, 2960.f));
  EXPECT_DOUBLE_EQ(s[1].seconds, 0.5);
  // Only the direction of a swipe is pinned down, not its length: one coordinate must change the
  // right way and, for the left swipe, the other must stay equal.
  EXPECT_GT(s[2].from.x, s[2].to.x) << "a swipe left moves the finger to the left";
  EXPECT_EQ(s[2].from.y, s[2].to.y);
  EXPECT_LT(s[3].from.y, s[3].to.y) << "up is towards the top of the canvas";
  EXPECT_EQ(s[4].key, furrow::Key::Escape);
  EXPECT_DOUBLE_EQ(s[5].seconds, 2.0);
  EXPECT_EQ(s[6].kind, Kind::Screenshot);
  EXPECT_EQ(s[7].text, "d.json");

  // The reference canvas covers the screen: its corners are the screen's, whatever the size.
  furrow::Engine engine{FURROW_TEST_ASSETS};
  // No screen is set on this engine, and the result is measured on 720 by 1280. The axes scale
  // separately: 1440 halves to 720, while 2960 shrinks to 1280, a factor of about 0.43.
  EXPECT_EQ(InputScriptPlayer::toScreen(engine, {1440.f, 2960.f}), furrow::Vec2(720.f, 1280.f));
  EXPECT_EQ(InputScriptPlayer::toScreen(engine, {720.f, 0.f}), furrow::Vec2(360.f, 0.f));
}

TEST(InputScript, ATapOnAWorldEntityLandsWhereTheMainCameraShowsIt) {
  furrow::Engine engine{FURROW_TEST_ASSETS};
  engine.log().setConsoleLevel(furrow::LogLevel::Error);
  furrow::Screen screen(360, 640);
  engine.setService(&screen);
  furrow::registerRenderComponents(engine.components());
  furrow::Entity* eye = engine.createEntity("Eye");
  eye->transform().setPosition({0.f, 0.f, -10.f});  // looking along +z at the origin
  eye->addComponent<furrow::Camera>();
  furrow::Entity* target = engine.createEntity("Scarecrow");
  // Off the camera's axis both ways, so a lost or swapped coordinate would move the tap away from
  // the expected point.
  target->transform().setPosition({2.f, 1.f, 0.f});

  furrow::Input input;
  furrow::ScriptedInput hands;
  input.addSource(&hands);
  std::string error;
  auto steps = parseInputScript(R"([{"tap": "Scarecrow"}, {"tap": "Eye/Nothing"}])", error);
  ASSERT_TRUE(steps) << error;
  InputScriptPlayer player(engine, hands, std::move(*steps), "script.json");
  // The player is added before the input because the press is expected within the very first
  // frame: the player has to put it into the scripted source before the input polls that source.
  engine.addSubsystem(&player);
  engine.addSubsystem(&input);

  // The expected point comes from the camera itself, so the test holds the tap to the camera's
  // projection and not to a number worked out by hand. A positive z means that the target is in
  // front of the camera.
  const furrow::Vec3 expected = furrow::Camera::main(engine)->worldToScreenPoint(target->transform().position());
  ASSERT_GT(expected.z, 0.f);
  ASSERT_GT(expected.x, 180.f) << "right of the centre: the projection is not a trivial one";
  engine.runFrame(1.f / 45.f);
  EXPECT_TRUE(input.pointerWentDown());
  EXPECT_EQ(input.pointerPosition(), furrow::Vec2(expected.x, expected.y));
  engine.runFrame(1.f / 45.f);
  EXPECT_TRUE(input.pointerWentUp()) << "a tap is a press and, a frame later, the release";
  EXPECT_FALSE(player.failed());
  // The first two frames were the press and the release of the first tap, so the second tap gets
  // its turn in the third. Its path names no entity, which must both mark the player as failed and
  // ask the engine to quit.
  engine.runFrame(1.f / 45.f);
  EXPECT_TRUE(player.failed()) << "the second tap names nothing";
  EXPECT_TRUE(engine.quitRequested());
  // Locals are destroyed in reverse order, so the player and the input go before the engine.
  // Removing them here keeps the engine from holding pointers to dead objects.
  engine.removeSubsystem(&input);
  engine.removeSubsystem(&player);
}

TEST(InputScript, MalformedScriptsAreRefusedNamingTheStep) {
  struct Bad {
    const char* script;
    // Part of the expected error, not the whole of it, so the wording around it may change freely.
    const char* message;
  };
  // Errors give a step's place twice, counted from one and from zero: the bad second step is "step
  // 2 (index 1)". The drag cases show that a missing key, a short point and an extra key are all
  // refused.
  for (const Bad& b : {
           Bad{"[{\"tap\": ", "not JSON"},
           Bad{R"({"tap": "Canvas"})", "a JSON array of steps"},
           Bad{R"([{"wait": 1}, {"tapp": "Canvas"}])", "step 2 (index 1): unknown step 'tapp'"},
           Bad{R"([{"tap": 3}])", "step 1 (index 0): tap needs the path of an element"},
           Bad{R"([{"tap": ""}])", "tap needs the path"},
           Bad{R"([{"wait": 1, "tap": "Canvas"}])", "an object with one key"},
           Bad{R"(["wait"])", "an object with one key"},
           Bad{R"([{"wait": "1"}])", "wait needs a number of seconds"},
           Bad{R"([{"wait": -1}])", "wait needs a number of seconds"},
           Bad{R"([{"drag": {"from": [0, 0], "to": [1, 1]}}])", "drag needs"},
           Bad{R"([{"drag": {"from": [0], "to": [1, 1], "seconds": 1}}])", "drag needs"},
           Bad{R"([{"drag": {"from": [0, 0], "to": [1, 1], "seconds": 1, "speed": 2}}])", "drag needs"},
           Bad{R"([{"swipe": "sideways"}])", "swipe needs left, right, up or down"},
           Bad{R"([{"key": "Esc"}])", "key needs a key name"},
           Bad{R"([{"dump": null}])", "dump needs a file name"},
       }) {
    std::string error;
    EXPECT_FALSE(parseInputScript(b.script, error)) << b.script;
    EXPECT_THAT(error, HasSubstr(b.message)) << b.script;
  }

  // The game refuses it at the start, naming the file and the step.
  const fs::path dir = freshFolder("script-bad");
  EXPECT_EQ(playOnBattle(dir, R"([{"wait": 1}, {"swipe": 2}])"), 2);
  const std::string err = slurp(dir / "stderr.txt");
  EXPECT_THAT(err, HasSubstr((dir / "script.json").string()));
  EXPECT_THAT(err, HasSubstr("step 2 (index 1): swipe needs"));
  // A script file that cannot be read ends with the same code as a malformed one.
  EXPECT_EQ(runFurrow({"--headless", "--input-script", (dir / "none.json").string()}, dir), 2);
  EXPECT_THAT(slurp(dir / "stderr.txt"), HasSubstr("none.json: cannot read it"));
}

TEST(InputScript, ATapOnAMissingOrInactiveElementStopsTheGameNamingTheStep) {
  struct Case {
    const char* path;
    const char* message;
  };
  // The pause panel's buttons are there but inactive until the pause button opens it.
  for (const Case& c : {Case{"Canvas/PauseMenu/NoSuchButton", "there is no element 'Canvas/PauseMenu/NoSuchButton'"},
                        Case{"Canvas/PauseMenu/Panel/ResumeButton",
                             "the element 'Canvas/PauseMenu/Panel/ResumeButton' is inactive"}}) {
    const fs::path dir = freshFolder("script-missing");
    // The dumps on either side of the tap show how far the script came: the first file must exist
    // and the second must not. The tap is the third step, hence index 2 in the message.
    const std::string script = R"([{"wait": 0.2}, {"dump": ")" + (dir / "before.json").string() + R"("}, {"tap": ")" +
                               c.path + R"("}, {"dump": ")" + (dir / "after.json").string() + R"("}])";
    // The frame limit lets the run end even if the failed tap did not stop it; the expected code 1
    // tells the two endings apart.
    EXPECT_EQ(playOnBattle(dir, script, {"--frames", "500"}), 1) << c.path;
    const std::string err = slurp(dir / "stderr.txt");
    EXPECT_THAT(err, HasSubstr("step 3 (index 2)")) << err;
    EXPECT_THAT(err, HasSubstr(c.message)) << err;
    EXPECT_TRUE(fs::exists(dir / "before.json")) << "the steps before it were played";
    EXPECT_FALSE(fs::exists(dir / "after.json")) << "no step after it is";
  }
}

TEST(InputScript, TapsDragsAndKeysReachTheGameAsAPersonsWould) {
  // Paused by the pause button, resumed by Esc, the farmhand run to the right with the joystick, then
  // back to the menu by the pause panel's menu button. A drag's release and the next tap fall in
  // different frames, as a finger's do.
  const fs::path dir = freshFolder("script-taps");
  // The trailing slash matters, as the file names are joined straight onto this text inside the
  // script.
  const std::string d = dir.string() + "/";
  // The raw string closes and opens again around each path. The drag moves 280 canvas units to the
  // right at constant height, so the stick has no upward or downward part.
  const std::string script = R"([{"wait": 0.5}, {"tap": "Canvas/PauseMenu/PauseButton"}, {"wait": 0.3},
      {"dump": ")" + d + R"(paused.json"}, {"key": "Escape"}, {"wait": 0.3}, {"dump": ")" + d + R"(resumed.json"},
      {"drag": {"from": [720, 700], "to": [1000, 700], "seconds": 1}}, {"dump": ")" + d + R"(ran.json"},
      {"tap": "Canvas/PauseMenu/PauseButton"}, {"tap": "Canvas/PauseMenu/Panel/MenuButton"}, {"wait": 2},
      {"dump": ")" + d + R"(menu.json"}, {"screenshot": ")" + d + R"(headless.png"}])";
  // No frame limit is given, so the game has to end by itself when the script is finished.
  ASSERT_EQ(playOnBattle(dir, script, {"--log-file", (dir / "log.txt").string()}), 0) << slurp(dir / "stderr.txt");

  const auto paused = nlohmann::json::parse(slurp(dir / "paused.json"));
  // The game's time stands still here, yet the script went on through its 0.3 second wait to this
  // dump. Script waits must therefore not depend on the time scale, or a script could never get
  // out of a pause.
  EXPECT_EQ(paused["timeScale"], 0.0);
  ASSERT_TRUE(entityAt(paused, "Canvas/PauseMenu/Panel"));
  EXPECT_EQ((*entityAt(paused, "Canvas/PauseMenu/Panel"))["active"], true);

  const auto resumed = nlohmann::json::parse(slurp(dir / "resumed.json"));
  EXPECT_EQ(resumed["timeScale"], 1.0);
  EXPECT_EQ((*entityAt(resumed, "Canvas/PauseMenu/Panel"))["active"], false);

  const auto ran = nlohmann::json::parse(slurp(dir / "ran.json"));
  // Both lookups are checked before the lines below dereference them without a test of their own.
  ASSERT_TRUE(entityAt(resumed, "Player") && entityAt(ran, "Player"));
  const double before = (*entityAt(resumed, "Player"))["position"][0];
  const double after = (*entityAt(ran, "Player"))["position"][0];
  EXPECT_GT(after - before, 2.0) << "the joystick dragged to the right runs the farmhand to the right";
  // Frames are compared instead of clock time, which a headless run need not follow: one second at
  // 45 frames a second is 45 frames.
  EXPECT_GE(ran["frame"].get<long long>() - resumed["frame"].get<long long>(), 45) << "the drag lasts a second";

  const auto menu = nlohmann::json::parse(slurp(dir / "menu.json"));
  EXPECT_EQ(menu["scene"]["name"], "menu");
  // Headless there is no picture to save. The step is logged and skipped, and the exit code
  // checked above stays 0.
  EXPECT_FALSE(fs::exists(dir / "headless.png"));
  EXPECT_THAT(slurp(dir / "log.txt"), HasSubstr("no screenshot " + d + "headless.png headless"));
}

}  // namespace
