// The farmhand's health, damage numbers, the run's experience and levels, and its coins.
#include "player/player_vitals.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/bar_fill.h"
#include "battle/run_kills.h"
#include "battle/battle_run.h"
#include "battle/value_text_script.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/entity.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/ability_selection.h"
#include "player/player_abilities.h"
#include "player/player_movement.h"
#include "player/player_script.h"
#include "shell/audio_manager.h"
#include "shell/player_attributes.h"

namespace {

// What dealt a blow, by name: the outermost enemy that holds the source (a part of an enemy is that
// enemy), else the source's own name.
std::string HurtSourceName(const furrow::Entity* source) {
  if (!source) return "unknown";
  const furrow::Entity* named = source;
  // The walk starts at the source itself and goes on to the root instead of stopping at the first
  // match, so a tagged arm under a tagged body gives the body's name.
  for (const furrow::Entity* e = source; e; e = e->transform().parent())
    if (e->compareTag("Enemy")) named = e;
  return named->name();
}

// In health points: the chip left by a single blow of 30 is gone after a second and a half.
constexpr float kChipDrainPerSecond = 20.f;
constexpr float kBarLift = 100.f;
// The farmhand's origin is at its feet; the bar hangs over the middle of its body.
constexpr float kBodyCentre = 0.85f;
const furrow::Color kHealthGreen{0.30f, 0.82f, 0.30f, 1.f};

void playSfx(std::string_view sound) {
  if (AudioManager::instance) AudioManager::instance->Play(sound, "SFX");
}

/// The screen point of `world` through the main camera; false when there is no camera.
bool screenPoint(const furrow::Engine& engine, const furrow::Vec3& world, furrow::Vec2& out) {
  const furrow::Camera* cam = furrow::Camera::main(engine);
  if (!cam) return false;
  out = furrow::Vec2(cam->worldToScreenPoint(world));
  return true;
}

/// The component of type T on the UI entity at `path`, or nullptr.
template <class T>
T* findUi(const furrow::Engine& engine, std::string_view path) {
  furrow::Entity* e = engine.find(path);
  return e ? e->getComponent<T>() : nullptr;
}

// Ties go to the even neighbour under the default rounding mode: 37.5 gives 38, but 12.5 gives 12.
int roundEven(float x) {
  return int(std::nearbyint(x));
}

}  // namespace

PlayerScript& PlayerVitals::farmhand() const {
  PlayerScript* f = entity().getComponent<PlayerScript>();
  FURROW_ASSERT(f, "PlayerVitals: a part of the farmhand on an entity without PlayerScript");
  return *f;
}

void PlayerVitals::onStart() {
  furrow::Engine& eng = engine();
  const PlayerAttributes* pa = PlayerAttributes::pa;
  // Set before the sum below, which takes it as the cost of the first level.
  expRequired = 100;
  if (pa) {
    healthMax = healthPoints = pa->health;
    coinUp = pa->coinUp;
  }
  harvestPointsText = findUi<furrow::ui::Text>(eng, "Canvas/HarvestPoints/HarvestPointValue");
  if (harvestPointsText) harvestPointsText->setText("0");
  levelText = findUi<furrow::ui::Text>(eng, "Canvas/ExpBar/LevelText");

  // Without attributes healthMax keeps the value the component came with, and the base follows it.
  if (pa)
    healthMax = healthBase = pa->health;
  else
    healthBase = healthMax;
  // A plain farmhand (no prepared loadout): the maximum and base health go with it, or the health bar
  // would divide by zero.
  if (farmhand().movement().PlainLoadout()) healthPoints = healthMax = healthBase = 150;

  if (pa) {
    // Added rather than assigned, so a value already on the component still counts.
    damageTakenDownMultiplier += pa->damageTakenDownMultiplier;
    healModifier += pa->healthGainUpMultiplier;
  }

  // Experience per coin: twenty coins a stage over the stages before the boss reach the last level.
  float sum = 0.f;
  // The 50 must match the step in LevelUp. With maxLevel 9 the costs run 100, 150 and so on to
  // 450, 2200 in all; over 30 stages that makes 2200 / 29 / 20, about 3.79 experience a coin.
  for (int i = 1; i <= maxLevel - 1; ++i)
    sum += float(expRequired + 50 * (i - 1));
  const int maxStage = BattleRun::current ? BattleRun::current->MaxStage() : 30;
  expPerCoin = maxStage > 1 ? sum / float(maxStage - 1) / 20.f : sum / 20.f;

  expBar = findUi<furrow::ui::RectTransform>(eng, "Canvas/ExpBar/Exp");
  // Comes after the health values, which set the bar's width, and before the text lookup, which
  // needs healthGameObject.
  BuildHealthBar();

  if (furrow::ui::RectTransform* bar = healthGameObject.get()) {
    healthText = bar->entity().getComponentInChildren<furrow::ui::Text>(true);
    if (furrow::ui::Text* t = healthText.get()) {
      t->entity().setActive(true);
      t->setEnabled(true);
      t->setText(std::to_string(healthBase));
    }
  }

  RunKills::Reset();
}

void PlayerVitals::BuildHealthBar() {
  // The other methods test each bar handle before using it, so health works without a bar.
  if (!healthPrefab) return;
  furrow::Engine& eng = engine();
  furrow::Entity* backCanvas = eng.find("BackCanvas");

  // The bar is laid out in canvas units, a fraction of the canvas (which is the screen in those units).
  furrow::Vec2 canvas(1440.f, 2960.f);
  if (backCanvas)
    if (const auto* c = backCanvas->getComponent<furrow::ui::Canvas>()) canvas = c->canvasSize();
  const float W = canvas.x, H = canvas.y;
  // The share of the maximum gained since the start. It is 0 when onStart calls, which has just
  // made healthMax and healthBase equal; on the fallback canvas the bar is then 0.069 * 1440 =
  // 99.36 wide and 0.013 * 2960 = 38.48 tall.
  const float f = healthMax > 0 ? float(healthMax - healthBase) / float(healthMax) : 0.f;
  const float w = 0.069f * W + f * 0.017f * W;
  const furrow::Vec2 size(w, 0.013f * H);

  furrow::Entity* bar = eng.instantiate(healthPrefab, backCanvas);
  if (!bar) return;
  healthGameObject = bar->getComponent<furrow::ui::RectTransform>();
  if (auto* r = healthGameObject.get()) r->setSizeDelta(size);

  if (furrow::Entity* e = bar->transform().find("HealthBorder")) {
    healthBorder = e->getComponent<furrow::ui::RectTransform>();
    if (auto* r = healthBorder.get()) r->setSizeDelta(size);
  }
  if (furrow::Entity* e = bar->transform().find("HealthTaken")) {
    healthTaken = e->getComponent<furrow::ui::RectTransform>();
    if (auto* r = healthTaken.get()) r->setSizeDelta(size);
    e->setActive(false);
  }
  if (furrow::Entity* e = bar->transform().find("Health")) {
    healthBar = e->getComponent<furrow::ui::RectTransform>();
    if (auto* r = healthBar.get()) {
      r->setSizeDelta(size);
      // With f at 0 this is half the bar's width to the left, -49.68 on the fallback canvas.
      r->setAnchoredPosition(furrow::Vec2((-0.069f * W + f * 0.017f * W) * 0.5f, 0.f));
    }
    if (auto* img = e->getComponent<furrow::ui::Image>()) img->color = kHealthGreen;
  }
}

void PlayerVitals::onLateUpdate() {
  furrow::ui::RectTransform* bar = healthGameObject.get();
  if (!bar) return;
  furrow::Vec2 p;
  if (!screenPoint(engine(), transform().position() + furrow::Vec3(0.f, kBodyCentre, 0.f), p)) return;
  bar->setScreenPosition(p);
  // The lift has to come second: setScreenPosition would overwrite one added before it.
  bar->setAnchoredPosition(bar->anchoredPosition + furrow::Vec2(0.f, kBarLift));
}

void PlayerVitals::TakeDamage(int damage, const furrow::Entity* source) {
  if (invulnerable) return;
  playSfx("PlayerHit");
  // UpdateVitals ends this unhurt time. It does not run at zero health, so after a fatal blow the
  // flag stays set and further blows on the dead farmhand are ignored.
  invulnerable = true;

  // damageTakenDownMultiplier is a percentage taken off: at 20, a blow of 25 costs 80 * 25 / 100 =
  // 20.
  const int d = int(std::nearbyint((100.f - damageTakenDownMultiplier) * float(damage) / 100.f));
  healthPoints -= d;
  lastHurtBy = HurtSourceName(source);
  // The blow is recorded in full, even the part beyond the health that was left. A name seen for
  // the first time starts at 0.
  damageTakenBy[lastHurtBy] += d;

  furrow::Engine& eng = engine();
  if (damageText) {
    // The upper bound of range is excluded, so the number appears from -100 to 100 across and from
    // 90 to 130 up.
    const float x = float(eng.random().range(-100, 101));
    const float y = 100.f + float(eng.random().range(-10, 31));
    ValueTextScript::Show(eng, damageText, entity().ref(), "-" + std::to_string(d), {x, y}, false, true);
  }

  // A fatal blow skips SetHealth: the bar is hidden instead of redrawn, and Revive refills it and
  // shows it again.
  if (healthPoints <= 0) {
    if (furrow::RigidBody* body = entity().getComponent<furrow::RigidBody>())
      body->setVelocity(furrow::Vec3(0.f));
    if (furrow::ui::RectTransform* bar = healthGameObject.get()) bar->entity().setActive(false);
    if (furrow::Animator* a = farmhand().movement().anim.get()) a->setTrigger("dead");
    return;
  }
  SetHealth(d);
  farmhand().abilities().RecomputeHealthAbilities();
}

// Does not change healthPoints, only draws it, so callers must update healthPoints first. The
// argument goes to the chip alone.
void PlayerVitals::SetHealth(int damage) {
  if (healthMax <= 0) return;
  furrow::ui::RectTransform* fill = healthBar.get();
  if (fill) battle::SetBarFill(*fill, float(healthPoints) / float(healthMax));

  // Adds to what has not drained yet: a blow of 10 while 5 is left makes a chip of 15.
  healthTakenAmount += float(damage);
  // For example, with the fill at x -50, 100 wide and 60 percent full, the chip is placed at -50 +
  // 100 * 0.6 = 10.
  if (furrow::ui::RectTransform* chip = healthTaken.get()) {
    chip->entity().setActive(true);
    battle::SetBarFill(*chip, healthTakenAmount / float(healthMax));
    // The chip begins where the remaining health ends, in the fill's own units.
    if (fill)
      chip->setAnchoredPosition(
          furrow::Vec2(fill->anchoredPosition.x + fill->size().x * battle::BarFill(*fill), 0.f));
  }
  if (furrow::ui::Text* t = healthText.get()) t->setText(std::to_string(healthPoints));
}

void PlayerVitals::HealPlayer(int healAmount) {
  // healAmount is taken as given; healModifier is not applied here. Healing 30 at 140 of 150 stops
  // at 150.
  healthPoints = std::min(healthMax, healthPoints + healAmount);
  SetHealth(healAmount);
  farmhand().abilities().RecomputeHealthAbilities();
}

void PlayerVitals::GrowHealth() {
  // Taken from the starting health, not the current maximum, so each growth has the same size:
  // from 150 it is 38, which makes the maximum 188 and then 226.
  const int a = roundEven(float(healthBase) * 0.25f);
  healthMax += a;
  healthPoints += a;
  // The bar grows with the maximum.
  const float u = float(healthMax) / 100.f + 100.f;
  // At a maximum of 188, u is 101.88, so the frame becomes about 106.97 wide around a fill of
  // 101.88.
  const furrow::Vec2 outer(1.05f * u, 40.f);
  if (auto* r = healthGameObject.get()) r->setSizeDelta(outer);
  if (auto* r = healthBorder.get()) r->setSizeDelta(outer);
  if (auto* r = healthTaken.get()) r->setSizeDelta(outer);
  if (auto* r = healthBar.get()) {
    r->setSizeDelta(furrow::Vec2(u, 40.f));
    r->setAnchoredPosition(furrow::Vec2(-u / 2.f, 0.f));
  }
  if (auto* t = healthText.get()) t->setText(std::to_string(healthPoints));
}

void PlayerVitals::Revive() {
  revived = true;
  // Health above zero also sets onUpdate going again, which stands still for the dead.
  healthPoints = healthMax;
  if (furrow::Animator* a = farmhand().movement().anim.get()) a->setBool("revived", true);
  // With 0 nothing is added to the chip; the call redraws the bar and the number from the health
  // just restored.
  SetHealth(0);
  invulnerable = true;
  invulnerableTimer = 2.f;
  if (furrow::ui::RectTransform* bar = healthGameObject.get()) bar->entity().setActive(true);
}

void PlayerVitals::onUpdate() {
  // Death holds the unhurt countdown, the chip's drain and the experience bar until health is
  // above zero again.
  if (healthPoints <= 0) return;
  UpdateVitals();
}

void PlayerVitals::UpdateVitals() {
  const float dt = engine().time().deltaTime();

  if (invulnerable) {
    invulnerableCD -= dt;
    if (invulnerableCD <= 0.f) {
      invulnerable = false;
      // Reloaded when the time runs out, not when a blow lands, so a new invulnerableTimer takes
      // effect from here.
      invulnerableCD = invulnerableTimer;
    }
  }

  if (healthTakenAmount > 0.f) {
    healthTakenAmount -= kChipDrainPerSecond * dt;
    furrow::ui::RectTransform* chip = healthTaken.get();
    if (healthTakenAmount <= 0.f) {
      // Cut off at zero, or the next blow's chip would start from a negative amount.
      healthTakenAmount = 0.f;
      if (chip) chip->entity().setActive(false);
    } else if (chip && healthMax > 0) {
      battle::SetBarFill(*chip, healthTakenAmount / float(healthMax));
    }
  }

  if (isGainingExp) UpdateExperienceBar();
}

void PlayerVitals::UpdateExperienceBar() {
  furrow::Engine& eng = engine();
  const float dt = eng.time().deltaTime();
  furrow::ui::RectTransform* bar = expBar.get();
  // The bar itself keeps the progress between frames, so other code must not set its fill.
  float fill = bar ? battle::BarFill(*bar) : 0.f;

  // The experience to move this frame. At 20 a second and a frame of 0.02 seconds it is 0.4, or
  // 0.004 of a bar that needs 100. The speed then climbs to its limit of 200 in about 0.18
  // seconds.
  const float s = dt * expSpeed;
  if (expToAdd > s) {
    expToAdd -= s;
    fill += s / float(expRequired);
    expSpeed = std::min(expSpeed + 1000.f * dt, expMaxSpeed);
  } else {
    // The rest is smaller than a full step, so exactly what is left goes in and no experience is
    // lost or invented.
    fill += expToAdd / float(expRequired);
    expToAdd = 0.f;
    expSpeed = expOriginalSpeed;
    isGainingExp = false;
  }

  // A full bar is a level, also when the last bit of experience filled it.
  if (fill >= 1.f) {
    level += 1;
    if (level < maxLevel) {
      fill -= 1.f;
      if (furrow::ui::Text* t = levelText.get()) t->setText("Lv " + std::to_string(level));
    } else {
      // At the last level the waiting experience is dropped and the bar stays empty; AddExperience
      // adds none from here on.
      expToAdd = 0.f;
      fill = 0.f;
      if (furrow::ui::Text* t = levelText.get()) t->setText("Lv Max");
    }
    // One routine serves the levels in turn. A level reached while it is busy is counted above,
    // and ContinueLevelUps picks it up later.
    if (!isLevellingUp) {
      isLevellingUp = true;
      startRoutine(LevelUp(0.5f));
    }
  }
  if (bar) battle::SetBarFill(*bar, fill);
}

void PlayerVitals::AddExperience() {
  playSfx("CoinPickUp");
  if (level < maxLevel) {
    isGainingExp = true;
    // expToAdd is what the bar has yet to show, while exp is what has not been spent on a level
    // yet.
    expToAdd += expPerCoin;
    exp += expPerCoin;
  }
  // The upper bound is excluded, so coinUp makes it 2 or 3 coins. They also come at the last
  // level.
  AddCoins(coinUp ? engine().random().range(2, 4) : 1);
}

void PlayerVitals::AddCoins(int amount) {
  harvestPoints += amount;
  if (furrow::ui::Text* t = harvestPointsText.get()) t->setText(std::to_string(harvestPoints));
}

void PlayerVitals::ContinueLevelUps() {
  // With 260 experience at the first level-up, LevelUp takes 100 and raises the cost to 150; the
  // 160 left pays for another, and the 10 after that does not reach 200.
  if (exp >= float(expRequired)) {
    isLevellingUp = true;
    startRoutine(LevelUp(0.5f));
  } else {
    isLevellingUp = false;
  }
}

furrow::Routine PlayerVitals::LevelUp(float delay) {
  if (healthPoints <= 0) {
    // Dead: the level waits. Clearing the flag lets the next level after a revive start the queue again.
    isLevellingUp = false;
    co_return;
  }
  // Clearing canLevelUp holds the level-up back; the routine looks again each frame until it is
  // set.
  while (!canLevelUp)
    co_await furrow::wait::nextFrame();
  co_await furrow::wait::seconds(delay);
  playSfx("LevelUp");

  PlayerAbilities& abilities = farmhand().abilities();
  // A level is owed one ability for each step above the first: level 3 is owed two, so with two
  // obtained there is nothing to offer.
  if (int(abilities.abilitiesObtained.size()) >= level - 1) {
    isLevellingUp = false;
    co_return;
  }

  if (!abilitySelection) {
    // Without a choice screen nothing would bring time back after the slow-down.
    engine().log().error("PlayerScript: no ability choice screen is set; the level-up offers nothing");
    isLevellingUp = false;
    co_return;
  }
  // Comes after the early exits above, which would otherwise leave time slowed.
  if (BattleRun* run = BattleRun::current) run->SlowTime();

  exp -= float(expRequired);
  expRequired += 50;

  // Three different abilities not obtained yet, in the pool's order.
  std::vector<std::string> remaining = abilities.RemainingPool();
  std::vector<std::string> picked;
  // Each pick is erased from the remaining names, so the three differ. The upper bound of range is
  // excluded, which keeps the index inside the list.
  for (int attempt = 0; attempt < 99 && picked.size() < 3 && !remaining.empty(); ++attempt) {
    const int i = engine().random().range(0, int(remaining.size()));
    picked.push_back(remaining[std::size_t(i)]);
    remaining.erase(remaining.begin() + i);
  }
  if (picked.size() < 3) {
    engine().log().error(
        "Failed the level up, please call someone for help as this is really some spooky shit");
    // No choice comes to bring time back: do it here, or the run would stay frozen.
    if (BattleRun* run = BattleRun::current) run->RestoreTime();
    isLevellingUp = false;
    co_return;
  }

  furrow::Entity* choice = engine().instantiate(abilitySelection, engine().find("Canvas"));
  // isLevellingUp stays set while the choice is open; ContinueLevelUps clears it or starts the
  // next level-up.
  if (AbilitySelection* sel = choice ? choice->getComponent<AbilitySelection>() : nullptr) {
    sel->ps = &farmhand();
    sel->isLevel = true;
    for (std::size_t k = 0; k < 3; ++k)
      sel->skill[k] = picked[k];
  }
}

// damageTakenBy and lastHurtBy are not passed on, so a visitor neither sees nor restores them.
void PlayerVitals::visitFields(furrow::FieldVisitor& v) {
  v.state("level", level);
  v.state("maxLevel", maxLevel);
  v.state("damageTakenDownMultiplier", damageTakenDownMultiplier);
  v.field("healthPoints", healthPoints);
  v.state("healthBase", healthBase);
  v.field("healthMax", healthMax);
  v.field("healModifier", healModifier);
  v.field("exp", exp);
  v.field("expRequired", expRequired);
  v.state("expOriginalSpeed", expOriginalSpeed);
  v.state("expSpeed", expSpeed);
  v.state("expMaxSpeed", expMaxSpeed);
  v.field("harvestPoints", harvestPoints);
  v.state("levelText", levelText);
  v.state("harvestPointsText", harvestPointsText);
  v.field("invulnerable", invulnerable);
  v.field("invulnerableTimer", invulnerableTimer);
  v.state("invulnerableCD", invulnerableCD);
  v.field("abilitySelection", abilitySelection);
  v.field("healthPrefab", healthPrefab);
  v.field("healthText", healthText);
  v.field("damageText", damageText);
  v.field("healthGameObject", healthGameObject);
  v.field("healthBar", healthBar);
  v.field("healthBorder", healthBorder);
  v.field("healthTaken", healthTaken);
  v.state("healthTakenAmount", healthTakenAmount);
  v.state("expBar", expBar);
  v.state("expToAdd", expToAdd);
  v.state("coinUp", coinUp);
  v.state("expPerCoin", expPerCoin);
  v.state("isLevellingUp", isLevellingUp);
  v.state("isGainingExp", isGainingExp);
  v.field("revived", revived);
  v.field("canLevelUp", canLevelUp);
}
