// Enemy health: scaling by chapter and stage, damage intake by projectiles, explosions and cheese with
// their spreads and numbers, the bar, the death sequence with its coins, and stuns.

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "enemies/enemy_world.h"
#include "platform/ui/text.h"
#include "battle/value_text_script.h"

namespace enemy_test {
namespace {

using ::testing::Each;
using ::testing::Ge;
using ::testing::Le;

// Returns -1000 when the entity carries no text, a value that no hit in these tests takes from
// health, so a missing label fails the comparison rather than matching by chance. Text that does
// not start with a number makes std::stoi throw.
int shownValue(Entity* number) {
  auto* label = number->getComponentInChildren<furrow::ui::Text>(true);
  return label ? std::stoi(label->text) : -1000;
}

struct Scaling {
  float baseHealth;
  int chapter, stage;
  float health;
};

class HealthScaling : public ::testing::TestWithParam<Scaling> {};

TEST_P(HealthScaling, HealthGrowsWithChapterAndStage) {
  const Scaling s = GetParam();
  EXPECT_EQ(EnemyHealthScript::ScaleHealth(s.baseHealth, s.chapter, s.stage), s.health);
  // The same through an enemy starting in such a room.
  EnemyWorld w;
  w.ls->chapter = s.chapter;
  w.ls->stage = s.stage;
  char health[64];
  std::snprintf(health, sizeof health, R"(, "baseHealth": %g)", double(s.baseHealth));
  auto* ehs = w.spawn(enemyJson(health, ""), Vec3(0))->getComponent<EnemyHealthScript>();
  EXPECT_EQ(ehs->MaxHealth(), s.health);
  EXPECT_EQ(ehs->health, s.health);
}

// The six rows fit base x chapter x (1 + stage / 10) x 20, rounded to a whole number with ties to
// even. The last row also pins the precision: 0.175f is slightly below 0.175, and times 20 it
// becomes exactly 3.5 in float but about 3.49999994 in double, which would round to 3.
INSTANTIATE_TEST_SUITE_P(
    Table, HealthScaling,
    ::testing::Values(Scaling{1, 1, 1, 22},    // 1 x 1.1 x 20
                      Scaling{1, 5, 30, 400},  // 1 x 5 x 4 x 20
                      Scaling{1, 2, 15, 100},  // 1 x 2 x 2.5 x 20
                      Scaling{3, 2, 0, 120},   // a tutorial room: base x chapter x 20
                      Scaling{0.125f, 1, 0, 2},    // 2.5: a tie goes to the even 2
                      Scaling{0.175f, 1, 0, 4}));  // 3.5 in single precision: up to the even 4

class Intake : public ::testing::Test {
 protected:
  // In this world a base of 5 gives 100 health, so the default of 1000 gives 20000. The longest
  // series here, 120 hits of at most 60, takes 7200, so the target does not die halfway.
  Entity* target(float baseHealth = 1000.f) {
    enemy = w.spawn(enemyJson(", \"baseHealth\": " + std::to_string(baseHealth), ""), Vec3(0, 0, 4));
    ehs = enemy->getComponent<EnemyHealthScript>();
    return enemy;
  }
  /// The damage of each of `n` hits, as taken from health, each checked against its number.
  std::vector<int> hits(int n, int damage) {
    std::vector<int> taken;
    for (int i = 0; i < n; ++i) {
      const float before = ehs->health;
      // Numbers from earlier hits can still be about, so the ones present before the shot are
      // remembered and what is new afterwards belongs to this hit.
      std::set<Entity*> earlier;
      for (Entity* e : w.numbers())
        earlier.insert(e);
      w.land(w.shoot(enemy, damage));
      const int d = int(before - ehs->health);
      taken.push_back(d);
      std::vector<Entity*> fresh;
      for (Entity* e : w.numbers())
        if (!earlier.count(e)) fresh.push_back(e);
      if (fresh.size() != 1) {
        ADD_FAILURE() << "hit " << i << " showed " << fresh.size() << " numbers";
        continue;
      }
      EXPECT_EQ(shownValue(fresh.front()), d) << "the number shows the damage taken";
    }
    return taken;
  }

  EnemyWorld w;
  Entity* enemy = nullptr;
  EnemyHealthScript* ehs = nullptr;
};

TEST_F(Intake, AProjectileTakesItsDamagePlusOrMinusTenAndShowsThatValue) {
  target();
  // The 21 whole values from 40 to 60 get about six draws each in 120 hits if they are equally
  // likely, enough to expect both ends.
  const std::vector<int> taken = hits(120, 50);
  EXPECT_THAT(taken, Each(Ge(40)));
  EXPECT_THAT(taken, Each(Le(60)));
  EXPECT_EQ(*std::min_element(taken.begin(), taken.end()), 40) << "both ends come out";
  EXPECT_EQ(*std::max_element(taken.begin(), taken.end()), 60);
}

TEST_F(Intake, AProjectileOfDamageZeroStillDrawsTheSpreadWhateverItsSign) {
  target();
  const float start = ehs->health;
  const std::vector<int> taken = hits(60, 0);
  EXPECT_THAT(taken, Each(Ge(-10)));
  EXPECT_THAT(taken, Each(Le(10)));
  EXPECT_TRUE(std::any_of(taken.begin(), taken.end(), [](int d) { return d < 0; })) << "negative hits heal";
  int sum = 0;
  for (int d : taken)
    sum += d;
  // Each value in taken is a drop in health cut to an int, so a fraction lost in that cast, or a
  // change of health between two hits, would make the sum miss here.
  EXPECT_EQ(ehs->health, start - float(sum));
}

TEST_F(Intake, ACriticalThrowShowsItsNumberLargerAndGoldenWithTheSameSpread) {
  target();
  for (const bool critical : {false, true}) {
    SCOPED_TRACE(critical ? "critical" : "normal");
    std::set<int> taken;
    for (int i = 0; i < 40; ++i) {
      const float before = ehs->health;
      std::set<Entity*> earlier;
      for (Entity* e : w.numbers())
        earlier.insert(e);
      Entity* shot = w.shoot(enemy, 50);
      shot->getComponent<BulletScript>()->critical = critical;
      w.land(shot);
      const int d = int(before - ehs->health);
      taken.insert(d);
      for (Entity* e : w.numbers()) {
        if (earlier.count(e)) continue;
        auto* label = e->getComponentInChildren<furrow::ui::Text>(true);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(std::stoi(label->text), d);
        EXPECT_GT(label->outlineWidth, 0.f) << "every number has its dark border";
        EXPECT_LT(label->outlineColor.r + label->outlineColor.g + label->outlineColor.b, 0.6f);
        if (critical) {
          EXPECT_FLOAT_EQ(label->fontSize, 72.f * ValueTextScript::kCriticalScale);
          EXPECT_EQ(label->color, ValueTextScript::kCriticalColor);
        } else {
          EXPECT_FLOAT_EQ(label->fontSize, 72.f);
          EXPECT_EQ(label->color, furrow::Color(1.f));
        }
      }
    }
    // The look changes, the damage does not: the projectile's 50 with the usual spread.
    EXPECT_GE(*taken.begin(), 40);
    EXPECT_LE(*taken.rbegin(), 60);
  }
}

TEST_F(Intake, AnExplosionTakesItsDamageFromMinusThreeToPlusTwo) {
  target();
  std::set<int> seen;
  for (int i = 0; i < 80; ++i) {
    Entity* blast = w.touch(enemy, "Explosion", layers::kZone);
    blast->addComponent<ExplosionBullet>()->damage = 10;
    const float before = ehs->health;
    w.land(blast);
    seen.insert(int(before - ehs->health));
  }
  // Equality asks for two things at once: no value outside 10 - 3 to 10 + 2, and each of the six
  // values inside at least once in 80 blasts.
  EXPECT_EQ(seen, (std::set<int>{7, 8, 9, 10, 11, 12}));
}

TEST_F(Intake, AHitMovesTheBarAndTheChipStartsWhereTheHealthEnds) {
  target(5.f);  // 100 health
  Entity* bar = ehs->HealthBarEntity();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->transform().parent(), w.back);
  Entity* fill = bar->transform().find("Health");
  Entity* chip = bar->transform().find("HealthTaken");
  EXPECT_FALSE(chip->activeSelf()) << "hidden until a hit";
  w.land(w.shoot(enemy, 40));
  // Despite its name this is the health lost, not what remains: a shot of 40 takes 30 to 50, so
  // the fill ends up scaled to between 0.5 and 0.7.
  const float left = 100.f - ehs->health;
  EXPECT_NEAR(fill->transform().localScale().x, ehs->health / 100.f, 1e-5f);
  EXPECT_TRUE(chip->activeSelf());
  auto* fillRect = fill->getComponent<furrow::ui::RectTransform>();
  auto* chipRect = chip->getComponent<furrow::ui::RectTransform>();
  const float W = w.back->getComponent<furrow::ui::Canvas>()->canvasSize().x;
  // The fill starts at -0.069 W and its scaled width follows. With 60 of 100 health remaining, the
  // chip begins six tenths of the fill's full width further on, right where the fill ends.
  EXPECT_NEAR(chipRect->anchoredPosition.x, -0.069f * W + fillRect->size().x * ehs->health / 100.f, 1e-3f);
  // The chip drains at half the bar per second: gone within the damage's share of two seconds.
  const float chipScale = chip->transform().localScale().x;
  EXPECT_GT(chipScale, 0.f);
  // An upper bound rather than equality, as the chip may already have drained a little while the
  // shot was landing.
  EXPECT_LE(chipScale, left / 100.f);
  w.seconds(left / 100.f * 2.f + 0.1f);
  EXPECT_FALSE(chip->activeSelf());
  EXPECT_EQ(ehs->healthTakenAmount, 0.f);
}

TEST_F(Intake, ABossHangsItsBarFromTheTopAndHidesTheExperienceBar) {
  enemy = w.spawn(enemyJson(R"(, "boss": true, "healthPrefab": "Enemies/BossHealthBar")", ""), Vec3(0, 0, 4));
  ehs = enemy->getComponent<EnemyHealthScript>();
  auto* rect = ehs->HealthBarEntity()->getComponent<furrow::ui::RectTransform>();
  const furrow::Vec2 canvas = w.back->getComponent<furrow::ui::Canvas>()->canvasSize();
  EXPECT_EQ(rect->anchorMin, furrow::Vec2(0.5f, 1.f));
  EXPECT_EQ(rect->pivot, furrow::Vec2(0.5f, 1.f));
  EXPECT_NEAR(rect->anchoredPosition.y, -0.101f * canvas.y, 1e-3f);
  EXPECT_NEAR(rect->size().x, 0.583f * canvas.x, 1e-2f);
  EXPECT_FALSE(w.expBar->activeSelf());
  w.seconds(0.5f);
  EXPECT_NEAR(rect->anchoredPosition.y, -0.101f * canvas.y, 1e-3f) << "a boss's bar does not follow it";
}

// --- death ---

class Death : public ::testing::Test {
 protected:
  void spawn(int coins, const std::string& extra = "") {
    // Base 1 gives 20 health here, so a shot of 100, at least 90 after the spread, kills at once.
    enemy = w.spawn(enemyJson(", \"baseHealth\": 1, \"coinsToSpawn\": " + std::to_string(coins) + extra, ""),
                    Vec3(0, 0, 4));
    ehs = enemy->getComponent<EnemyHealthScript>();
    // The raw pointers must not be used once the enemy is removed; the ref turns false then, which
    // is how the tests detect the removal.
    ref = enemy->ref();
  }
  int activeCoins() const {
    int n = 0;
    // The tag alone is not enough, as a dead enemy is untagged too; name and layer single out the
    // coins.
    for (Entity* e : w.engine.findAllWithTag("Untagged"))
      if (e->name() == "Coin" && e->layer() == layers::kPickup) ++n;
    return n;
  }
  /// Runs frames until the death clip's event has been handled; the frames it took.
  int untilCounted() {
    // An enemy without coins is removed in the frame its kill is counted.
    const furrow::Ref<EnemyHealthScript> health(ehs);
    int n = 0;
    // The ref is tested first, so IsCounted is not called on an enemy that is gone. The limit of
    // 200 frames, about 4.4 s, ends the wait if the kill is never counted.
    while (health && !health->IsCounted() && n < 200) {
      w.frames(1);
      ++n;
    }
    return n;
  }

  EnemyWorld w;
  Entity* enemy = nullptr;
  EnemyHealthScript* ehs = nullptr;
  furrow::EntityRef ref;
};

TEST_F(Death, ALethalHitUntagsTheEnemyAndRemovesItsBarInTheSameFrame) {
  spawn(4);
  Entity* marker = w.engine.createEntity("TargetMarker");
  w.ps->movement().selectedTarget = enemy->ref();
  w.ps->movement().targetEffectRef = marker->ref();
  Entity* bar = ehs->HealthBarEntity();
  Entity* fill = bar->transform().find("Health");
  const furrow::EntityRef barRef = bar->ref(), markerRef = marker->ref();

  // A bar update after the health has run out leaves the bar as it was.
  const float full = ehs->health;
  // Health is lowered to zero by hand and restored before any frame runs, so this looks at
  // SetHealth alone and the real shot below is what kills.
  ehs->health = 0.f;
  ehs->SetHealth(int(full));
  EXPECT_EQ(fill->transform().localScale().x, 1.f) << "a lethal hit leaves the bar as it was";
  ehs->health = full;

  Entity* shot = w.shoot(enemy, 100);
  // A single frame instead of land, because the checks are about what has changed by the end of
  // the very frame of the hit.
  w.frames(1);
  EXPECT_LE(ehs->health, 0.f);
  EXPECT_TRUE(ehs->IsDead());
  EXPECT_EQ(enemy->tag(), "Untagged");
  EXPECT_FALSE(barRef) << "the bar goes in the late step of the same frame";
  EXPECT_EQ(ehs->HealthBarEntity(), nullptr);
  EXPECT_FALSE(ehs->HitCollider()->enabled());
  std::vector<furrow::Collider*> colliders;
  enemy->getComponents(colliders);
  for (furrow::Collider* c : colliders)
    EXPECT_FALSE(c->enabled()) << "a corpse touches nothing";
  EXPECT_FALSE(w.ps->movement().selectedTarget);
  EXPECT_FALSE(markerRef);
  EXPECT_EQ(w.numbers().size(), 1u) << "the lethal hit still shows its number";
  EXPECT_FALSE(ehs->IsCounted()) << "counted only at the end of the death clip";

  // Nothing more reaches it once its collider is off.
  w.engine.destroy(shot);
  const float health = ehs->health;
  w.land(w.shoot(enemy, 30));
  EXPECT_EQ(ehs->health, health);
}

TEST_F(Death, TheDeathClipCountsTheKillOnceAndDropsACoinEveryEighthOfASecond) {
  spawn(4);
  // Starting from 7 tells one added kill from a counter simply set to 1.
  PlayerAttributes::pa->enemiesKilled = 7;
  w.land(w.shoot(enemy, 100));
  const int clipFrames = untilCounted();
  EXPECT_NEAR(clipFrames / 45.f, 0.7f, 0.05f) << "the clip's own length";
  EXPECT_EQ(PlayerAttributes::pa->enemiesKilled, 8);
  EXPECT_EQ(BattlePassKillCounter::monstersKilled, 1);

  std::vector<int> dropFrames;
  // The count starts from the coins already there, so a coin dropped in the counting frame itself
  // would be missed and leave three entries: the first coin has to come in a later frame.
  int frame = 0, coins = activeCoins();
  while (ref && frame < 100) {
    w.frames(1);
    ++frame;
    if (activeCoins() > coins) {
      dropFrames.push_back(frame);
      coins = activeCoins();
    }
  }
  ASSERT_EQ(dropFrames.size(), 4u);
  for (std::size_t i = 1; i < dropFrames.size(); ++i) {
    const float gap = float(dropFrames[i] - dropFrames[i - 1]) / 45.f;
    // 0.125 s is 5.625 frames, so a gap of 5 or 6 frames passes.
    EXPECT_NEAR(gap, 0.125f, 1.f / 45.f) << "coin " << i;
  }
  // The whole span has the same one-frame margin, so rounding may not add up: 16 or 17 frames pass
  // for 0.375 s, while three gaps of 5 (15 frames) or of 6 (18 frames) fail, though each gap
  // passes alone.
  EXPECT_NEAR((dropFrames.back() - dropFrames.front()) / 45.f, 0.375f, 1.f / 45.f);
  EXPECT_FALSE(ref) << "removed after the last coin";
  EXPECT_LE(frame - dropFrames.back(), 2);
  EXPECT_EQ(PlayerAttributes::pa->enemiesKilled, 8);
  EXPECT_EQ(BattlePassKillCounter::monstersKilled, 1);
}

TEST_F(Death, WithoutCoinsTheEnemyGoesInTheFrameOfItsDeathEvent) {
  spawn(0);
  w.land(w.shoot(enemy, 100));
  untilCounted();
  EXPECT_FALSE(ref) << "removed at the end of the frame whose clip event counted it";
  EXPECT_EQ(activeCoins(), 0);
}

TEST_F(Death, ALuckyFarmhandGetsOneOrTwoCoinsFromAnEnemyWithoutCoins) {
  w.ps->abilities().lucky = true;
  std::set<int> seen;
  for (int i = 0; i < 8; ++i) {
    spawn(0);
    const int before = activeCoins();
    w.land(w.shoot(enemy, 100));
    untilCounted();
    // The enemy is removed after its last coin, so waiting for the ref to clear means its coins
    // are out before they are counted; 60 frames bound the wait.
    for (int f = 0; f < 60 && ref; ++f)
      w.frames(1);
    EXPECT_FALSE(ref);
    seen.insert(activeCoins() - before);
    for (Entity* coin : w.engine.findAllWithTag("Untagged"))
      if (coin->name() == "Coin" && coin->layer() == layers::kPickup) coin->setActive(false);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

// --- stuns ---

class Stuns : public ::testing::Test {
 protected:
  void spawn() {
    enemy = w.spawn(enemyJson(R"(, "baseHealth": 100)", R"(, "speed": 3, "canLunge": true)"), Vec3(0, 0, 4));
    ehs = enemy->getComponent<EnemyHealthScript>();
    agent = enemy->getComponent<furrow::NavAgent>();
    chase = enemy->getComponent<EnemyChase>();
  }
  /// Speed and lunge permission sampled every `step` seconds for `total` seconds.
  std::vector<std::pair<float, bool>> trace(float total, float step = 0.25f) {
    std::vector<std::pair<float, bool>> out;
    // Sampling comes after each step, so trace(4.5, 0.5) gives nine samples, the last at 4.5 s.
    // The small margin stops a sum of steps that rounds to just below the total from adding one
    // more.
    for (float t = 0.f; t < total - 1e-3f; t += step) {
      w.seconds(step);
      out.emplace_back(agent->speed, chase->canLunge);
    }
    return out;
  }

  EnemyWorld w;
  Entity* enemy = nullptr;
  EnemyHealthScript* ehs = nullptr;
  furrow::NavAgent* agent = nullptr;
  EnemyChase* chase = nullptr;
};

TEST_F(Stuns, CheeseHoldsAChaserForTwoSecondsThenBlocksItsLungeForTwoMoreWithoutANumber) {
  spawn();
  const float health = ehs->health;
  Entity* cheese = w.touch(enemy, "Cheese", layers::kShield);
  w.frames(1);
  // Gone after one frame, so the cheese stuns once and the times below count from that touch: at
  // about 1.92 s still held, at 2.12 s moving with the lunge blocked, at 3.92 s still blocked, at
  // 4.12 s free.
  w.engine.destroy(cheese);
  EXPECT_EQ(agent->speed, 0.f);
  EXPECT_TRUE(chase->canLunge);
  w.seconds(1.9f);
  EXPECT_EQ(agent->speed, 0.f);
  w.seconds(0.2f);
  EXPECT_EQ(agent->speed, 3.f);
  EXPECT_FALSE(chase->canLunge);
  w.seconds(1.8f);
  EXPECT_FALSE(chase->canLunge);
  w.seconds(0.2f);
  EXPECT_TRUE(chase->canLunge);
  EXPECT_EQ(ehs->health, health);
  EXPECT_TRUE(w.numbers().empty());
}

TEST_F(Stuns, AStunningProjectileHoldsForThreeQuartersOfASecondAfterItsDamage) {
  spawn();
  const float health = ehs->health;
  w.land(w.shoot(enemy, 20, true));
  EXPECT_LT(ehs->health, health);
  EXPECT_EQ(agent->speed, 0.f);
  // 0.8 s is just past the 0.75 s hold; 0.75 s more makes 1.55 s, just past the equally long lunge
  // block that ends at 1.5 s.
  w.seconds(0.8f);
  EXPECT_EQ(agent->speed, 3.f);
  EXPECT_FALSE(chase->canLunge);
  w.seconds(0.75f);
  EXPECT_TRUE(chase->canLunge);
}

TEST_F(Stuns, OverlappingStunsHoldUntilTheLastEndsAndRestoreTheNormalValues) {
  spawn();
  ehs->RunStun(2.f);  // speed held 0..2, lunge 2..4
  w.seconds(1.f);
  // At 2 s the first stun's hold ends while the second still runs, so the speed has to stay 0
  // until 3 s; restoring it early would show up in the sample at 2.25 s. The second stun also
  // begins while the speed is 0: if it took that for the normal speed, it would put back 0 at 3 s
  // instead of 3.
  ehs->RunStun(2.f);  // speed held 1..3, lunge 3..5
  // This offset keeps the samples a quarter second away from the changes at 2, 3, 4 and 5 s, so a
  // timer that ends a frame early or late cannot flip one.
  w.seconds(0.25f);
  const auto t = trace(4.5f, 0.5f);  // samples at 1.75, 2.25 ... 5.75 s
  const std::vector<std::pair<float, bool>> expected = {
      {0.f, true},                                             // 1.75: both hold the speed
      {0.f, false}, {0.f, false},                              // the first blocks the lunge
      {3.f, false}, {3.f, false}, {3.f, false}, {3.f, false},  // 3.25 .. 4.75: lunge blocked
      {3.f, true}, {3.f, true}};                               // the enemy's own values again
  ASSERT_EQ(t.size(), expected.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    EXPECT_EQ(t[i].first, expected[i].first) << "speed at " << 1.75f + 0.5f * float(i) << " s";
    EXPECT_EQ(t[i].second, expected[i].second) << "lunge at " << 1.75f + 0.5f * float(i) << " s";
  }
}

}  // namespace
}  // namespace enemy_test
