// The pause menu: time stands still, the abilities obtained are listed four to a row one by one in
// real time, resume clears the list, Esc does what the buttons do.

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "player/pause_menu.h"
#include "tests/player/ability_world.h"

namespace {

// The menu runs under a bare canvas with a farmhand whose obtained abilities the tests fill in.
// Buttons are pressed directly, with no pointer, and paths are looked up from the menu's root.
class PauseMenuTest : public ::testing::Test {
 protected:
  PauseMenuTest() {
    canvas = w.engine.instantiate(w.templ("T/Canvas", R"({"name": "Canvas",
        "components": [{"type": "Canvas"}, {"type": "RectTransform"}]})"));
    // Made before the menu, so that PlayerScript::player is already set when the menu comes up.
    player = &w.farmhand();
    const furrow::Template* t = w.engine.templates().get("Player/PauseMenu");
    EXPECT_NE(t, nullptr);
    root = w.engine.instantiate(*t, canvas);
    menu = root->getComponent<PauseMenu>();
    w.frames(1);
  }
  void press(const char* path) { root->transform().find(path)->getComponent<furrow::ui::Button>()->press(); }

  test::AbilityWorld w;
  furrow::Entity* canvas = nullptr;
  PlayerScript* player = nullptr;
  furrow::Entity* root = nullptr;
  PauseMenu* menu = nullptr;
};

TEST_F(PauseMenuTest, SixAbilitiesFillARowOfFourAndARowOfTwoWhilePaused) {
  player->abilities().abilitiesObtained = {"Piercing", "Stun", "Heal Up", "Bullet Speed Up", "Three Way", "Cheese"};
  EXPECT_FALSE(menu->IsOpen());
  press("PauseButton");
  EXPECT_EQ(w.engine.time().timeScale(), 0.f);
  EXPECT_TRUE(menu->IsOpen());
  EXPECT_EQ(menu->AbilityGameObjects().size(), 1u) << "the first icon comes at once";

  // One more every 0.2 s of real time (9 frames of 1/45 s), with the game standing still.
  std::vector<int> countAtFrame;
  for (int i = 0; i < 50; ++i) {
    w.frames(1);
    countAtFrame.push_back(int(menu->AbilityGameObjects().size()));
  }
  // Entry i is the count after i + 1 frames. The second icon is due at frame 9, which is entry 8,
  // so the entries on either side are checked and rounding at the edge doesn't matter. The sixth
  // is due at frame 45, inside the 50.
  EXPECT_EQ(countAtFrame[7], 1);
  EXPECT_EQ(countAtFrame[9], 2);
  EXPECT_EQ(countAtFrame[49], 6);

  // Columns are 300 apart from x = -450, and each row is 350 lower. Slot 5 is in column 5 % 4 = 1
  // of row 5 / 4 = 1, which gives (-150, 200).
  const furrow::Vec2 expected[] = {{-450, 550}, {-150, 550}, {150, 550}, {450, 550}, {-450, 200}, {-150, 200}};
  const auto& slots = menu->AbilityGameObjects();
  for (std::size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    furrow::Entity* slot = slots[k].get();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->transform().parent(), menu->pauseMenuTransform.get());
    const furrow::Vec2 at = slot->getComponent<furrow::ui::RectTransform>()->anchoredPosition;
    EXPECT_FLOAT_EQ(at.x, expected[k].x);
    EXPECT_FLOAT_EQ(at.y, expected[k].y);
  }
  EXPECT_EQ(slots[0]->getComponent<furrow::ui::Image>()->sprite, "Sprites/Abilities/Piercing");
  // The sprite's name is the ability's name without its spaces: "Heal Up" becomes HealUp.
  EXPECT_EQ(slots[2]->getComponent<furrow::ui::Image>()->sprite, "Sprites/Abilities/HealUp");
  EXPECT_EQ(slots[5]->getComponent<furrow::ui::Image>()->sprite, "Sprites/Abilities/Cheese");
  EXPECT_EQ(w.engine.time().timeScale(), 0.f);

  press("Panel/ResumeButton");
  EXPECT_EQ(w.engine.time().timeScale(), 1.f);
  EXPECT_FALSE(menu->IsOpen());
  EXPECT_TRUE(menu->AbilityGameObjects().empty());
  // The list is empty at once, but the icon entities are only looked for after a frame has passed.
  w.frames(1);
  EXPECT_EQ(menu->pauseMenuTransform->transform().childCount(), 0) << "the icons are gone";

  // Opening again lists them again from the start.
  press("PauseButton");
  w.frames(60);
  EXPECT_EQ(menu->AbilityGameObjects().size(), 6u);
}

TEST_F(PauseMenuTest, ResumingMidListStopsTheListing) {
  player->abilities().abilitiesObtained = {"Piercing", "Stun", "Lucky", "Drain", "Clone"};
  press("PauseButton");
  // By now two of the five icons are up. The rest would be due by frame 36, so the 60 frames after
  // resuming would show any that still came.
  w.frames(10);
  press("Panel/ResumeButton");
  w.frames(60);
  EXPECT_TRUE(menu->AbilityGameObjects().empty());
  EXPECT_EQ(menu->pauseMenuTransform->transform().childCount(), 0);
}

TEST_F(PauseMenuTest, EscapePausesAndResumes) {
  w.keys.tapKey(furrow::Key::Escape);
  w.frames(1);
  EXPECT_TRUE(menu->IsOpen());
  EXPECT_EQ(w.engine.time().timeScale(), 0.f);
  w.frames(3);
  // This press comes while the time scale is 0, so the menu must read the key on frames in which
  // game time stands still.
  w.keys.tapKey(furrow::Key::Escape);
  w.frames(1);
  EXPECT_FALSE(menu->IsOpen());
  EXPECT_EQ(w.engine.time().timeScale(), 1.f);
}

TEST_F(PauseMenuTest, BackToMenuWithoutTheShellStartsTheRunOver) {
  press("PauseButton");
  press("Panel/MenuButton");
  // Time has to run again as soon as the button is pressed; the scene is checked a frame later.
  EXPECT_EQ(w.engine.time().timeScale(), 1.f);
  w.frames(1);
  EXPECT_EQ(w.engine.currentSceneName(), "battle");
}

}  // namespace
