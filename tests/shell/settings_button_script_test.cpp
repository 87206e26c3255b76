// The settings buttons and the click of UI buttons, pressed through the event system as a player would.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/render/screen.h"
#include "platform/services/web_page_opener.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_components.h"
#include "shell/audio_manager.h"
#include "shell/settings_button_script.h"
#include "support/test_world.h"

using furrow::Entity;
using furrow::Vec2;

namespace {

// Builds a small canvas from JSON and presses its buttons with a simulated pointer, then checks
// labels, sprites, stored settings, mute flags and the click sound. The event system reads the
// shared pointer member through the source set in the constructor, so a press is a change to that
// member followed by a frame, and a release is the same again. Settings that a button should show
// on start must be stored before build(). The last test needs no fixture and checks which
// addresses the web page opener accepts.
class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() : events(w.engine) {
    furrow::AudioSettings settings;
    settings.output = furrow::AudioOutput::Silent;
    audio = furrow::AudioSystem::install(w.engine, settings);
    w.engine.setService(&screen);
    // The JSON in build() names components by type, so the UI types have to be registered before
    // it is used.
    furrow::ui::registerUiComponents(w.engine.components());
    w.engine.addSubsystem(&events);
    // The lambda returns the member's current value at each call, so a test only has to change
    // pointer and run a frame.
    events.setPointerSource([this] { return pointer; });
  }
  // The static pointer outlives the fixture; left set, it would still point at this test's manager
  // when the next test begins.
  ~SettingsTest() override { AudioManager::instance = nullptr; }

  /// A canvas with a music, an effects and a contact button (each 400 x 200, side by side) above a
  /// plain panel, and an audio manager whose "Button" click we can watch.
  void build() {
    // Created before the scene and marked persistent, so the scene load below does not remove it.
    // The order of the sounds matters: tests use index 0 for the click and index 1 for the theme.
    w.engine.instantiate(
        w.templ("T/Audio",
                R"({"name": "Audio", "persistent": true, "components": [{"type": "AudioManager", "sounds": [
        {"name": "Button", "clip": "Sounds/Button"}, {"name": "ThemeMusic", "clip": "Sounds/CoinPickUp", "loop": true}]}]})"));
    // Returns the JSON for one button. The operation is chosen by looking for "true" in flags: a
    // button with a flag set to true gets Toggle, while the contact button, whose only flag is
    // false, gets Contact.
    auto button = [](const char* name, float x, const char* flags) {
      return std::string(R"({"name": ")") + name + R"(", "components": [
          {"type": "RectTransform", "sizeDelta": [400, 200], "anchoredPosition": [)" +
             std::to_string(x) + R"(, 0]},
          {"type": "Image"}, {"type": "SettingsButtonScript", )" +
             flags + R"(, "toggleSprites": ["Builtin/Ring", "Builtin/Circle"]},
          {"type": "Button", "onClick": [{"target": {"ref": "Canvas/)" +
             name + R"("}, "operation": ")" +
             (std::string(flags).find("true") != std::string::npos ? "Toggle" : "Contact") + R"("}]}],
          "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "?"}]}]})";
    };
    // Centres at -450, 0 and 450 with a width of 400 leave gaps of 50 units between the buttons.
    // The panel reaches 700 units from the centre, so it also covers points above and below the
    // row.
    w.templ("Scenes/settings",
            R"({"entities": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
        "children": [{"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [1400, 1400]}, {"type": "Image"}]},
        )" + button("Music", -450, R"("isMusicButton": true)") +
                "," + button("Effects", 0, R"("isSFXButton": true)") + "," +
                button("Contact", 450, R"("isMusicButton": false)") + "]}]}");
    w.engine.loadSceneNow("settings");
    // Lets the components start, so the buttons already show the stored settings when build()
    // returns.
    w.frames(1);
  }
  /// A press and release at a canvas point (canvas units from the screen centre; 2 units a pixel).
  void tap(Vec2 at) {
    // Converts canvas units to pixels from the centre of the 720 x 1280 screen: {-450, 0} becomes
    // (135, 640), the middle of the music button.
    pointer = {true, Vec2(360.f, 640.f) + at * 0.5f};
    w.frames(1);
    pointer.down = false;
    w.frames(1);
  }
  /// Whether a press at `at` made the click (heard in the frame of the press).
  bool clicks(Vec2 at) {
    furrow::AudioSource& click = *AudioManager::instance->sounds[0].source;
    // Ends a click left over from an earlier call, so that isPlaying() below can only come from
    // this press.
    click.stop();
    pointer = {true, Vec2(360.f, 640.f) + at * 0.5f};
    w.frames(1);
    // Read before the release, because the sound belongs to the press.
    const bool playing = click.isPlaying();
    pointer.down = false;
    w.frames(1);
    return playing;
  }
  Entity* find(const char* path) { return w.engine.find(path); }
  std::string label(const char* button) {
    return find(button)->transform().find("Label")->getComponent<furrow::ui::Text>()->text;
  }

  // Declared before events, which is constructed from this world's engine.
  test::World w;
  std::unique_ptr<furrow::AudioSystem> audio;
  furrow::Screen screen{720, 1280};
  furrow::ui::EventSystem events;
  furrow::ui::PointerSample pointer;
};

TEST_F(SettingsTest, ButtonsShowTheStoredSettingsOnStart) {
  w.engine.store().setInt("MusicMuted", 1);
  build();
  EXPECT_EQ(label("Canvas/Music"), "Off");
  // The first toggle sprite goes with "Off" and the second with "On".
  EXPECT_EQ(find("Canvas/Music")->getComponent<furrow::ui::Image>()->sprite, "Builtin/Ring");
  EXPECT_EQ(label("Canvas/Effects"), "On");
  EXPECT_EQ(find("Canvas/Effects")->getComponent<furrow::ui::Image>()->sprite, "Builtin/Circle");
  EXPECT_EQ(label("Canvas/Contact"), "?") << "a button with neither flag changes nothing on start";
}

TEST_F(SettingsTest, TogglingStoresTheSettingAndStartsOrStopsTheTheme) {
  build();
  AudioManager& am = *AudioManager::instance;
  tap({-450, 0});
  EXPECT_EQ(label("Canvas/Music"), "Off");
  // The default of -1 tells a missing key apart from a stored 0, which matters for the second tap
  // below.
  EXPECT_EQ(w.engine.store().getInt("MusicMuted", -1), 1);
  EXPECT_TRUE(am.musicMuted);
  EXPECT_FALSE(am.sounds[1].source->isPlaying());
  tap({-450, 0});
  EXPECT_EQ(label("Canvas/Music"), "On");
  EXPECT_EQ(w.engine.store().getInt("MusicMuted", -1), 0);
  EXPECT_TRUE(am.sounds[1].source->isPlaying()) << "unmuting plays the theme";
  tap({0, 0});
  EXPECT_TRUE(am.SFXMuted);
  EXPECT_EQ(w.engine.store().getInt("SFXMuted", -1), 1);
}

TEST_F(SettingsTest, APressOnAButtonClicksAndOnAnythingElseDoesNot) {
  build();
  EXPECT_TRUE(clicks({450, 0})) << "the contact button";
  // Maps to pixel (360, 940), which is inside the panel but outside the row of buttons, whose half
  // height is 100 units.
  EXPECT_FALSE(clicks({0, 600})) << "the plain panel under the buttons";
  EXPECT_FALSE(clicks({0, 2000})) << "empty screen";
  // The click sound does not depend on the button accepting the press, so switching it off must
  // not silence it.
  find("Canvas/Contact")->getComponent<furrow::ui::Button>()->setInteractable(false);
  EXPECT_TRUE(clicks({450, 0})) << "a button that is not interactable still clicks";
}

TEST(WebPageOpener, OpensOnlyWebAddresses) {
  EXPECT_TRUE(furrow::WebPageOpener::isWebAddress("https://furrow.game/contact"));
  EXPECT_TRUE(furrow::WebPageOpener::isWebAddress("http://example.org/a?b=c"));
  // These fail for different reasons: another scheme, no scheme at all, or a space or line break
  // inside the address.
  for (const char* bad :
       {"file:///etc/passwd", "javascript:alert(1)", "https://x y", "--help", "", "https://a\nb"})
    EXPECT_FALSE(furrow::WebPageOpener::isWebAddress(bad)) << bad;
  furrow::Log log;
  log.setConsoleLevel(furrow::LogLevel::Error);
  furrow::LogCapture cap(log);
  // With true the opener only logs what it would open and still returns true, so no browser starts
  // during the test.
  furrow::WebPageOpener headless(log, true);
  EXPECT_TRUE(headless.open("https://furrow.game/contact"));
  EXPECT_TRUE(cap.contains("would open the web page https://furrow.game/contact"));
  // The address check applies in headless mode as well.
  EXPECT_FALSE(headless.open("file:///etc/passwd"));
}

}  // namespace
