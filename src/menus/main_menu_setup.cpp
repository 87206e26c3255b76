/*
 * Prepares the main page on start from the stored profile: it moves on to the next chapter after a
 * win, then shows that chapter's picture, title and progress. The texts and picture holders belong
 * to IslandSelect, which is looked up by name in the scene. ChapterName and StageCount serve
 * IslandSelect too, so both places agree.
 */
#include "menus/main_menu_setup.h"

#include <array>

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "menus/island_select.h"
#include "shell/player_attributes.h"

namespace {
struct Chapter {
  std::string_view name;
  int stages;
};
constexpr std::array<Chapter, PlayerAttributes::kChapters> kChapterTable{{
    {"Abandoned Farm", 30},
    {"Overgrown Lands", 30},
    {"Toxic Woods", 40},
    {"Invading Fields", 40},
    {"Dark Harvest", 50},
}};

// Lets ChapterName and StageCount take any number: outside 0 to 4 they return an empty name and 0
// stages.
bool validChapter(int c) {
  return c >= 0 && c < int(kChapterTable.size());
}
}  // namespace

std::string_view MainMenuSetup::ChapterName(int chapter) {
  return validChapter(chapter) ? kChapterTable[std::size_t(chapter)].name : std::string_view();
}

int MainMenuSetup::StageCount(int chapter) {
  return validChapter(chapter) ? kChapterTable[std::size_t(chapter)].stages : 0;
}

void MainMenuSetup::onStart() {
  furrow::Entity* canvas = engine().find("FrontFrontCanvas");
  furrow::Entity* popUp = canvas ? canvas->transform().find("PopUp") : nullptr;
  IslandSelect* islands = popUp ? popUp->getComponent<IslandSelect>() : nullptr;
  PlayerAttributes* pa = PlayerAttributes::pa;

  // After a first win the menu offers the next chapter; the last one stays where it is. Only the
  // profile changes here: the choice is stored when the player picks a chapter.
  if (pa && pa->cleared) {
    // Taken back at once so that one win advances only once. Chapter 3 goes to 4, and 4 stays.
    // This comes before the check for the pop-up, so it happens without one too.
    pa->cleared = false;
    if (pa->chapterEntered != int(pa->chapterCleared.size()) - 1) pa->chapterEntered += 1;
  }
  if (!islands) {
    engine().log().warning("MainMenuSetup: no chapter selection at FrontFrontCanvas/PopUp");
    return;
  }
  const int c = pa ? pa->chapterEntered : 0;
  if (!validChapter(c)) return;
  const std::size_t first = std::size_t(3 * c);
  if (islands->islandSprites.size() >= first + 3) {
    IslandSelect::ShowPicture(islands->backIsland.get(), islands->islandSprites[first]);
    IslandSelect::ShowPicture(islands->mainIsland.get(), islands->islandSprites[first + 1]);
    IslandSelect::ShowPicture(islands->frontIsland.get(), islands->islandSprites[first + 2]);
  }
  if (furrow::ui::Text* title = islands->chapterMenuTMPro.get())
    title->setText(std::to_string(c + 1) + ". " + std::string(ChapterName(c)));
  if (furrow::ui::Text* progress = islands->clearedTMPro.get()) {
    // With chapter 2 not cleared and a highscore of 12 the line reads "Highest Stage: 12/40".
    const bool clearedBefore = pa && pa->chapterCleared[std::size_t(c)];
    progress->setText(clearedBefore ? std::string("Chapter Cleared")
                                    : "Highest Stage: " + std::to_string(pa ? pa->highscore : 0) + "/" +
                                          std::to_string(StageCount(c)));
  }
}
