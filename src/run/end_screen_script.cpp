/*
 * Drives the screen laid over a finished run, from the revive offer to the way back to the menu.
 * onStart reads the profile, prices the revives and opens one of three offer panels at random; a
 * revive goes through RevivePlayer, which sets the run going again. Otherwise ShowExpAddition
 * plans the bar's segments and banks the run's earnings, and ExpBar then merely replays what is
 * already stored. ExpBar hands over to the loot through the animator, and LootRoutine lays out the
 * slots. The routines count unscaled time, because the end of a run takes the time scale down to
 * 0.
 */
#include "run/end_screen_script.h"

#include <algorithm>
#include <cmath>

#include "equipment/item_database.h"
#include "battle/bar_fill.h"
#include "battle/scene_index.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/services/rewarded_video.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/player_script.h"
#include "player/player_vitals.h"
#include "progression/battle_pass_kill_counter.h"
#include "run/level_script.h"
#include "shell/account_levels.h"
#include "shell/balance.h"
#include "shell/fade_control_script.h"
#include "shell/player_attributes.h"

namespace {
constexpr int kReviveSeconds = 5;
constexpr std::string_view kRewardedVideo = "rewardedVideo";

// A label that is not set is skipped, so a screen laid out without it still runs.
void show(furrow::Ref<furrow::ui::Text>& label, const std::string& text) {
  if (furrow::ui::Text* t = label.get()) t->setText(text);
}

void setFill(furrow::Ref<furrow::ui::RectTransform>& bar, float fraction) {
  if (furrow::ui::RectTransform* r = bar.get()) battle::SetBarFill(*r, fraction);
}

// Null for a null root, a path that leads nowhere or an entity without a text, so callers need to
// test only the result.
furrow::ui::Text* labelAt(furrow::Entity* root, std::string_view path) {
  furrow::Entity* e = root ? root->transform().find(path) : nullptr;
  return e ? e->getComponent<furrow::ui::Text>() : nullptr;
}

/// The look of a revive the player cannot pay for: the button and its caption dimmed, the price red.
const furrow::Color kUnaffordableTint{0.45f, 0.45f, 0.45f, 0.85f};
const furrow::Color kUnaffordablePressed{0.35f, 0.35f, 0.35f, 0.85f};
const furrow::Color kUnaffordablePrice{1.f, 0.33f, 0.27f, 1.f};

// Dims whichever of the button, image, caption and price it finds. Nothing here puts the old
// colours back, so call it only once the price is known to be out of reach.
void lookUnaffordable(furrow::Entity* revive, std::string_view priceLabel) {
  if (!revive) return;
  // The button stays pressable: its tap says what is missing.
  if (auto* b = revive->getComponent<furrow::ui::Button>()) {
    b->normalColor = kUnaffordableTint;
    b->pressedColor = kUnaffordablePressed;
  }
  if (auto* g = revive->getComponent<furrow::ui::Image>()) g->setTint(kUnaffordableTint);
  if (furrow::ui::Text* caption = labelAt(revive, "Label")) caption->setTint(kUnaffordableTint);
  if (furrow::ui::Text* price = labelAt(revive, priceLabel)) price->color = kUnaffordablePrice;
}
}  // namespace

// LevelScript sets `ls` in its own onCreate, long before its EndLevel makes this screen. Any of
// the three may still be null, and the methods below test for that.
void EndScreenScript::onCreate() {
  pa = PlayerAttributes::pa;
  player = furrow::Ref<PlayerScript>(PlayerScript::player);
  ls = LevelScript::ls;
}

void EndScreenScript::onStart() {
  if (pa) {
    // 80 experience of 100 gives a fill of 0.8; a requirement of 0 gives an empty bar instead of a
    // division by zero.
    expBarSize = pa->nextLevelExp > 0.f ? pa->currExp / pa->nextLevelExp : 0.f;
    // ExpBar counts currentLevel up by itself, so it has to be read here, before ShowExpAddition
    // banks the experience into the profile.
    currentLevel = originalLevel = pa->playerLevel;
    show(harvestPointsAmount, std::to_string(pa->harvestPoints));
    show(crystalsAmount, std::to_string(pa->crystals));
  }
  setFill(expBar, expBarSize);
  show(textLevel, std::to_string(currentLevel));
  const int chapter = ls ? ls->chapter : 1;
  show(textChapter, "Chapter " + std::to_string(chapter));
  show(textStage, std::to_string(ls ? ls->stage : 0));

  // The one harvest-point price of a revive, for the label, the check and the charge: it grows with
  // the chapter like the runs' earnings do.
  harvestPointsCost = chapter * chapter * 1000;
  // Chapter 3, for example, costs 3 * 3 * 1000 = 9000. This replaces whatever price was set on the
  // component.
  harvestPointsReviveCost = harvestPointsCost;

  // The draw leaves out its upper bound, so the index is 0, 1 or 2 and fits the three entries of
  // reviveOptions.
  revivePanel = engine().random().range(0, 3);
  furrow::Entity* panel = reviveOptions[revivePanel].get();
  if (panel) panel->setActive(true);
  if (revivePanel == 1)
    if (furrow::ui::Text* t = labelAt(panel, "HarvestPointsRevive/HarvestPointsValue"))
      t->setText("x" + std::to_string(harvestPointsReviveCost));
  if (furrow::ui::Text* t = labelAt(panel, "CrystalsRevive/CrystalValue"))
    t->setText("x" + std::to_string(crystalReviveCost));
  // Has to follow the pricing above, since it compares the balances with the final costs.
  ShowReviveAffordability();
}

// revivePanel is -1 until onStart has drawn one, which ends this early. An option the panel does
// not hold is found as null and ignored by lookUnaffordable. A balance equal to the price counts
// as enough.
void EndScreenScript::ShowReviveAffordability() {
  furrow::Entity* panel = revivePanel >= 0 ? reviveOptions[std::size_t(revivePanel)].get() : nullptr;
  if (!panel || !pa) return;
  if (pa->crystals < crystalReviveCost) lookUnaffordable(panel->transform().find("CrystalsRevive"), "CrystalValue");
  if (pa->harvestPoints < harvestPointsReviveCost)
    lookUnaffordable(panel->transform().find("HarvestPointsRevive"), "HarvestPointsValue");
}

// ---- Revive ----

void EndScreenScript::StartReviveTimer() { startRoutine(ReviveCountdown()); }

// Counts from 5 to 0 while the ring fills once for each second, waits half a second more, and then
// closes the offer unless the player was revived in the meantime.
furrow::Routine EndScreenScript::ReviveCountdown() {
  int secondsLeft = kReviveSeconds;
  float t = 0.f;
  show(reviveTimer, std::to_string(secondsLeft));
  for (;;) {
    t += engine().time().unscaledDeltaTime();
    if (furrow::ui::Image* ring = reviveTimerFill.get()) ring->setFillAmount(std::min(t, 1.f));
    // Time beyond the full second is dropped, so each count lasts a second plus at most part of a
    // frame.
    if (t >= 1.f && secondsLeft > 0) {
      --secondsLeft;
      show(reviveTimer, std::to_string(secondsLeft));
      t = 0.f;
      if (furrow::ui::Image* ring = reviveTimerFill.get()) ring->setFillAmount(0.f);
    }
    co_await furrow::wait::nextFrame();
    // Tested after the wait, so the 0 and the emptied ring are on screen before the loop ends.
    if (secondsLeft == 0) break;
  }
  co_await furrow::wait::realSeconds(0.5f);
  // Looked up only after the waits, because the revive may have come, or the player may have gone,
  // while they ran.
  PlayerScript* p = player.get();
  if (!(p && p->vitals().revived))
    if (furrow::Animator* a = anim.get()) a->setTrigger("close");
}

void EndScreenScript::ShowWarning(const std::string& text) {
  if (furrow::ui::Text* w = warningText.get()) {
    w->entity().setActive(true);
    w->setText(text);
  }
}

// The charge is also the check: SpendCrystals refuses when the balance is short, and the revive
// follows only when it succeeds. The amount shown is read back from the profile, so it already has
// the price taken off.
void EndScreenScript::CrystalsUsed() {
  if (!pa) return;
  if (!pa->SpendCrystals(crystalReviveCost)) {
    ShowWarning("Not enough Crystals!");
    return;
  }
  show(crystalsAmount, std::to_string(pa->crystals));
  RevivePlayer();
}

// Works like CrystalsUsed, at the price that onStart computed and wrote on the label.
void EndScreenScript::HarvestPointsUsed() {
  if (!pa) return;
  if (!pa->SpendHarvestPoints(harvestPointsReviveCost)) {
    ShowWarning("Not enough Harvest Points!");
    return;
  }
  show(harvestPointsAmount, std::to_string(pa->harvestPoints));
  RevivePlayer();
}

void EndScreenScript::AdIsUsed() {
  furrow::RewardedVideo* video = engine().service<furrow::RewardedVideo>();
  if (!video || !video->IsReady(kRewardedVideo)) return;
  video->Show(kRewardedVideo);
  RevivePlayer();
}

// The ways to revive meet here. Without a player, or in a run that has had its revive, nothing
// changes.
void EndScreenScript::RevivePlayer() {
  PlayerScript* p = player.get();
  if (!p || p->vitals().revived) return;  // one revive per run
  if (furrow::Animator* a = anim.get()) a->setBool("revived", true);
  p->Revive();
  if (ls) ls->Resume();
  // LevelScript's SlowDownTime lowered the scale to 0 when the run ended; this puts the game back
  // at full speed.
  engine().time().setTimeScale(1.f);
}

void EndScreenScript::CloseRevive() {
  if (furrow::Animator* a = anim.get()) a->setTrigger("close");
}

void EndScreenScript::DestroySelf() { engine().destroy(&entity()); }

void EndScreenScript::BackToMainMenu() {
  FadeControlScript::ChangeScene(engine(), scenes::kMenu);
}

// ---- Tally ----

void EndScreenScript::ShowExpAddition() {
  if (tallyStarted) return;  // the tally banks once, whichever clip calls it
  tallyStarted = true;
  PlayerScript* p = player.get();
  const int coins = p ? p->vitals().harvestPoints : 0;
  // These copies must be taken before AddExp below: the bar starts from the old experience and
  // requirement, while the profile moves on to the new ones.
  const float c = pa ? pa->currExp : 0.f;
  const float r0 = pa ? pa->nextLevelExp : 100.f;
  levelAdd = pa ? pa->nextLevelAdd : 0.f;
  // Each coin is worth 5 experience, so 30 coins give 150.
  const int e = 5 * coins;
  expToAdd = e;
  currentExp = c;
  requiredExp = r0;

  // The bar walks exactly the levels the profile banks: one segment per level gained, and the last
  // into the level reached.
  const AccountLevelWalk walk = WalkAccountLevels(c, r0, levelAdd, static_cast<float>(e));
  // Say the profile holds 80 of 100 experience, levelAdd is 20 and 150 are added: 20 fill the
  // first level, 120 the second, and 10 are left. Two levels are gained, so loops is 3 and endExp
  // is 10.
  loops = walk.levelsGained + 1;
  endExp = walk.exp;

  timeForEachExpFill.assign(loops, 0.f);
  progressCheckpoints.assign(loops, 0.f);
  float sum = 0.f;
  for (int i = 0; i < loops; ++i) {
    float amount;
    if (loops == 1)
      amount = static_cast<float>(e);
    else if (i == 0)
      amount = r0 - c;
    else if (i < loops - 1)
      amount = r0 + static_cast<float>(i) * levelAdd;
    else
      amount = endExp;
    amount = std::max(amount, 0.f);  // a damaged store can hold more experience than its requirement
    // A segment gets the share of the fill time that its experience has in the whole gain. Amounts
    // of 20, 120 and 10 out of 150 over 3 seconds take 0.4, 2.4 and 0.2 seconds, with checkpoints
    // at 0.4, 2.8 and 3.0.
    timeForEachExpFill[i] = e > 0 ? amount * totalTimeForFill / static_cast<float>(e) : 0.f;
    sum += timeForEachExpFill[i];
    progressCheckpoints[i] = sum;
  }
  // The segments add up to the whole fill time; make the last end exactly there, so the capped clock
  // always reaches it.
  if (e > 0) progressCheckpoints.back() = totalTimeForFill;

  {
    // The run's tally commits as one: a kill in the middle keeps all of it or none of it.
    furrow::KeyValueStore::Transaction tally(engine().store());
    // Experience, coins and kills are all written inside this scope, which closes before the bar
    // starts. The bar itself stores nothing, so leaving the screen while it runs loses none of
    // them.
    if (pa) pa->AddExp(e);
    BankCoins(coins);
    BattlePassKillCounter::HoldRunKills(engine().store());
  }
  startRoutine(ExpBar());
}

void EndScreenScript::BankCoins(int coins) {
  if (!pa) return;
  pa->BankHarvestPoints(coins);
  show(harvestPointsAmount, std::to_string(pa->harvestPoints));
}

// The first segment begins at the share the profile held before the tally; the later ones follow a
// level-up and begin empty.
float EndScreenScript::SegmentStart(int i) const {
  return i == 0 && requiredExp > 0.f ? currentExp / requiredExp : 0.f;
}

// Each segment before the last ends full. A lone segment ends at old experience plus gain, such as
// (40 + 25) / 100 = 0.65. A last segment after level-ups is measured against a requirement that
// grew by levelAdd per level, such as 10 / (100 + 2 * 20), about 0.07.
float EndScreenScript::SegmentEnd(int i) const {
  if (i < loops - 1) return 1.f;
  if (loops == 1) return requiredExp > 0.f ? (currentExp + static_cast<float>(expToAdd)) / requiredExp : 0.f;
  const float last = requiredExp + static_cast<float>(loops - 1) * levelAdd;
  return last > 0.f ? endExp / last : 0.f;
}

furrow::Routine EndScreenScript::ExpBar() {
  // With nothing earned there is no fill to play, so the loot comes at once.
  if (expToAdd == 0) {
    ShowLoot();
    co_return;
  }
  float tau = 0.f;
  int i = 0;
  for (;;) {
    // A loop and not a single test, because one long frame can pass several checkpoints and each
    // of them must still raise the level shown.
    while (tau >= progressCheckpoints[i]) {
      if (i < loops - 1) {
        currentLevel = SaturatingAdd(currentLevel, 1);
        show(textLevel, std::to_string(currentLevel));
      }
      ++i;
      if (i >= loops) {
        setFill(expBar, SegmentEnd(loops - 1));
        ShowLoot();
        co_return;
      }
    }
    const float begin = i > 0 ? progressCheckpoints[i - 1] : 0.f;
    // p is the part of segment i already done. The last segment can have no length, when the gain
    // ends exactly on a level; 1 then puts the bar at its end instead of dividing by zero.
    const float p = timeForEachExpFill[i] > 0.f ? (tau - begin) / timeForEachExpFill[i] : 1.f;
    setFill(expBar, SegmentStart(i) + (SegmentEnd(i) - SegmentStart(i)) * p);
    co_await furrow::wait::nextFrame();
    tau = std::min(tau + engine().time().unscaledDeltaTime(), totalTimeForFill);
  }
}

// ---- Loot ----

void EndScreenScript::ShowLoot() {
  // Only fires the trigger; the slots are made once ShowLoots is called.
  if (furrow::Animator* a = anim.get()) a->setTrigger("loot");
}

void EndScreenScript::ShowLoots() {
  // A repeated call must not lay out, and grant, a second set of loot.
  if (!lootSlots.empty() || lootDone) return;
  startRoutine(LootRoutine());
}

furrow::Routine EndScreenScript::LootRoutine() {
  furrow::Engine& e = engine();
  furrow::Entity* slot = Loot.get();
  furrow::Entity* container = slot ? slot->transform().parent() : nullptr;
  if (!slot || !container) {
    e.log().error("EndScreenScript: no loot slot template to lay out");
    // Set on this path too, so that whoever waits for LootDone is not held up by a missing
    // template.
    lootDone = true;
    co_return;
  }
  furrow::Entity* line = container->transform().find("Line");
  auto* lineRect = line ? line->getComponent<furrow::ui::RectTransform>() : nullptr;
  auto* slotRect = slot->getComponent<furrow::ui::RectTransform>();
  const float w = lineRect ? lineRect->size().x : 1000.f;
  // Rows sit one slot and its label apart, so both rows fit above the way back on any portrait screen.
  const float h = slotRect ? 1.6f * slotRect->size().y : 350.f;
  const furrow::Vec2 origin = slotRect ? slotRect->anchoredPosition : furrow::Vec2(0.f);

  int slots = 1;
  const int stage = ls ? ls->stage : 0;
  const int maxStage = ls && ls->maxStage > 0 ? ls->maxStage : 1;
  for (int b = 30 * (stage / maxStage); b > 0; b -= 5)
    if (b > e.random().range(0, 100)) ++slots;

  PlayerScript* p = player.get();
  ItemDatabase* db = ItemDatabase::Instance;
  const ItemList normals = db ? ItemDatabase::GetItems(db->items, 0) : ItemList();
  for (int k = 0; k < slots; ++k) {
    furrow::Entity* copy = e.instantiate(*slot, container);
    if (!copy) break;
    copy->setActive(true);
    lootSlots.push_back(copy->ref());
    // Four to a row, two rows, laid out across the loot line from its left end.
    if (auto* rect = copy->getComponent<furrow::ui::RectTransform>()) {
      // With w = 1000 the four columns get x = -375, -125, 125 and 375. Slots 4 to 7 repeat them
      // one row lower.
      const int column = k % 4;
      const float x = -w * 0.5f + w * 0.125f + w * 0.25f * static_cast<float>(column);
      const float y = k < 4 ? origin.y : origin.y - h;
      rect->setAnchoredPosition({x, y});
    }
    furrow::ui::Text* label = copy->getComponentInChildren<furrow::ui::Text>(true);
    // The first slot only displays the run's coins, which BankCoins has already banked; the later
    // ones grant items.
    if (k == 0) {
      if (label) label->setText(std::to_string(p ? p->vitals().harvestPoints : 0));
    } else if (!normals.empty()) {
      // normals can only be filled when db was found, so db needs no test here. Draws are
      // independent, so an item can come twice. It is saved before the wait below, so an item on
      // show is already owned.
      const auto& item = normals[static_cast<std::size_t>(e.random().range(0, static_cast<int>(normals.size())))];
      db->itemsOwned.push_back(item);
      db->SaveItemsOwned();
      if (label) label->setText("");
      if (furrow::Entity* pic = copy->transform().find("LootImage"))
        if (auto* img = pic->getComponent<furrow::ui::Image>()) {
          img->sprite = "Sprites/Items/" + item->name;
          img->color = furrow::Color(1.f);
        }
    } else {
      e.log().warning("EndScreenScript: no item database, a loot slot stays empty");
    }
    co_await furrow::wait::realSeconds(0.2f);
  }
  lootDone = true;
}

// Values given for harvestPointsReviveCost and expToAdd do not last: onStart and ShowExpAddition
// compute them anew.
void EndScreenScript::visitFields(furrow::FieldVisitor& v) {
  v.field("crystalReviveCost", crystalReviveCost);
  v.field("harvestPointsReviveCost", harvestPointsReviveCost);
  v.field("expToAdd", expToAdd);
  v.field("textStage", textStage);
  v.field("textChapter", textChapter);
  v.field("textLevel", textLevel);
  v.field("anim", anim);
  v.field("expBackground", expBackground);
  v.field("expBar", expBar);
  v.field("reviveTimerFill", reviveTimerFill);
  v.field("reviveTimer", reviveTimer);
  v.field("reviveOptions", reviveOptions);
  v.field("warningText", warningText);
  v.field("harvestPointsAmount", harvestPointsAmount);
  v.field("crystalsAmount", crystalsAmount);
  v.field("Loot", Loot);
  v.state("expBarSize", expBarSize);
  v.state("endExp", endExp);
  v.state("loops", loops);
  v.state("originalLevel", originalLevel);
  v.state("currentLevel", currentLevel);
  v.state("harvestPointsCost", harvestPointsCost);
  v.state("timeForEachExpFill", timeForEachExpFill);
  v.state("progressCheckpoints", progressCheckpoints);
  v.state("revivePanel", revivePanel);
}
