// The in-run abilities: what each choice does to the farmhand, the pool, the choice screen (level-up
// and angel), and the two shields.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string_view>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/font.h"
#include "platform/render/text_layout.h"
#include "platform/physics/sphere_collider.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/ability_selection.h"
#include "player/ability_table.h"
#include "player/cheese_shield_pivot.h"
#include "player/pause_menu.h"
#include "player/protect_shield.h"
#include "player/stun_prefab.h"
#include "tests/player/ability_world.h"

using ::testing::ElementsAre;

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts in its own
// AbilityWorld and nothing held in the farmhand or the engine carries over. Static state, such as
// CheeseShieldPivot::activateCheeseShield, is not covered by this.
class AbilitiesTest : public ::testing::Test {
 protected:
  test::AbilityWorld w;
};

// One row of the effects table: the state set before the choice, and the check run after it in the
// row's own world.
struct EffectCase {
  const char* ability;
  int healthPoints;                        // before the choice (of 150)
  // Scales the heal amount of 18, so 1.5 gives 27 and 2 gives 36.
  float healModifier;
  std::function<void(PlayerScript&)> expect;
};

TEST(AbilityEffects, EachChoiceAppliesItsEffect) {
  // The rows come in contrasting pairs where a limit matters. Heal from 140 would reach 176 but
  // stops at the maximum of 150. Stamina at half health doubles the power, and at full health
  // leaves it at 100. An unknown name such as "Nonsense" leaves the power alone, yet the loop
  // below still expects it in the obtained list.
  const EffectCase cases[] = {
      {"Heal", 50, 2.f, [](PlayerScript& p) { EXPECT_EQ(p.vitals().healthPoints, 50 + 36); }},  // round(2 x 18)
      {"Heal", 50, 1.5f, [](PlayerScript& p) { EXPECT_EQ(p.vitals().healthPoints, 50 + 27); }},
      {"Heal", 140, 2.f, [](PlayerScript& p) { EXPECT_EQ(p.vitals().healthPoints, 150); }},
      {"Heal Up", 150, 1.f, [](PlayerScript& p) { EXPECT_FLOAT_EQ(p.vitals().healModifier, 1.5f); }},
      {"Health Up", 100, 1.f,
       [](PlayerScript& p) {  // round(37.5) is 38 (ties to even)
         // A quarter of the base 150 is 37.5, which rounds to 38. The same 38 goes to the current
         // health, so 100 becomes 138 rather than being refilled to the new maximum.
         EXPECT_EQ(p.vitals().healthMax, 188);
         EXPECT_EQ(p.vitals().healthPoints, 138);
       }},
      {"Piercing", 150, 1.f, [](PlayerScript& p) { EXPECT_TRUE(p.abilities().shots.pierce); }},
      {"Stun", 150, 1.f, [](PlayerScript& p) { EXPECT_TRUE(p.abilities().shots.stun); }},
      {"Clone", 150, 1.f, [](PlayerScript& p) { EXPECT_TRUE(p.abilities().shots.clone); }},
      {"Ricochet", 150, 1.f, [](PlayerScript& p) { EXPECT_EQ(p.abilities().shots.ricochet, 1); }},
      {"Tracking", 150, 1.f, [](PlayerScript& p) { EXPECT_TRUE(p.abilities().shots.tracking); }},
      {"Explosive", 150, 1.f, [](PlayerScript& p) { EXPECT_TRUE(p.abilities().shots.explosive); }},
      {"Drain", 150, 1.f, [](PlayerScript& p) { EXPECT_TRUE(p.abilities().shots.drain); }},
      {"Lucky", 150, 1.f, [](PlayerScript& p) { EXPECT_TRUE(p.abilities().lucky); }},
      {"Three Way", 150, 1.f, [](PlayerScript& p) { EXPECT_TRUE(p.abilities().threeWay); }},
      {"Enmity", 75, 1.f, [](PlayerScript& p) { EXPECT_FLOAT_EQ(p.movement().movementSpeed, 7.f + 1.f); }},
      {"Stamina", 75, 1.f, [](PlayerScript& p) { EXPECT_EQ(p.movement().power, 200); }},
      {"Stamina", 150, 1.f, [](PlayerScript& p) { EXPECT_EQ(p.movement().power, 100); }},
      {"Nonsense", 150, 1.f, [](PlayerScript& p) { EXPECT_EQ(p.movement().power, 100); }},
  };
  for (const EffectCase& c : cases) {
    SCOPED_TRACE(std::string(c.ability) + " at " + std::to_string(c.healthPoints));
    // A world per row keeps one row's ability from altering the next, as the effects would
    // otherwise pile up on the same farmhand.
    test::AbilityWorld world;
    PlayerScript& p = world.farmhand();
    // The numbers in the table are worked out from 150, so a different starting health has to stop
    // the test here.
    ASSERT_EQ(p.vitals().healthMax, 150);
    ASSERT_EQ(p.HealthBase(), 150);
    // Both powers are set, because Stamina works from basePower while the rows without a bonus
    // read power as it was left.
    p.movement().basePower = p.movement().power = 100;
    p.movement().movementSpeed = 7.f;
    // Health has to be in place before the choice, since Enmity and Stamina read it at the moment
    // they are picked.
    p.vitals().healthPoints = c.healthPoints;
    p.vitals().healModifier = c.healModifier;
    p.AbilityEnabler(c.ability);
    c.expect(p);
    // Heal takes effect at once and leaves no trace in the obtained list. Every other name is
    // recorded exactly once.
    if (std::string(c.ability) == "Heal") {
      EXPECT_TRUE(p.abilities().abilitiesObtained.empty()) << "a heal is not an ability";
      EXPECT_FALSE(p.HasAbility("Heal"));
    } else {
      EXPECT_THAT(p.abilities().abilitiesObtained, ElementsAre(c.ability));
      EXPECT_TRUE(p.HasAbility(c.ability));
    }
  }
}

// Repeated picks stay as duplicates in the obtained list, in the order they were chosen. Heal Up
// adds 0.5 each time, from 1 to 2. Health Up takes its quarter from the starting 150 both times,
// giving 226; a quarter of the raised 188 would give 235.
TEST_F(AbilitiesTest, BlessingsPickedAgainAddUp) {
  PlayerScript& p = w.farmhand();
  p.AbilityEnabler("Heal Up");
  p.AbilityEnabler("Heal Up");
  EXPECT_FLOAT_EQ(p.vitals().healModifier, 2.f);
  p.AbilityEnabler("Health Up");
  p.AbilityEnabler("Health Up");
  EXPECT_EQ(p.vitals().healthMax, 150 + 38 + 38) << "each time a quarter of the starting health";
  EXPECT_THAT(p.abilities().abilitiesObtained, ElementsAre("Heal Up", "Heal Up", "Health Up", "Health Up"));
}

// Both bonuses grow with m, the share of health lost. At 30 of 150, m is 120 / 150 = 0.8, so the
// power is 100 x (1 + 2 x 0.8) = 260 and the speed gains 2 x 0.8 = 1.6. Going back to full health
// must restore the exact starting values, which shows that each recompute starts from the base and
// does not add to the last result.
TEST_F(AbilitiesTest, StaminaAndEnmityFollowTheHealthLost) {
  PlayerScript& p = w.farmhand();
  p.movement().basePower = 100;
  p.AbilityEnabler("Stamina");
  p.AbilityEnabler("Enmity");
  // Read after Enmity is picked at full health, when its bonus is still zero, so this is the plain
  // running speed.
  const float speed = p.movement().movementSpeed;
  p.vitals().healthPoints = 30;  // m = 0.8
  // The test writes healthPoints directly, so it has to ask for the recompute itself.
  p.abilities().RecomputeHealthAbilities();
  EXPECT_EQ(p.movement().power, 260);
  EXPECT_FLOAT_EQ(p.movement().movementSpeed, speed + 1.6f);
  p.vitals().healthPoints = 150;
  p.abilities().RecomputeHealthAbilities();
  EXPECT_EQ(p.movement().power, 100);
  EXPECT_FLOAT_EQ(p.movement().movementSpeed, speed);
}

// The bar is built by hand and wired into the vitals before the choice, because Health Up resizes
// the rects it finds there.
TEST_F(AbilitiesTest, HealthUpResizesTheHealthBar) {
  PlayerScript& p = w.farmhand();
  furrow::Entity* bar = w.engine.instantiate(w.templ("T/Bar", R"({"name": "Bar",
      "components": [{"type": "RectTransform"}],
      "children": [{"name": "HealthBorder", "components": [{"type": "RectTransform"}]},
                   {"name": "HealthTaken", "components": [{"type": "RectTransform"}]},
                   {"name": "Health", "components": [{"type": "RectTransform"}]},
                   {"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})"));
  auto rect = [&](const char* name) { return bar->transform().find(name)->getComponent<furrow::ui::RectTransform>(); };
  p.vitals().healthGameObject = bar->getComponent<furrow::ui::RectTransform>();
  p.vitals().healthBorder = rect("HealthBorder");
  p.vitals().healthTaken = rect("HealthTaken");
  p.vitals().healthBar = rect("Health");
  p.vitals().healthText = bar->transform().find("Text")->getComponent<furrow::ui::Text>();
  p.vitals().healthPoints = 120;
  p.AbilityEnabler("Health Up");
  // The width follows the raised maximum: 188 / 100 + 100 = 101.88. The outer rects are 1.05 times
  // as wide, about 106.97, and the fill is shifted left by half its width, 50.94.
  const float u = 188.f / 100.f + 100.f;
  for (auto* r : {p.vitals().healthGameObject.get(), p.vitals().healthBorder.get(), p.vitals().healthTaken.get()}) {
    EXPECT_FLOAT_EQ(r->sizeDelta.x, 1.05f * u) << r->entity().name();
    EXPECT_FLOAT_EQ(r->sizeDelta.y, 40.f);
  }
  EXPECT_FLOAT_EQ(p.vitals().healthBar->sizeDelta.x, u);
  EXPECT_FLOAT_EQ(p.vitals().healthBar->anchoredPosition.x, -u / 2.f);
  // The text shows the current health, 120 + 38, and not the maximum of 188.
  EXPECT_EQ(p.vitals().healthText->text, "158");
}

// Making a choice closes the level-up only if the remaining experience is below the requirement.
// 40 of 100 ends it, while 130 of 100 leaves the farmhand levelling up for another choice.
TEST_F(AbilitiesTest, AChoiceEndsTheLevelUpUnlessAnotherIsDue) {
  PlayerScript& p = w.farmhand();
  p.vitals().exp = 40.f;
  p.vitals().expRequired = 100;
  p.AbilityEnabler("Lucky");
  EXPECT_FALSE(p.IsLevellingUp());
  p.vitals().exp = 130.f;
  p.AbilityEnabler("Drain");
  EXPECT_TRUE(p.IsLevellingUp()) << "the next queued level-up is served";
}

TEST_F(AbilitiesTest, ThePoolOffersPetsPowerUpOnlyWithAPet) {
  PlayerScript& p = w.farmhand();
  p.abilities().AbilitySetup();
  // Taken as the baseline, so that the check after the pet arrives can show that exactly one entry
  // was added.
  const std::size_t withoutPet = p.Abilities().size();
  EXPECT_EQ(p.Abilities().count("Pets Power Up"), 0u);
  for (const auto& [name, obtained] : p.Abilities()) EXPECT_FALSE(obtained) << name;
  // These names can still be obtained, from an angel or a template's own names, but a level-up
  // must not draw them.
  for (const char* never : {"Heal Up", "Bullet Speed Up", "Cheese", "Heal"})
    EXPECT_EQ(p.Abilities().count(never), 0u) << never << " is not in the pool";

  // Any entity in pet1 counts as a pet. The second setup has to rebuild the pool without losing or
  // doubling the entries of the first.
  p.abilities().pet1 = w.engine.createEntity("Dog");
  p.abilities().AbilitySetup();
  EXPECT_EQ(p.Abilities().size(), withoutPet + 1);
  EXPECT_EQ(p.Abilities().count("Pets Power Up"), 1u);
}

// HasAbility also has to answer for names the level-up pool lacks, so choosing one inserts it
// already marked as obtained and the map grows by one.
TEST_F(AbilitiesTest, AbilitiesOutsideThePoolAreAddedWhenChosen) {
  PlayerScript& p = w.farmhand();
  p.abilities().AbilitySetup();
  const std::size_t pool = p.Abilities().size();
  p.AbilityEnabler("Bullet Speed Up");
  EXPECT_TRUE(p.HasAbility("Bullet Speed Up"));
  EXPECT_EQ(p.Abilities().size(), pool + 1);
}

TEST_F(AbilitiesTest, BulletSpeedUpQuickensTheThrowClip) {
  PlayerScript& p = w.farmhand();
  // The farmhand gets an animator with its controller loaded before the choice, as the ability
  // writes to a parameter of that controller.
  auto* animator = p.entity().addComponent<furrow::Animator>();
  animator->setController("Animation/Player/Player");
  p.movement().anim = animator;
  const float before = animator->getFloat("throwSpeedMultiplier");
  p.AbilityEnabler("Bullet Speed Up");
  p.AbilityEnabler("Bullet Speed Up");
  // Each pick adds 0.25 to the multiplier, so two picks add 0.5 to whatever value the controller
  // starts with.
  EXPECT_FLOAT_EQ(animator->getFloat("throwSpeedMultiplier"), before + 0.5f);
}

// The rolls test both ends of each band: 0 to 39 is Heal Up (40 in 100), 40 to 74 is Bullet Speed
// Up (35 in 100) and 75 to 99 is Health Up (25 in 100).
TEST(AbilityTableTest, AngelRoomsBlessWithTheirOddsAndNamesAreOneEach) {
  const std::pair<int, const char*> rolls[] = {{0, "Heal Up"},          {39, "Heal Up"},   {40, "Bullet Speed Up"},
                                               {74, "Bullet Speed Up"}, {75, "Health Up"}, {99, "Health Up"}};
  for (const auto& [roll, blessing] : rolls) EXPECT_EQ(AngelBlessing(roll), blessing) << roll;
  std::set<std::string_view> names;
  for (const AbilityEntry& a : AbilityTable()) {
    EXPECT_TRUE(names.insert(a.name).second) << a.name << " twice";
    // Comparing addresses shows that the lookup returns the table's own entry. With a duplicate
    // name, one of the two entries could not be reached.
    EXPECT_EQ(FindAbility(a.name), &a);
  }
  EXPECT_EQ(FindAbility("Nonsense"), nullptr);
}

/// Every name a choice screen can put on a button: the level-up pool of a run with a pet, whatever the
/// angel room draws, and "Cheese" (offered by a template's own names).
std::set<std::string> namesOnOffer(test::AbilityWorld& w, PlayerScript& p) {
  std::set<std::string> names{"Cheese"};
  // The pet must be there before the setup, or "Pets Power Up" would be absent from the pool.
  p.abilities().pet1 = w.engine.createEntity("Dog");
  p.abilities().AbilitySetup();
  for (const auto& [name, obtained] : p.Abilities()) names.insert(name);
  furrow::Entity* canvas = w.engine.instantiate(w.templ("T/Canvas", R"({"name": "Canvas",
      "components": [{"type": "Canvas"}, {"type": "RectTransform"}]})"));
  std::set<std::string> blessings;
  // Draws go on until all three blessings have appeared. The limit keeps the loop from running
  // forever if one of them can no longer be drawn; the check after the loop then fails.
  for (int draw = 0; draw < 200 && blessings.size() < 3; ++draw) {
    // Each draw needs a new angel, because opening the choice takes the "Angel" tag away and uses
    // that angel up.
    furrow::Entity* angel = w.engine.createEntity("Angel");
    angel->setTag("Angel");
    p.OpenAngelChoice(angel);
    for (int i = 0; i < canvas->transform().childCount(); ++i) {
      furrow::Entity* screen = canvas->transform().child(i);
      const auto& skill = screen->getComponent<AbilitySelection>()->skill;  // an angel shows two
      blessings.insert(skill[0]);
      names.insert(skill[1]);
      w.engine.destroy(screen);
    }
    // A frame passes between draws so that the next pass starts after the old screen has been
    // removed.
    w.frames(1);
  }
  EXPECT_EQ(blessings.size(), 3u) << "200 angel rooms show every blessing";
  names.insert(blessings.begin(), blessings.end());
  return names;
}

TEST_F(AbilitiesTest, EveryAbilityOnOfferHasItsOwnDrawnIconAndACardLine) {
  PlayerScript& p = w.farmhand();
  const std::set<std::string> names = namesOnOffer(w, p);
  EXPECT_TRUE(names.count("Bullet Speed Up")) << "an angel room offers it";
  EXPECT_TRUE(names.count("Pets Power Up")) << "a run with a pet offers it";

  // Both screens show the icon the ability's entry names (the choice screen and pause panel tests
  // show they do): one per ability, and drawn.
  std::set<std::string> used;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const AbilityEntry* ability = FindAbility(name);
    // This has to stop the test, since the entry is dereferenced on the next line and again in the
    // loop over the descriptions.
    ASSERT_NE(ability, nullptr) << "not in the ability table";
    const std::string sprite(ability->icon);
    ASSERT_FALSE(sprite.empty());
    // The table stores the icon as a path under the assets folder without an extension, so
    // "Sprites/Abilities/Piercing" is looked up with ".png" added.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(FURROW_TEST_ASSETS) / (sprite + ".png")))
        << sprite << " is not drawn";
    EXPECT_TRUE(used.insert(sprite).second) << sprite << " is another ability's icon";
  }
  for (const std::string& name : names) EXPECT_FALSE(FindAbility(name)->description.empty()) << name << " has no line";
}


// --- the choice screen ---

class ChoiceScreenTest : public AbilitiesTest {
 protected:
  // The canvas has to exist before a test opens a screen: level-up screens are instantiated under
  // it, and the angel tests look for their screen among its children.
  ChoiceScreenTest() {
    canvas = w.engine.instantiate(w.templ("T/Canvas", R"({"name": "Canvas",
        "components": [{"type": "Canvas"}, {"type": "RectTransform"}]})"));
  }
  // A button holds two texts, the name and the "Description" line. This returns the first one
  // found, so it relies on the name coming first in the template.
  static std::string label(furrow::Entity* button) {
    return button->getComponentInChildren<furrow::ui::Text>(true)->text;
  }
  static std::string icon(furrow::Entity* button) {
    return button->transform().find("Icon")->getComponent<furrow::ui::Image>()->sprite;
  }
  furrow::Entity* canvas = nullptr;
};

TEST_F(ChoiceScreenTest, ALevelUpScreenShowsThreeNamesAndAppliesOneChoice) {
  PlayerScript& p = w.farmhand();
  furrow::Entity* screen = w.engine.instantiate(p.vitals().abilitySelection, canvas);
  ASSERT_NE(screen, nullptr);
  auto* sel = screen->getComponent<AbilitySelection>();
  // The owner, the kind and the names are filled in before the first frame, because the screen has
  // put them on its buttons by the end of that frame.
  sel->ps = &p;
  sel->isLevel = true;
  sel->skill = {"Piercing", "Three Way", "Bullet Speed Up"};
  // A reference that turns false once the entity is destroyed. The plain pointers screen and sel
  // must not be used after that.
  furrow::EntityRef screenRef = screen;
  w.frames(1);
  EXPECT_EQ(label(sel->button[0].get()), "Piercing");
  EXPECT_EQ(label(sel->button[1].get()), "Three Way");
  EXPECT_EQ(label(sel->button[2].get()), "Bullet Speed Up");
  EXPECT_EQ(icon(sel->button[0].get()), "Sprites/Abilities/Piercing");
  EXPECT_EQ(icon(sel->button[1].get()), "Sprites/Abilities/ThreeWay");

  // A click before the screen is ready does nothing.
  sel->button[0]->getComponent<furrow::ui::Button>()->press();
  EXPECT_TRUE(p.abilities().abilitiesObtained.empty());

  // The screen's clip runs in real time: it becomes selectable while the game stands still.
  w.engine.time().setTimeScale(0.f);
  // framesUntil returns the number of frames it ran, so a result below the limit of 90 means the
  // condition was met and did not time out.
  EXPECT_LT(w.framesUntil([&] { return sel->Selectable(); }, 90), 90);
  EXPECT_TRUE(sel->button[2]->activeSelf());
  EXPECT_TRUE(w.playing("AbilitySelection"));

  // Two presses in a row with no frame between them: only the first may count, so Three Way is
  // applied and Piercing is not.
  sel->button[1]->getComponent<furrow::ui::Button>()->press();
  sel->button[0]->getComponent<furrow::ui::Button>()->press();
  EXPECT_THAT(p.abilities().abilitiesObtained, ElementsAre("Three Way"));
  EXPECT_TRUE(p.abilities().threeWay);
  EXPECT_FALSE(p.abilities().shots.pierce);
  EXPECT_LT(w.framesUntil([&] { return !screenRef; }, 90), 90) << "the poof clip removes the screen";
}

TEST_F(ChoiceScreenTest, AnAngelOffersABlessingOrAHealOnce) {
  PlayerScript& p = w.farmhand();
  // Which blessing comes is the generator's next draw from 0 to 99.
  w.engine.random().reseed(99);
  const int r = w.engine.random().range(0, 100);
  w.engine.random().reseed(99);
  const char* blessing = r < 40 ? "Heal Up" : r < 75 ? "Bullet Speed Up" : "Health Up";

  furrow::Entity* angel = w.engine.createEntity("Angel");
  angel->setTag("Angel");
  furrow::EntityRef angelRef = angel;
  p.OpenAngelChoice(angel);
  EXPECT_EQ(angel->tag(), "Untagged");
  // The first call has already changed the tag, so this one must not open a second screen.
  p.OpenAngelChoice(angel);  // the same trigger again in this frame: used up
  ASSERT_EQ(canvas->transform().childCount(), 1);
  auto* sel = canvas->transform().child(0)->getComponent<AbilitySelection>();
  EXPECT_TRUE(sel->isAngel);
  EXPECT_EQ(sel->ps.get(), &p);
  EXPECT_EQ(sel->skill[0], blessing);
  EXPECT_EQ(sel->skill[1], "Heal");

  w.framesUntil([&] { return sel->Selectable(); }, 90);
  EXPECT_FALSE(angelRef) << "the angel is gone";
  EXPECT_EQ(label(sel->button[0].get()), blessing);
  EXPECT_EQ(label(sel->button[1].get()), "Heal");
  EXPECT_EQ(icon(sel->button[1].get()), "Sprites/Abilities/Heal");
  EXPECT_FALSE(sel->button[2]->activeSelf()) << "an angel shows two buttons";

  // Set well below the maximum so that the whole heal of 18 shows, at the starting modifier of 1,
  // without being capped.
  p.vitals().healthPoints = 100;
  sel->button[1]->getComponent<furrow::ui::Button>()->press();
  EXPECT_EQ(p.vitals().healthPoints, 100 + 18);
  EXPECT_TRUE(p.abilities().abilitiesObtained.empty());
}

// Each case opens its kind of screen and compares the name, line and icon button by button. Only
// as many buttons are checked as the case lists, so the angel's hidden third button is left out.
TEST_F(ChoiceScreenTest, EachCardSaysWhatItsAbilityDoes) {
  struct Case {
    const char* kind;
    // Opens the screen and returns its component, ready for the wait until it is selectable.
    std::function<AbilitySelection*(PlayerScript&)> open;
    std::vector<std::pair<std::string, std::string>> cards;  // name and line, button by button
  };
  auto levelUp = [&](PlayerScript& p) {
    auto* sel = w.engine.instantiate(p.vitals().abilitySelection, canvas)->getComponent<AbilitySelection>();
    sel->ps = &p;
    sel->isLevel = true;
    sel->skill = {"Piercing", "Enmity", "Stamina"};
    return sel;
  };
  auto angel = [&](PlayerScript& p) {
    // A seed whose next draw from 0 to 99 is Bullet Speed Up's (40 to 74).
    std::uint64_t seed = 1;
    // Seeds are tried from 1 upwards until the first draw falls within the band. That trial uses
    // up the draw, so the generator is reseeded with the same value before the angel opens.
    for (;; ++seed) {
      w.engine.random().reseed(seed);
      const int r = w.engine.random().range(0, 100);
      if (r >= 40 && r < 75) break;
    }
    w.engine.random().reseed(seed);
    furrow::Entity* a = w.engine.createEntity("Angel");
    a->setTag("Angel");
    p.OpenAngelChoice(a);
    // The newest screen is the last child of the canvas, whatever was opened there earlier.
    return canvas->transform().child(canvas->transform().childCount() - 1)->getComponent<AbilitySelection>();
  };
  const Case cases[] = {
      {"level-up", levelUp,
       {{"Piercing", "Throws go through enemies"},
        {"Enmity", "Run faster the more health you have lost"},
        {"Stamina", "Hit harder the more health you have lost"}}},
      {"angel", angel, {{"Bullet Speed Up", "Throw faster"}, {"Heal", "Get back some of your health"}}},
  };
  PlayerScript& p = w.farmhand();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    AbilitySelection* sel = c.open(p);
    w.framesUntil([&] { return sel->Selectable(); }, 90);
    for (std::size_t i = 0; i < c.cards.size(); ++i) {
      furrow::Entity* b = sel->button[i].get();
      EXPECT_EQ(label(b), c.cards[i].first);
      furrow::Entity* line = b->transform().find("Description");
      ASSERT_NE(line, nullptr) << "button " << i << " has no description";
      EXPECT_EQ(line->getComponent<furrow::ui::Text>()->text, c.cards[i].second);
      EXPECT_TRUE(line->activeInHierarchy());
      EXPECT_EQ(icon(b), FindAbility(c.cards[i].first)->icon);
    }
    // The first case's screen is removed before the second case opens its own on the same canvas
    // and for the same farmhand.
    w.engine.destroy(&sel->entity());
    w.frames(1);
  }
}

// Every line is laid out in the box of every button, since an ability may land on any of them. The
// helper builds its own canvas, so the plain fixture is enough here.
TEST_F(AbilitiesTest, EveryLineFitsOnOneLineOfItsCard) {
  PlayerScript& p = w.farmhand();
  const std::set<std::string> names = namesOnOffer(w, p);
  std::string error;
  const auto font =
      furrow::Font::loadFile(std::filesystem::path(FURROW_TEST_ASSETS) / "Fonts/DejaVuSans.ttf", &error);
  ASSERT_TRUE(font) << error;
  auto* sel = w.engine.instantiate(p.vitals().abilitySelection)->getComponent<AbilitySelection>();
  for (const furrow::EntityRef& b : sel->button) {
    const furrow::Entity* line = b->transform().find("Description");
    ASSERT_NE(line, nullptr);
    // Box and style come from the template itself, so a change to the card's size or font settings
    // is tested without touching this code.
    const furrow::Vec2 box = line->getComponent<furrow::ui::RectTransform>()->size();
    const furrow::TextStyle style = line->getComponent<furrow::ui::Text>()->style();
    for (const std::string& name : names) {
      const furrow::TextLayout l = furrow::layoutText(*font, FindAbility(name)->description, box, style);
      // Both checks are needed: text cut short to fit could still come out as a single line.
      EXPECT_EQ(l.lines.size(), 1u) << name << " on " << b->name();
      EXPECT_FALSE(l.truncated) << name << " does not fit " << b->name();
    }
  }
}

TEST_F(ChoiceScreenTest, ADevilKeepsTheNamesOfItsTemplate) {
  PlayerScript& p = w.farmhand();
  furrow::Entity* screen = w.engine.instantiate(p.vitals().abilitySelection, canvas);
  auto* sel = screen->getComponent<AbilitySelection>();
  sel->ps = &p;
  sel->isDevil = true;
  // No names were assigned to skill, so whatever the buttons show now comes from the template.
  w.framesUntil([&] { return sel->Selectable(); }, 90);
  EXPECT_TRUE(sel->Selectable());
  EXPECT_EQ(label(sel->button[0].get()), "Cheese") << "a devil keeps the names of its template";
  EXPECT_EQ(icon(sel->button[0].get()), "Sprites/Abilities/Cheese");
  EXPECT_TRUE(sel->button[2]->activeSelf());
}

// --- the shields ---

float headingDegrees(const furrow::Entity& e) {
  const furrow::Vec3 f = e.transform().forward();
  // The heading is 0 along +z and 90 along +x, and the result lies between -180 and 180.
  return std::atan2(f.x, f.z) * 180.f / 3.14159265f;
}

// Gives the smaller angle between two headings, from 0 to 180, across the wrap as well: 170 and
// -170 differ by 340, which becomes 20.
float angleBetween(const furrow::Entity& a, const furrow::Entity& b) {
  const float d = std::fmod(std::abs(headingDegrees(a) - headingDegrees(b)), 360.f);
  return std::min(d, 360.f - d);
}

TEST_F(AbilitiesTest, TheTwoShieldsStandAtRightAnglesAndCircleTheFarmhand) {
  PlayerScript& p = w.farmhand();
  // A turned farmhand shows that the first shield starts from the farmhand's own heading; at 0
  // degrees a fixed start would pass too.
  p.transform().setEulerAngles({0.f, 30.f, 0.f});
  p.AbilityEnabler("Protection");
  furrow::Entity* protection = p.ProtectionShieldEntity();
  ASSERT_NE(protection, nullptr);
  EXPECT_TRUE(p.abilities().protect);
  EXPECT_NEAR(headingDegrees(*protection), 30.f, 0.01f);
  // The protection has turned on by the time the cheese arrives, so the right angle holds only if
  // the second shield is placed from the first one's current heading.
  w.frames(10);
  p.AbilityEnabler("Cheese");
  furrow::Entity* cheese = p.CheeseShieldEntity();
  ASSERT_NE(cheese, nullptr);
  EXPECT_NEAR(angleBetween(*protection, *cheese), 90.f, 0.01f);

  const float before = headingDegrees(*protection);
  p.transform().setPosition({4.f, 0.f, -2.f});
  w.frames(20);
  for (furrow::Entity* s : {protection, cheese}) {
    EXPECT_NEAR(glm::distance(s->transform().position(), furrow::Vec3(4.f, 0.f, -2.f)), 0.f, 1e-4f) << s->name();
  }
  // Adding 360 before the remainder keeps the turn positive across the wrap: from 175 to -165 is
  // -340, which becomes 20.
  EXPECT_NEAR(std::fmod(headingDegrees(*protection) - before + 360.f, 360.f), 20.f, 0.05f) << "a degree a frame";
  EXPECT_NEAR(angleBetween(*protection, *cheese), 90.f, 0.05f) << "both turn alike";

  const float paused = headingDegrees(*protection);
  w.engine.time().setTimeScale(0.f);
  w.frames(10);
  EXPECT_NEAR(headingDegrees(*protection), paused, 1e-3f) << "a paused game holds the shields still";
}

// The same rule in the other order, again after some frames of turning, so neither shield may
// depend on being the first.
TEST_F(AbilitiesTest, CheeseFirstThenProtectionIsAlsoAQuarterTurnApart) {
  PlayerScript& p = w.farmhand();
  p.AbilityEnabler("Cheese");
  w.frames(7);
  p.AbilityEnabler("Protection");
  EXPECT_NEAR(angleBetween(*p.CheeseShieldEntity(), *p.ProtectionShieldEntity()), 90.f, 0.01f);
}

/// An enemy stand-in: a kinematic body on the enemy layer, tagged "Enemy".
furrow::Entity* enemyAt(test::AbilityWorld& w, furrow::Vec3 at, const char* tag = "Enemy") {
  // The tag is part of the template's path, so each tag gets a template of its own. The capsule is
  // 2 high with its centre 1 above the origin, so it stands on the given position.
  furrow::Entity* e = w.engine.instantiate(w.templ(std::string("T/Enemy") + tag, std::string(R"({"name": "Enemy", "tag": ")") + tag + R"(", "layer": 11,
      "components": [{"type": "RigidBody", "isKinematic": true, "useGravity": false},
                     {"type": "CapsuleCollider", "radius": 0.5, "height": 2, "center": [0, 1, 0]}]})"));
  e->transform().setPosition(at);
  return e;
}

TEST_F(AbilitiesTest, ACheesePieceStunsTheFirstEnemyOnceUntilTheNextRoom) {
  PlayerScript& p = w.farmhand();
  p.AbilityEnabler("Cheese");
  furrow::Entity* cheese = p.CheeseShieldEntity();
  furrow::Entity* piece = cheese->transform().child(0);
  EXPECT_EQ(piece->tag(), "Cheese");
  EXPECT_EQ(piece->layer(), 17);
  w.frames(2);
  // The enemy's origin goes 0.6 below the piece, which puts the piece inside the capsule, so they
  // touch without either having to move.
  furrow::Entity* enemy = enemyAt(w, piece->transform().position() - furrow::Vec3(0.f, 0.6f, 0.f));
  w.framesUntil([&] { return !piece->activeSelf(); }, 10);
  EXPECT_FALSE(piece->activeSelf());
  // Only the piece that touched the enemy is used up; its neighbour stays ready.
  EXPECT_TRUE(cheese->transform().child(1)->activeSelf());
  StunPrefab* stars = enemy->getComponentInChildren<StunPrefab>();
  ASSERT_NE(stars, nullptr) << "the stun effect sits on the enemy";
  EXPECT_NEAR(stars->transform().position().y, enemy->transform().position().y + 2.f, 1e-3f);

  // The stars turn 10 degrees a frame and go after three quarters of a second.
  furrow::EntityRef starsRef = &stars->entity();
  const int lived = w.framesUntil([&] { return !starsRef; }, 100);
  // The world runs 45 frames a second, so 0.75 seconds is 33.75 frames. The tolerance allows for
  // whole frames at both ends.
  EXPECT_NEAR(lived, 0.75f * 45.f, 2.f);

  // The flag is a static request: the shield brings its pieces back on the next frame and clears
  // it. Left set, it would also reach shields created by later tests.
  CheeseShieldPivot::activateCheeseShield = true;
  w.frames(1);
  EXPECT_TRUE(piece->activeSelf()) << "a room transition brings the pieces back";
  EXPECT_FALSE(CheeseShieldPivot::activateCheeseShield);
}

TEST_F(AbilitiesTest, TheProtectionShieldStopsEnemyProjectilesAndStays) {
  PlayerScript& p = w.farmhand();
  p.AbilityEnabler("Protection");
  furrow::Entity* shield = p.ProtectionShieldEntity();
  furrow::Entity* piece = shield->transform().child(0);
  w.frames(2);
  // The body sits on the root and the collider on a child, so the shield touches the child but has
  // to deactivate the root.
  furrow::Entity* shot = w.engine.instantiate(w.templ("T/Shot", R"({"name": "Shot", "tag": "EnemyBullet", "layer": 16,
      "components": [{"type": "RigidBody", "useGravity": false}],
      "children": [{"name": "Ball", "layer": 16, "components": [{"type": "SphereCollider", "radius": 0.2}]}]})"));
  const furrow::Vec3 at = piece->transform().position();
  // The shot starts 4 units further out on the side where the piece is and flies back towards it:
  // from +4 at -10, or from -4 at +10. At that speed the distance takes about 0.4 seconds, or 18
  // frames, well within the limit of 45.
  shot->transform().setPosition(at + furrow::Vec3(4.f, 0.f, 0.f) * (at.x >= 0.f ? 1.f : -1.f));
  shot->getComponent<furrow::RigidBody>()->setVelocity(furrow::Vec3(-10.f, 0.f, 0.f) * (at.x >= 0.f ? 1.f : -1.f));
  w.framesUntil([&] { return !shot->activeSelf(); }, 45);
  EXPECT_FALSE(shot->activeSelf()) << "the whole projectile is stopped";
  EXPECT_TRUE(piece->activeSelf()) << "the protection is never used up";
}

}  // namespace
