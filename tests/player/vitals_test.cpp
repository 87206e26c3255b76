// The farmhand's vitals: damage taken (rounding, invulnerability, numbers, death), heals, the health
// bar and its chip, the run's experience bar, level-ups served one after another, and coins counted.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/ability_selection.h"
#include "battle/value_text_script.h"
#include "player_world.h"

namespace {

using furrow::Vec3;

// Drives a real farmhand through hits, heals, coins and level-ups in a PlayerWorld, then reads the
// result from its vitals, the canvases and the animator. Each test builds the battle first, then a
// profile where the loadout matters, then the farmhand, which reads that profile when it starts.
// Damage and experience are ordered by direct calls, and simulated frames let windows, bars, clips
// and choice screens play out, at 45 frames to a second. The first group runs without a level
// sequencer; the second lets the real one create the farmhand, stop time and end the run.
class VitalsTest : public ::testing::Test {
 protected:
  VitalsTest() {
    w.buildBattle();
    w.templ("T/Choice", R"({"name": "Choice", "components": [{"type": "AbilitySelection"}]})");
  }

  /// A farmhand with a loadout of 100 power and 150 health.
  PlayerScript& farmhand(float damageTakenDown = 0.f, bool coinTalent = false) {
    // The order matters: loadout values are set before spawnPlayer, because the farmhand takes its
    // health from them on start. The choice screen is swapped afterwards, on the started vitals,
    // for the bare T/Choice that the constructor registered. That screen has no buttons, so a test
    // has to grant the ability and destroy the screen itself.
    PlayerAttributes& pa = w.profile();
    pa.power = 100;
    pa.health = 150;
    pa.damageTakenDownMultiplier = damageTakenDown;
    pa.coinUp = coinTalent;
    PlayerScript& ps = w.spawnPlayer();
    ps.vitals().abilitySelection = {"T/Choice", w.engine.templates().get("T/Choice")};
    return ps;
  }

  // Entities already marked for destruction may still hang under their parent, so they are left
  // out; otherwise a screen a test has just destroyed would count as a second one. The parent must
  // exist, as the result of find is used unchecked.
  std::vector<furrow::Entity*> childrenNamed(const std::string& parent, const std::string& name) {
    std::vector<furrow::Entity*> out;
    for (furrow::Entity* c : w.engine.find(parent)->transform().children())
      if (c->name() == name && !c->isDestroyPending()) out.push_back(c);
    return out;
  }
  std::vector<std::string> damageNumbers() {
    std::vector<std::string> out;
    for (furrow::Entity* c : childrenNamed("BackCanvas", "DamageText"))
      out.push_back(c->getComponent<ValueTextScript>()->valueText->text);
    return out;
  }
  // The bars are drawn by scaling a rect along x, so the local x scale is the filled fraction: 0
  // is empty and 1 is full.
  float xScale(furrow::ui::RectTransform* r) { return r->transform().localScale().x; }
  float expFill() { return xScale(w.engine.find("Canvas/ExpBar/Exp")->getComponent<furrow::ui::RectTransform>()); }
  /// Coins that arrive at once; the bar then fills over the next frames.
  void coins(PlayerScript& ps, int n) {
    for (int i = 0; i < n; ++i) ps.AddExperience();
  }

  // Built anew with the fixture for each test. Its destructor also clears the static pointers, so
  // no farmhand or pool leaks into the next test.
  test::PlayerWorld w;
};

TEST_F(VitalsTest, DamageTakenIsReducedAndRoundedToEven) {
  struct Case {
    float reduction;
    int hit, taken;
  };
  // The reduction is a percentage and halves go to the even neighbour: 15 % off 10 leaves 8.5,
  // taken as 8, while 25 % off leaves 7.5, also taken as 8, and 35 % off leaves 6.5, taken as 6.
  // Ordinary rounding up of halves would fail the first and fourth cases.
  for (const Case c : {Case{15, 10, 8}, Case{0, 10, 10}, Case{25, 10, 8}, Case{35, 10, 6}, Case{100, 10, 0}}) {
    SCOPED_TRACE(c.reduction);
    // A world per case gives a farmhand at full health with no window still open from the previous
    // hit, which would swallow the next one.
    test::PlayerWorld world;
    world.buildBattle();
    PlayerAttributes& pa = world.profile();
    pa.power = 100;
    pa.health = 150;
    pa.damageTakenDownMultiplier = c.reduction;
    PlayerScript& ps = world.spawnPlayer();
    ps.TakeDamage(c.hit);
    EXPECT_EQ(ps.vitals().healthPoints, 150 - c.taken);
    EXPECT_TRUE(ps.vitals().invulnerable);  // even a hit of 0
    world.frames(1);
    furrow::Entity* number = world.engine.find("BackCanvas/DamageText");
    ASSERT_NE(number, nullptr);
    // A hit that is reduced to nothing still shows its number, as "-0".
    EXPECT_EQ(number->getComponent<ValueTextScript>()->valueText->text, "-" + std::to_string(c.taken));
    // The farmhand's own numbers are red.
    EXPECT_GT(number->getComponent<ValueTextScript>()->valueText->color.r, 0.8f);
    EXPECT_LT(number->getComponent<ValueTextScript>()->valueText->color.g, 0.5f);
  }
}

TEST_F(VitalsTest, AHitProtectsForHalfASecond) {
  PlayerScript& ps = farmhand();
  ps.TakeDamage(10);
  // These 14 frames end inside the half second; the 11 after the dropped hit bring the total to
  // 25, or 0.56 s, just past it. The dropped hit must not restart the window, or the third hit
  // would be lost as well.
  w.seconds(0.3f);
  ps.TakeDamage(10);  // dropped without a trace
  EXPECT_EQ(ps.vitals().healthPoints, 140);
  EXPECT_EQ(damageNumbers().size(), 1u);
  w.seconds(0.25f);
  ps.TakeDamage(10);
  EXPECT_EQ(ps.vitals().healthPoints, 130);
  // The first number is still on screen 25 frames after its hit, so both are counted here.
  EXPECT_EQ(damageNumbers().size(), 2u);
  // The numbers float away and go at the end of their clip.
  w.seconds(1.f);
  EXPECT_TRUE(damageNumbers().empty());
}

TEST_F(VitalsTest, TheFarmhandBlinksThroughItsWindowAndIsWholeInTheFrameItEnds) {
  PlayerScript& ps = farmhand();
  std::vector<furrow::MeshRenderer*> meshes;
  w.engine.find("Player/Model")->getComponentsInChildren(meshes, true);
  ASSERT_FALSE(meshes.empty());
  std::vector<float> own;
  // Materials need not be fully opaque to begin with, so fading is judged against each mesh's own
  // opacity, recorded before the first hit.
  for (furrow::MeshRenderer* m : meshes)
    own.push_back(m->material.opacity);
  // looks(true) holds only if each mesh is fainter than its own opacity, looks(false) only if none
  // is. A half-faded model satisfies neither, which the loop below reports as a failure.
  auto looks = [&](bool faded) {
    for (std::size_t i = 0; i < meshes.size(); ++i)
      if ((meshes[i]->material.opacity < own[i] - 1e-4f) != faded) return false;
    return true;
  };

  // A hit's window, then the revive's (it sets the flag itself, with the 2 s timer for later hits).
  for (const bool revive : {false, true}) {
    SCOPED_TRACE(revive ? "revive" : "hit");
    w.seconds(0.2f);
    ASSERT_TRUE(looks(false));
    if (revive) {
      // The window opens here without TakeDamage, so blinking has to follow the flag itself and
      // not the hit.
      ps.vitals().invulnerable = true;
      ps.vitals().invulnerableTimer = 2.f;
    } else {
      ps.TakeDamage(10);
    }
    int faded = 0, whole = 0, frames = 0;
    // The limit of 135 frames, 3 s, is longer than the 2 s timer, so a window that never closes
    // fails the assertion below instead of hanging the test.
    while (ps.vitals().invulnerable && frames < 45 * 3) {
      w.frames(1);
      ++frames;
      // The frame that closes the window is not counted as part of the blink; its look is checked
      // on its own after the loop.
      if (!ps.vitals().invulnerable) break;
      if (looks(true)) ++faded;
      else if (looks(false)) ++whole;
      else ADD_FAILURE() << "the whole model blinks at once";
    }
    ASSERT_FALSE(ps.vitals().invulnerable);
    EXPECT_GE(faded, 3) << "it blinks during the window";
    EXPECT_GE(whole, 3);
    EXPECT_TRUE(looks(false)) << "whole again in the frame the window ends";
    // A few more frames catch a fade that would be applied late, after the window has closed.
    w.frames(5);
    EXPECT_TRUE(looks(false));
  }
}

TEST_F(VitalsTest, HealthBarShowsWhatIsLeftAndTheChipDrains) {
  PlayerScript& ps = farmhand();
  furrow::Entity* bar = w.engine.find("BackCanvas/HealthBar");
  ASSERT_NE(bar, nullptr);
  // The bar hangs under the back canvas and not under the farmhand, so it has to be moved and
  // hidden separately.
  EXPECT_EQ(ps.vitals().healthGameObject->entity().transform().parent(), w.engine.find("BackCanvas"));
  EXPECT_EQ(ps.vitals().healthText->text, "150");
  EXPECT_FALSE(ps.vitals().healthTaken->entity().activeSelf());

  ps.TakeDamage(30);
  // 30 of 150 lost leaves a fill of 0.8 and a chip of 0.2, so right after the hit the two together
  // still cover the full width.
  EXPECT_NEAR(xScale(ps.vitals().healthBar.get()), 120.f / 150.f, 1e-5f);
  EXPECT_NEAR(xScale(ps.vitals().healthTaken.get()), 30.f / 150.f, 1e-5f);
  EXPECT_TRUE(ps.vitals().healthTaken->entity().activeSelf());
  EXPECT_EQ(ps.vitals().healthText->text, "120");
  // The chip begins where the fill ends: same left edge plus the fill's drawn width.
  const auto fillCorners = ps.vitals().healthBar->worldCorners();
  // Corner 3 lies on the right edge of the fill and corner 0 on the left edge of the chip; they
  // have to meet within half a pixel.
  const auto chipCorners = ps.vitals().healthTaken->worldCorners();
  EXPECT_NEAR(chipCorners[0].x, fillCorners[3].x, 0.5f);

  // 20 health points a second: 30 take 1.5 s.
  w.seconds(1.f);
  // One second drains 20 of the 30 points and leaves 10, a scale of 0.067. The tolerance of 0.01
  // is 1.5 points, about three frames of draining. The next 0.6 s could drain 12, more than is
  // left, so the chip is switched off.
  EXPECT_NEAR(xScale(ps.vitals().healthTaken.get()), 10.f / 150.f, 0.01f);
  w.seconds(0.6f);
  EXPECT_FALSE(ps.vitals().healthTaken->entity().activeSelf());

  // The bar floats above the farmhand on screen.
  w.frames(1);
  const furrow::Vec2 screen(
      furrow::Camera::main(w.engine)->worldToScreenPoint(ps.transform().position() + Vec3(0, 1.7f, 0)));
  EXPECT_GT(bar->transform().position().y, screen.y);
  EXPECT_NEAR(bar->transform().position().x, screen.x, 1.f);
}

TEST_F(VitalsTest, NumbersFollowTheirOwnerAndStayWhereItWasLastSeen) {
  w.spawnPlayer();
  furrow::Entity* owner = w.enemy({2, 0, 4});
  // The number is made straight from its template, with no hit behind it, so the test can choose
  // owner and offset before its first frame.
  furrow::Entity* number = w.engine.instantiate(*w.engine.templates().get("Player/DamageText"),
                                                w.engine.find("BackCanvas"));
  auto* vt = number->getComponent<ValueTextScript>();
  vt->owner = owner;
  vt->offset = {30, 100};
  w.frames(1);
  const furrow::Camera* cam = furrow::Camera::main(w.engine);
  // Computes the screen place from the world point and the offset, here 15 px right and 50 px up,
  // so the same check serves for the first place, the moved one and the last one seen.
  auto expected = [&](const Vec3& at) {
    return furrow::Vec2(cam->worldToScreenPoint(at)) + vt->offset * 0.5f;  // 720 px over 1440 units
  };
  EXPECT_NEAR(number->transform().position().x, expected({2, 0, 4}).x, 1.f);
  EXPECT_NEAR(number->transform().position().y, expected({2, 0, 4}).y, 1.f);
  EXPECT_GT(vt->valueText->color.g, 0.9f);  // an enemy's number is white

  owner->transform().setPosition({-2, 0, 6});
  w.frames(1);
  EXPECT_NEAR(number->transform().position().x, expected({-2, 0, 6}).x, 1.f);
  w.engine.destroy(owner);
  // Destruction is deferred, so the second frame makes sure the number is updated with its owner
  // really gone. It has to stay at the owner's last place, not fall back to the first.
  w.frames(2);
  EXPECT_NEAR(number->transform().position().x, expected({-2, 0, 6}).x, 1.f);
  EXPECT_NEAR(number->transform().position().y, expected({-2, 0, 6}).y, 1.f);
}

TEST_F(VitalsTest, HealsStopAtTheMaximum) {
  PlayerScript& ps = farmhand();
  ps.TakeDamage(10);
  // 140 plus 30 is cut to 150, but the chip takes the whole heal, not the 10 points that were
  // restored: 10 from the hit and 30 from the heal give 40 of 150.
  ps.HealPlayer(30);
  EXPECT_EQ(ps.vitals().healthPoints, 150);
  EXPECT_EQ(ps.vitals().healthText->text, "150");
  EXPECT_NEAR(xScale(ps.vitals().healthBar.get()), 1.f, 1e-6f);
  EXPECT_NEAR(xScale(ps.vitals().healthTaken.get()), 40.f / 150.f, 1e-5f);  // the chip grows by the heal too
}

TEST_F(VitalsTest, DeathStopsTheFarmhandAndPlaysTheDeathClip) {
  PlayerScript& ps = farmhand();
  // Leaves a single health point. The 0.6 s wait outlasts the protection from this hit, as the
  // lethal one would otherwise be dropped.
  ps.TakeDamage(149);
  w.seconds(0.6f);
  ps.TakeDamage(5);
  EXPECT_LE(ps.vitals().healthPoints, 0);
  EXPECT_FALSE(ps.vitals().healthGameObject->entity().activeSelf());
  EXPECT_EQ(ps.entity().getComponent<furrow::RigidBody>()->velocity().x, 0.f);
  w.frames(2);
  EXPECT_EQ(ps.movement().anim->currentState(), "Dead");
  // Dead: the stick and triggers do nothing.
  w.stick().setKeyAxes({1, 0});
  // The position is taken with the stick already pushed to the right, so any later change in x
  // would come from steering a dead farmhand.
  const Vec3 at = ps.transform().position();
  w.seconds(0.5f);
  EXPECT_NEAR(ps.transform().position().x, at.x, 1e-3f);

  // A revive leaves the death pose; a second death stays down.
  w.stick().setKeyAxes({0, 0});
  // The revive is done by hand: health is refilled and the animator flag set. The stick was
  // released first, so the pose to expect is Idle and not a running one.
  ps.vitals().healthPoints = ps.vitals().healthMax;
  ps.movement().anim->setBool("revived", true);
  w.seconds(0.5f);
  EXPECT_EQ(ps.movement().anim->currentState(), "Idle");
  ps.TakeDamage(1000);
  w.frames(2);
  // With the revived flag set, death leads to a state of its own; the two seconds that follow show
  // that the animator does not leave it again.
  EXPECT_EQ(ps.movement().anim->currentState(), "DeadAfterRevive");
  w.seconds(2.f);
  EXPECT_EQ(ps.movement().anim->currentState(), "DeadAfterRevive");
}

TEST_F(VitalsTest, ExperiencePerCoinSpreadsTheLevelsOverTheChapter) {
  // This sequencer is a plain local, attached to no entity. The static pointers to it are cleared
  // at the end of each round, so nothing reaches it through them once it is gone.
  LevelScript sequencer;  // only its stage count is read
  for (const auto& [maxStage, coinsForLastLevel] : std::vector<std::pair<int, int>>{{30, 580}, {50, 980}}) {
    SCOPED_TRACE(maxStage);
    test::PlayerWorld world;
    world.buildBattle();
    sequencer.maxStage = maxStage;
    LevelScript::ls = &sequencer;
    BattleRun::current = &sequencer;
    PlayerScript& ps = world.spawnPlayer();
    // One coin is enough to read the rate: 2200 / (29 * 20) is about 3.79 for 30 stages and 2200 /
    // (49 * 20) about 2.24 for 50.
    ps.AddExperience();
    // 2200 experience over (maxStage - 1) stages of twenty coins.
    EXPECT_NEAR(ps.vitals().exp * float(coinsForLastLevel), 2200.f, 0.01f * 2200.f);
    LevelScript::ls = nullptr;
    BattleRun::current = nullptr;
  }
}

TEST_F(VitalsTest, LevelUpsAreServedOneAfterAnother) {
  PlayerScript& ps = farmhand();
  ASSERT_FALSE(ps.Abilities().empty());
  coins(ps, 80);  // about 303 experience: three levels on the way
  std::set<std::string> offered;
  int choices = 0;
  // Six rounds are more than the experience can pay for; the loop normally ends when 400 frames
  // pass without another screen.
  for (int round = 0; round < 6; ++round) {
    const int waited = w.framesUntil([&] { return !childrenNamed("Canvas", "Choice").empty(); }, 400);
    if (waited >= 400) break;
    auto screens = childrenNamed("Canvas", "Choice");
    ASSERT_EQ(screens.size(), 1u) << "one choice at a time";
    auto* sel = screens[0]->getComponent<AbilitySelection>();
    EXPECT_TRUE(sel->isLevel);
    EXPECT_EQ(sel->ps.get(), &ps);
    // Copying the offer into a set drops duplicates, so a size of three proves that the three
    // abilities differ.
    const std::set<std::string> three(sel->skill.begin(), sel->skill.end());
    EXPECT_EQ(three.size(), 3u);
    for (const std::string& s : three) {
      EXPECT_TRUE(ps.Abilities().count(s)) << s;
      EXPECT_FALSE(ps.HasAbility(s)) << s << " was offered again";
    }
    ++choices;
    // The screen is marked for destruction before the ability is granted, so the next wait cannot
    // mistake it for the following choice.
    w.engine.destroy(screens[0]);
    ps.AbilityEnabler(sel->skill[0]);
  }
  EXPECT_EQ(choices, 2);  // 303 experience: 100 for the first choice, 150 for the second
  EXPECT_EQ(ps.abilities().abilitiesObtained.size(), 2u);
  // After 100 and 150 are spent about 53 experience remain, short of the 200 now required, so no
  // third choice opens.
  EXPECT_EQ(ps.vitals().expRequired, 200);
  EXPECT_FALSE(ps.IsLevellingUp());
}

TEST_F(VitalsTest, TheRealChoiceScreenOffersThreeAbilitiesAndAppliesTheClickedOne) {
  PlayerAttributes& pa = w.profile();
  pa.power = 100;
  pa.health = 150;
  PlayerScript& ps = w.spawnPlayer();  // with the template's own choice screen
  // 27 is the smallest number of coins that reaches 100 experience: 26 give about 98.6 and 27
  // about 102.4.
  coins(ps, 27);
  w.framesUntil([&] { return !childrenNamed("Canvas", "AbilitySelection").empty(); }, 200);
  auto screens = childrenNamed("Canvas", "AbilitySelection");
  ASSERT_EQ(screens.size(), 1u);
  auto* sel = screens[0]->getComponent<AbilitySelection>();
  EXPECT_TRUE(sel->isLevel);
  EXPECT_EQ(sel->ps.get(), &ps);
  const std::set<std::string> three(sel->skill.begin(), sel->skill.end());
  EXPECT_EQ(three.size(), 3u);

  // The screen does not accept a choice as soon as it appears, so the click has to wait for
  // Selectable.
  w.framesUntil([&] { return sel->Selectable(); }, 200);
  ASSERT_TRUE(sel->Selectable());
  sel->UpdatePlayer(sel->button[1].get());
  ASSERT_EQ(ps.abilities().abilitiesObtained.size(), 1u);
  // Button and skill share an index. The offer is read through sel now, while the screen still
  // stands; after the wait below it has been removed and sel must not be used.
  EXPECT_EQ(ps.abilities().abilitiesObtained[0], sel->skill[1]);
  EXPECT_TRUE(ps.HasAbility(sel->skill[1]));
  EXPECT_FALSE(ps.IsLevellingUp());
  w.framesUntil([&] { return childrenNamed("Canvas", "AbilitySelection").empty(); }, 200);
  EXPECT_TRUE(childrenNamed("Canvas", "AbilitySelection").empty());
}

TEST_F(VitalsTest, NoChoiceDuringARoomTransition) {
  PlayerScript& ps = farmhand();
  // Holds back only the choice: experience, level and label move on while the flag is false.
  ps.vitals().canLevelUp = false;
  coins(ps, 27);  // a little over 100 experience
  w.seconds(3.f);
  EXPECT_EQ(w.text("Canvas/ExpBar/LevelText"), "Lv 2");  // the label changes at once
  EXPECT_TRUE(childrenNamed("Canvas", "Choice").empty());
  ps.vitals().canLevelUp = true;
  // The held choice does not open at once when the flag returns: it is absent after 18 frames and
  // there after 27, so the delay lies between 0.4 and 0.6 s.
  w.seconds(0.4f);
  EXPECT_TRUE(childrenNamed("Canvas", "Choice").empty());
  w.seconds(0.2f);
  EXPECT_EQ(childrenNamed("Canvas", "Choice").size(), 1u);
}

TEST_F(VitalsTest, TheLastLevelShowsLvMaxAndCoinsStillCount) {
  PlayerScript& ps = farmhand();
  // Every level already has its ability: level-ups pass without a choice.
  ps.abilities().abilitiesObtained.assign(8, "Piercing");
  coins(ps, 200);  // about 758 experience: to level 8
  // Waits for both conditions, because the level number can be reached while its level-up is still
  // being served.
  w.framesUntil([&] { return ps.Level() == 8 && !ps.IsLevellingUp(); }, 1200);
  ASSERT_EQ(ps.Level(), 8);
  EXPECT_EQ(w.text("Canvas/ExpBar/LevelText"), "Lv 8");
  coins(ps, 20);
  w.framesUntil([&] { return ps.Level() == 9; }, 600);
  w.seconds(1.f);
  EXPECT_EQ(ps.Level(), 9);
  EXPECT_EQ(w.text("Canvas/ExpBar/LevelText"), "Lv Max");
  EXPECT_EQ(expFill(), 0.f);
  // At the last level further coins leave experience and bar alone but go on counting as harvest
  // points: 200, 20 and 5 make 225.
  const float exp = ps.vitals().exp;
  coins(ps, 5);
  w.seconds(1.f);
  EXPECT_EQ(ps.vitals().exp, exp);
  EXPECT_EQ(expFill(), 0.f);
  EXPECT_EQ(ps.vitals().harvestPoints, 225);
  EXPECT_EQ(w.text("Canvas/HarvestPoints/HarvestPointValue"), "225");
  EXPECT_TRUE(childrenNamed("Canvas", "Choice").empty());
}

TEST_F(VitalsTest, TheCoinTalentCountsTwoOrThreeACoin) {
  PlayerScript& ps = farmhand(0.f, true);
  // The canvas template starts this label at "7", so "0" shows that the farmhand wrote its own
  // count on start.
  EXPECT_EQ(w.text("Canvas/HarvestPoints/HarvestPointValue"), "0");
  std::set<int> steps;
  for (int i = 0; i < 60; ++i) {
    const int before = ps.vitals().harvestPoints;
    ps.AddExperience();
    steps.insert(ps.vitals().harvestPoints - before);
  }
  // The set keeps the distinct gains, so equality asks for both 2 and 3 to have occurred and for
  // no other amount, not even a plain 1.
  EXPECT_EQ(steps, (std::set<int>{2, 3}));
  EXPECT_EQ(w.text("Canvas/HarvestPoints/HarvestPointValue"), std::to_string(ps.vitals().harvestPoints));
}

}  // namespace

namespace {

// With the real sequencer: it creates the farmhand, slows time for a level-up choice and ends the run
// when the death clip is over.
class WithSequencerTest : public ::testing::Test {
 protected:
  // The profile and the hidden transition are in place before the sequencer starts, since starting
  // it creates the farmhand. Tests then fetch the farmhand through PlayerScript::player instead of
  // spawning one.
  WithSequencerTest() {
    w.buildBattle();
    PlayerAttributes& pa = w.profile();
    pa.power = 100;
    pa.health = 150;
    furrow::Entity* transition =
        w.engine.instantiate(*w.engine.templates().get("Battle/LevelTransition"), w.engine.find("Canvas"));
    transition->setName("LevelTransition");
    transition->setActive(false);
    w.engine.instantiate(w.templ("T/Sequencer", R"({"name": "LevelScript", "components": [
        {"type": "LevelScript", "playerPrefab": "Player/Player", "endLevelPrefab": "Run/EndScreen",
         "startingStage": "Stages/StartingStage", "tutorialStage": "Stages/Tutorial1",
         "tutorialStage2": "Stages/Tutorial2", "tutorialStage3": "Stages/Tutorial3",
         "tutorialStage4": "Stages/Tutorial4"}]})"));
    w.engine.runPendingStarts();
  }
  test::PlayerWorld w;
};

TEST_F(WithSequencerTest, TheDeathClipEndsTheRun) {
  PlayerScript* ps = PlayerScript::player;
  ASSERT_NE(ps, nullptr);
  ASSERT_NE(LevelScript::ls, nullptr);
  ps->TakeDamage(1000);
  // The run must not end with the blow itself. It is still open after 45 frames and has to end
  // within the next 90, so between 1 and 3 s after the death.
  w.seconds(1.f);
  EXPECT_FALSE(LevelScript::ls->HasEnded());
  w.framesUntil([&] { return LevelScript::ls->HasEnded(); }, 90);
  EXPECT_TRUE(LevelScript::ls->HasEnded());
}

TEST_F(WithSequencerTest, AThrowOrderedInTheFrameOfTheLethalBlowDoesNotStopTheDeath) {
  PlayerScript* ps = PlayerScript::player;
  ASSERT_NE(ps, nullptr);
  // Leaves a throw trigger waiting in the animator when death arrives. If the throw kept the death
  // clip from finishing, the run would not end within the 200 frames.
  ps->movement().anim->setTrigger("enemy");  // the throw of this frame, before the blow lands
  ps->TakeDamage(1000);
  w.framesUntil([&] { return LevelScript::ls->HasEnded(); }, 200);
  EXPECT_TRUE(LevelScript::ls->HasEnded()) << "the death clip ran to its end";
}

TEST_F(WithSequencerTest, ALevelUpStopsTimeUntilTheChoiceIsMade) {
  PlayerScript* ps = PlayerScript::player;
  ASSERT_NE(ps, nullptr);
  for (int i = 0; i < 27; ++i) ps->AddExperience();  // 2200 / 29 / 20 a coin: a little over 100
  AbilitySelection* sel = nullptr;
  // The lambda stores the screen's script in sel while it waits, so sel stays null if no screen
  // opens and the assertion below stops the test.
  w.framesUntil([&] {
    furrow::Entity* e = w.engine.find("Canvas/AbilitySelection");
    sel = e ? e->getComponent<AbilitySelection>() : nullptr;
    return sel != nullptr;
  }, 200);
  ASSERT_NE(sel, nullptr);
  w.frames(20);
  EXPECT_EQ(w.engine.time().timeScale(), 0.f);
  // The time scale is 0 here, so the screen has to become selectable on time that is not scaled;
  // otherwise the game would stay frozen with no way to choose.
  w.framesUntil([&] { return sel->Selectable(); }, 200);
  ASSERT_TRUE(sel->Selectable());
  sel->UpdatePlayer(sel->button[0].get());
  w.frames(20);
  EXPECT_EQ(w.engine.time().timeScale(), 1.f);
  EXPECT_EQ(ps->abilities().abilitiesObtained.size(), 1u);
}

}  // namespace
