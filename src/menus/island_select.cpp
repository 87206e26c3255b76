/*
 * Runs the chapter pop-up. A drag passes through StartDrag and End; onUpdate then picks the
 * nearest island, glides the panel to it and places it exactly. groupShortDist is the shown
 * island, and it also decides the name, the lock line and what ChangeIsland enters. onStart must
 * come before UpdateIslandSelection, because it fetches the profile and works out which chapters
 * are unlocked; without a profile only chapter 0 is open.
 */
#include "menus/island_select.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "menus/main_menu_setup.h"
#include "shell/player_attributes.h"

namespace {
/// Above this speed a fling is left to run before an island is chosen.
constexpr float kSnapSpeed = 2000.f;
/// The glide to an island: lerp factor per second, and how close counts as there.
constexpr float kGlideFactor = 15.f;
constexpr float kSettleDistance = 0.5f;
}  // namespace

// A missing holder or picture leaves the old picture in place. Children already waiting to be
// destroyed are passed over.
void IslandSelect::ShowPicture(furrow::Entity* holder, const furrow::TemplateRef& picture) {
  if (!holder || !picture) return;
  furrow::Engine& e = holder->engine();
  for (furrow::Entity* child : holder->transform().children())
    if (!child->isDestroyPending()) e.destroy(child);
  e.instantiate(*picture.resolved, holder);
}

void IslandSelect::onStart() {
  pa = PlayerAttributes::pa;
  levelUnlocked[0] = true;
  // Clearing chapter i opens chapter i + 1. This is worked out only here, so a chapter cleared
  // later shows up after the next start.
  for (int i = 0; i + 1 < kChapters; ++i)
    levelUnlocked[std::size_t(i + 1)] = pa && pa->chapterCleared[std::size_t(i)];
}

void IslandSelect::trigger(std::string_view name) {
  if (furrow::Animator* a = anim.get()) a->setTrigger(name);
}

void IslandSelect::setEnterShown(bool shown) {
  if (furrow::Entity* enter = enterGameObject.get()) enter->setActive(shown);
}

// The zero-based index of a locked island is also the one-based number of the chapter before it:
// island 2, the third, reads "Clear Chapter 2 to Unlock". The lock is tested first, so a locked
// last island names chapter 4 instead of "Coming Soon!".
void IslandSelect::showLock(int island) {
  furrow::ui::Text* locked = lockedTMPro.get();
  if (!levelUnlocked[std::size_t(island)]) {
    setEnterShown(false);
    if (locked) locked->setText("Clear Chapter " + std::to_string(island) + " to Unlock");
  } else if (island == kChapters - 1) {
    // The last island has no chapter to enter yet; the enter button stays as it was.
    if (locked) locked->setText("Coming Soon!");
  } else {
    setEnterShown(true);
    if (locked) locked->setText("");
  }
}

void IslandSelect::UpdateIslandSelection() {
  const int g = pa ? pa->chapterEntered : 0;
  if (g < 0 || g >= kChapters) return;
  groupShortDist = g;
  UpdateChapterName(g);
  if (levelUnlocked[std::size_t(g)]) {
    setEnterShown(true);
    if (furrow::ui::Text* locked = lockedTMPro.get()) locked->setText("");
  } else {
    showLock(g);
  }
  // Placed at once, without a glide: chapter 2 rests at -900 * 2 - 720 = -2520.
  if (furrow::ui::RectTransform* p = panel.get())
    p->setAnchoredPosition(furrow::Vec2(restX(g), p->anchoredPosition.y));
}

void IslandSelect::UpdateChapterName(int chapter) {
  if (furrow::ui::Text* name = chapterNameTMPro.get())
    name->setText(std::to_string(chapter + 1) + ". " + std::string(MainMenuSetup::ChapterName(chapter)));
}

void IslandSelect::onUpdate() {
  furrow::ui::ScrollView* s = sRect.get();
  furrow::ui::RectTransform* p = panel.get();
  if (!s || !p) return;
  if (glm::length(s->velocity()) > kSnapSpeed) return;
  auto setX = [p](float x) { p->setAnchoredPosition(furrow::Vec2(x, p->anchoredPosition.y)); };
  // The search runs once per release, after the fling has slowed; End also raised adjusting, so
  // the glide follows from the next frame.
  if (findingPosition) {
    findingPosition = false;
    const float centerX = center.get() ? center->transform().position().x : 0.f;
    float nearest = std::numeric_limits<float>::max();
    for (int i = 0; i < kChapters; ++i) {
      const furrow::Entity* island = group[std::size_t(i)].get();
      distance[std::size_t(i)] = island ? std::abs(centerX - island->transform().position().x)
                                        : std::numeric_limits<float>::max();
      nearest = std::min(nearest, distance[std::size_t(i)]);
    }
    for (int i = 0; i < kChapters; ++i)
      if (distance[std::size_t(i)] == nearest && i != groupShortDist) groupShortDist = i;
    // Answers the islandHide trigger of StartDrag; name and lock line change now, before the glide
    // has finished.
    trigger("islandShow");
    UpdateChapterName(groupShortDist);
    showLock(groupShortDist);
  } else if (adjusting) {
    const float target = restX(groupShortDist);
    const float x = p->anchoredPosition.x;
    setX(x + (target - x) * std::min(1.f, kGlideFactor * engine().time().deltaTime()));
    if (std::abs(p->anchoredPosition.x - target) < kSettleDistance) adjusting = false;
  } else if (!atPosition) {
    // Ends leftover scroll speed and removes the last fraction under half a unit, then leaves the
    // panel alone until the next End.
    atPosition = true;
    s->setVelocity(furrow::Vec2(0.f));
    setX(restX(groupShortDist));
  }
}

// Withdraws an unfinished search or glide, so that onUpdate does not move the panel against the
// finger.
void IslandSelect::StartDrag() {
  trigger("islandHide");
  adjusting = false;
  findingPosition = false;
  atPosition = true;
}

void IslandSelect::End() {
  adjusting = true;
  findingPosition = true;
  atPosition = false;
}

void IslandSelect::ChangeIsland() {
  const int g = groupShortDist;
  if (pa) pa->EnterChapter(g);
  // Chapter 2 uses pictures 6, 7 and 8; if the list is too short for all three, none is changed.
  const std::size_t first = std::size_t(3 * g);
  if (islandSprites.size() >= first + 3) {
    ShowPicture(backIsland.get(), islandSprites[first]);
    ShowPicture(mainIsland.get(), islandSprites[first + 1]);
    ShowPicture(frontIsland.get(), islandSprites[first + 2]);
  }
  // Copies the pop-up's text, which already carries the chapter number.
  if (furrow::ui::Text* title = chapterMenuTMPro.get())
    if (const furrow::ui::Text* name = chapterNameTMPro.get()) title->setText(name->text);
  if (furrow::ui::Text* progress = clearedTMPro.get()) {
    const bool cleared = pa && pa->chapterCleared[std::size_t(g)];
    progress->setText(cleared ? std::string("Chapter Cleared")
                              : "Highest Stage: " + std::to_string(pa ? pa->highscore : 0) + "/" +
                                    std::to_string(MainMenuSetup::StageCount(g)));
  }
  trigger("hide");
}

void IslandSelect::visitFields(furrow::FieldVisitor& v) {
  v.field("anim", anim);
  v.field("enterGameObject", enterGameObject);
  v.field("lockedTMPro", lockedTMPro);
  v.field("chapterNameTMPro", chapterNameTMPro);
  v.field("chapterMenuTMPro", chapterMenuTMPro);
  v.field("clearedTMPro", clearedTMPro);
  v.field("backIsland", backIsland);
  v.field("mainIsland", mainIsland);
  v.field("frontIsland", frontIsland);
  v.field("islandSprites", islandSprites);
  v.field("sRect", sRect);
  v.field("center", center);
  v.field("panel", panel);
  v.field("group", group);
  v.field("originalPosX", originalPosX);
  v.state("levelUnlocked", levelUnlocked);
  v.state("adjusting", adjusting);
  v.state("findingPosition", findingPosition);
  v.state("atPosition", atPosition);
  v.state("distance", distance);
  v.state("groupShortDist", groupShortDist);
}

// Wants exactly 15 pictures, since ChangeIsland and MainMenuSetup find a chapter's three by its
// index.
std::string IslandSelect::validate() const {
  if (islandSprites.size() != std::size_t(3 * kChapters))
    return "islandSprites: needs " + std::to_string(3 * kChapters) + " pictures (three per chapter), has " +
           std::to_string(islandSprites.size());
  return {};
}
