// The menu's pop-ups over the main page, opened by its buttons and closed by their own, one at a time
// through the pop-ups' animator; the settings screen among them; and the plain fill bar.

#include <gtest/gtest.h>

#include "menu_world.h"
#include "menus/bottom_bar.h"
#include "menus/main_menu_bar_script.h"
#include "menus/main_menu_pop_up.h"
#include "platform/anim/animator.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/text.h"

namespace {

const std::string kPopUp = "FrontFrontCanvas/PopUp";
const std::string kMain = "Canvas/Pages/Panel/MainPage";

class MainMenuPopUpTest : public ::testing::Test {
 protected:
  void SetUp() override { w.launch(); }
  /// Which pop-ups are showing.
  std::vector<std::string> open() {
    std::vector<std::string> shown;
    for (furrow::Entity* child : w.find(kPopUp)->transform().children())
      if (child->activeSelf()) shown.push_back(child->name());
    return shown;
  }
  /// True while the fader of a scene change shows.
  bool fading() {
    for (furrow::Entity* e : w.engine.roots())
      if (e->name() == "Fader") return e->activeSelf();
    return false;
  }
  test::MenuWorld w;
};

TEST_F(MainMenuPopUpTest, EachButtonOpensItsPopUpAloneAndItsCloseButtonShutsIt) {
  EXPECT_TRUE(open().empty()) << "the menu starts with no pop-up";
  ASSERT_FALSE(fading());
  struct Case {
    std::string opener;
    std::string popUp;
  };
  for (const Case& c : {Case{kMain + "/MailButton", "Mail"}, Case{kMain + "/AchievementsButton", "Achievements"},
                        Case{kMain + "/TitlePlate", "Islands"}, Case{kMain + "/SettingsButton", "Settings"}}) {
    SCOPED_TRACE(c.popUp);
    w.tap(c.opener);
    w.frames(10);
    EXPECT_EQ(open(), std::vector<std::string>{c.popUp});
    // The pop-up lies over the pages and the bottom bar: a tap on a bar button does not reach it.
    w.tap("Canvas/BottomBar/Option0");
    w.frames(60);
    EXPECT_EQ(w.get<BottomBar>("Canvas/BottomBar")->currentPage(), 2);
    EXPECT_EQ(open(), std::vector<std::string>{c.popUp});
    w.tap(kPopUp + "/" + c.popUp + "/Frame/Close");
    w.frames(10);
    EXPECT_TRUE(open().empty());
  }
  w.tap(kMain + "/PlayButton");
  EXPECT_TRUE(fading()) << "with the pop-ups closed the play button plays";
}

TEST_F(MainMenuPopUpTest, TheItemPanelOpensOnItsTriggerAndHideClosesIt) {
  auto* popUps = w.get<MainMenuPopUp>(kPopUp);
  popUps->ShowItem();
  w.frames(5);
  EXPECT_EQ(open(), std::vector<std::string>{"Item"});
  popUps->Hide();
  w.frames(5);
  EXPECT_TRUE(open().empty());
}

TEST_F(MainMenuPopUpTest, TheSettingsScreenTogglesMusicAndEffectsAndShowsTheStoredState) {
  w.tap(kMain + "/SettingsButton");
  w.frames(10);
  const std::string frame = kPopUp + "/Settings/Frame/";
  auto label = [&](const char* button) {
    return w.find(frame + button + "/Label")->getComponent<furrow::ui::Text>()->text;
  };
  EXPECT_EQ(label("Music"), "On");
  EXPECT_EQ(label("Effects"), "On");
  w.tap(frame + "Music");
  EXPECT_EQ(label("Music"), "Off");
  EXPECT_EQ(w.engine.store().getInt("MusicMuted", -1), 1);
  w.tap(frame + "Effects");
  EXPECT_EQ(w.engine.store().getInt("SFXMuted", -1), 1);
  EXPECT_TRUE(AudioManager::instance->SFXMuted);
  w.tap(kPopUp + "/Settings/Frame/Close");
  w.frames(10);

  // Opened again, it shows the settings as they are.
  w.tap(kMain + "/SettingsButton");
  w.frames(10);
  EXPECT_EQ(label("Music"), "Off");
  EXPECT_EQ(label("Effects"), "Off");
}

TEST(MainMenuBarScript, ScalesItsFillToTheShareOfTheFullValue) {
  test::World w;
  furrow::Entity* e = w.engine.instantiate(w.templ("T/Bar", R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
    "children": [{"name": "Bar", "components": [{"type": "RectTransform"},
      {"type": "MainMenuBarScript", "maxValue": 120, "currentValue": 30, "bar": {"ref": "Bar/Fill"}}],
      "children": [{"name": "Fill", "components": [{"type": "RectTransform"}]}]}]})"));
  w.frames(3);
  const furrow::Vec3 scale = e->transform().find("Bar/Fill")->transform().localScale();
  EXPECT_FLOAT_EQ(scale.x, 0.25f);
  EXPECT_FLOAT_EQ(scale.y, 1.f);
  auto* bar = e->transform().find("Bar")->getComponent<MainMenuBarScript>();
  bar->currentValue = 120;  // as a clip would move it
  w.frames(3);
  EXPECT_FLOAT_EQ(e->transform().find("Bar/Fill")->transform().localScale().x, 1.f);
}

}  // namespace
