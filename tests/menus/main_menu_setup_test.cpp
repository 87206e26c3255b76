// The menu's main page on load: the chapter after a first win, the island picture, the title and the
// progress line.

#include <gtest/gtest.h>

#include <string>

#include "platform/storage/key_value_store.h"
#include "platform/ui/text.h"
#include "menus/main_menu_setup.h"
#include "shell/player_attributes.h"
#include "support/test_world.h"

namespace {

// Checks MainMenuSetup on a small hand-built page instead of the real menu scene. The constructor
// registers the templates and creates one profile, which lives through the whole test, while each
// case gets its own page and setup entity. A case writes its chapter and flags into the profile,
// calls openMenu, reads the texts and pictures back, then destroys both entities before the next
// case.
class MainMenuSetupTest : public ::testing::Test {
 protected:
  MainMenuSetupTest() {
    std::string pictures;
    for (int i = 0; i < 15; ++i) {
      const std::string path = "T/Picture" + std::to_string(i);
      w.templ(path, R"({"name": "Picture)" + std::to_string(i) + R"("})");
      // Puts a comma before each path but the first, so the joined text is a valid JSON array
      // body.
      pictures += (i ? ", \"" : "\"") + path + "\"";
    }
    // The "old" texts and the Placeholder child make a missed update visible: a layer that kept
    // its placeholder beside the new picture would have two live children, and shown() would
    // return "".
    w.templ("T/Front", R"({"name": "FrontFrontCanvas", "children": [
        {"name": "PopUp", "active": false, "components": [{"type": "IslandSelect",
          "chapterMenuTMPro": {"ref": "Page/Title"}, "clearedTMPro": {"ref": "Page/Progress"},
          "backIsland": {"ref": "Page/Back"}, "mainIsland": {"ref": "Page/Main"},
          "frontIsland": {"ref": "Page/Front"}, "islandSprites": [)" +
                           pictures + R"(]}]},
        {"name": "Page", "children": [
          {"name": "Title", "components": [{"type": "Text", "text": "old"}]},
          {"name": "Progress", "components": [{"type": "Text", "text": "old"}]},
          {"name": "Back", "children": [{"name": "Placeholder"}]}, {"name": "Main"}, {"name": "Front"}]}]})");
    w.templ("T/Profile", R"({"name": "Shell", "components": [{"type": "PlayerAttributes"}]})");
    w.templ("T/Setup", R"({"name": "MainMenuSetup", "components": [{"type": "MainMenuSetup"}]})");
    w.engine.instantiate(*w.engine.templates().get("T/Profile"));
    pa = PlayerAttributes::pa;
  }

  /// Loads the menu's page and lets MainMenuSetup start.
  void openMenu() {
    // The page is created before the setup entity, so the texts and layers exist by the time the
    // frame below runs.
    page = w.engine.instantiate(*w.engine.templates().get("T/Front"));
    w.engine.instantiate(*w.engine.templates().get("T/Setup"));
    w.frames(1);
  }
  std::string label(const char* name) const {
    return page->transform().find(std::string("Page/") + name)->getComponent<furrow::ui::Text>()->text;
  }
  /// Name of the picture shown in a layer ("" when none or more than one).
  std::string shown(const char* layer) const {
    std::string name;
    int live = 0;
    for (furrow::Entity* child : page->transform().find(std::string("Page/") + layer)->transform().children())
      if (!child->isDestroyPending()) {
        name = child->name();
        ++live;
      }
    return live == 1 ? name : "";
  }

  test::World w;
  PlayerAttributes* pa = nullptr;
  // Null until openMenu runs; label() and shown() dereference it without a check.
  furrow::Entity* page = nullptr;
};

TEST_F(MainMenuSetupTest, AFirstWinMovesTheSelectionOnExceptAtTheLastChapter) {
  struct Case {
    bool cleared;
    int chapterEntered;
    int expected;
  };
  for (const Case& c : {Case{true, 0, 1}, Case{true, 3, 4}, Case{true, 4, 4}, Case{false, 2, 2}}) {
    SCOPED_TRACE(std::to_string(c.chapterEntered) + (c.cleared ? " after a first win" : " again"));
    pa->cleared = c.cleared;
    pa->chapterEntered = c.chapterEntered;
    openMenu();
    EXPECT_EQ(pa->chapterEntered, c.expected);
    EXPECT_FALSE(pa->cleared);
    // The default of -1 comes back only while the key is absent, so the new chapter exists in the
    // profile alone.
    EXPECT_EQ(w.engine.store().getInt("ChapterEntered", -1), -1) << "not stored here";
    // Three pictures per chapter, in the order back, main, front: chapter 4 takes 12, 13 and 14,
    // the last of the 15.
    EXPECT_EQ(shown("Back"), "Picture" + std::to_string(3 * c.expected));
    EXPECT_EQ(shown("Main"), "Picture" + std::to_string(3 * c.expected + 1));
    EXPECT_EQ(shown("Front"), "Picture" + std::to_string(3 * c.expected + 2));
    w.engine.destroy(page);
    w.engine.destroy(w.engine.find("MainMenuSetup"));
    // Lets the destruction finish, so the next case's lookup by name meets only its own setup
    // entity.
    w.frames(1);
  }
}

TEST_F(MainMenuSetupTest, TitleAndProgressLineOfEachChapter) {
  struct Case {
    int chapter;
    bool clearedBefore;
    const char* title;
    const char* progress;
  };
  const Case cases[] = {
      {0, false, "1. Abandoned Farm", "Highest Stage: 17/30"},
      {1, false, "2. Overgrown Lands", "Highest Stage: 17/30"},
      {2, true, "3. Toxic Woods", "Chapter Cleared"},
      {3, false, "4. Invading Fields", "Highest Stage: 17/40"},
      {4, false, "5. Dark Harvest", "Highest Stage: 17/50"},
  };
  pa->highscore = 17;  // one value, whichever chapter is shown
  for (const Case& c : cases) {
    pa->chapterEntered = c.chapter;
    // Clears the flags of earlier cases, as the profile is shared: otherwise chapter 2's flag
    // would still be set when chapter 3 is shown.
    pa->chapterCleared = {};
    pa->chapterCleared[std::size_t(c.chapter)] = c.clearedBefore;
    openMenu();
    EXPECT_EQ(label("Title"), c.title);
    EXPECT_EQ(label("Progress"), c.progress);
    w.engine.destroy(page);
    w.engine.destroy(w.engine.find("MainMenuSetup"));
    w.frames(1);
  }
}

}  // namespace
