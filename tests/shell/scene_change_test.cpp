// Launch routing from the bootstrap scene, scene changes through the fader (also from the paused
// game), the theme following the target scene, and one-shot effects that remove themselves.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "shell/audio_manager.h"
#include "shell/fade_control_script.h"
#include "shell/player_attributes.h"
#include "shell/shell_world.h"

namespace {

// Checks which scene a launch ends in, and how the fader, the theme and the time scale behave
// around a scene change. A test boots through launch(), then starts a change from the fader's
// script or the play button and steps frames while the cover closes, the scene loads and the cover
// opens again. The constructor's listener appends loaded scene indices to loads, so tests that
// look at one later change clear the list or count past the launch entries. The last test stands
// apart from the fixture and uses a world of its own.
class SceneChangeTest : public ::testing::Test {
 protected:
  SceneChangeTest() {
    // Registered before any scene is loaded, so the bootstrap load is recorded too: a launch that
    // ends in the menu leaves {0, 1}.
    w.engine.addSceneLoadedListener([this](int index, const std::string&) { loads.push_back(index); });
  }

  /// Boots the game as the application does and lets the routing happen.
  void launch(bool tutorialPlayed) {
    // Must be stored before the bootstrap scene loads, because the routing depends on it: with 1
    // the launch ends in scene 1, without it in scene 2.
    if (tutorialPlayed) w.engine.store().setInt("FirstTime", 1);
    // ASSERT_TRUE needs a void function and leaves only launch(); after a failed load the calling
    // test body still runs on.
    ASSERT_TRUE(w.engine.loadSceneNow("bootstrap"));
    w.frames(2);
  }
  // A missing manager, sound entry or source counts as not playing, so this can be asked at any
  // time.
  bool themePlaying() const {
    const AudioManager* m = AudioManager::instance;
    if (!m) return false;
    const auto it = std::find_if(m->sounds.begin(), m->sounds.end(),
                                 [](const Sound& s) { return s.name == "ThemeMusic"; });
    return it != m->sounds.end() && it->source && it->source->isPlaying();
  }
  /// The fader made by the shell (a persistent root, active or not).
  furrow::Entity* fader() const {
    for (furrow::Entity* e : w.engine.roots())
      if (e->name() == "Fader") return e;
    return nullptr;
  }
  // Alpha of the cover image, from 0 (clear) to 1 (opaque). The fader and its child are used
  // unchecked, so call this only after launch().
  float coverOpacity() const {
    furrow::Entity* cover = fader()->transform().find("Cover");
    return cover->getComponent<furrow::ui::Image>()->color.a;
  }

  test::ShellWorld w;
  std::vector<int> loads;
};

TEST_F(SceneChangeTest, FirstLaunchGoesStraightIntoBattleWithTheBaseLoadoutAndNoMusic) {
  launch(false);
  EXPECT_EQ(w.engine.currentSceneIndex(), 2);
  ASSERT_NE(PlayerAttributes::pa, nullptr);
  EXPECT_EQ(PlayerAttributes::pa->health, 150);
  EXPECT_EQ(PlayerAttributes::pa->power, 50);
  EXPECT_FALSE(themePlaying());
  ASSERT_NE(fader(), nullptr);
  EXPECT_FALSE(fader()->activeSelf()) << "no fade at launch";
  EXPECT_TRUE(AudioManager::instance->entity().isPersistent());
  EXPECT_EQ(w.engine.store().getInt("FirstTime", 0), 0) << "the tutorial stores it, not the launch";
}

TEST_F(SceneChangeTest, LaterLaunchesGoToTheMenuWithTheTheme) {
  launch(true);
  EXPECT_EQ(w.engine.currentSceneIndex(), 1);
  EXPECT_TRUE(themePlaying());
  EXPECT_EQ(PlayerAttributes::pa->health, 150) << "the inventory page's totals, with nothing equipped";
  ASSERT_NE(fader(), nullptr);
  EXPECT_FALSE(fader()->activeSelf());
  EXPECT_EQ(loads, (std::vector<int>{0, 1}));
}

TEST_F(SceneChangeTest, AChangeFromThePausedGameCoversLoadsAtNormalSpeedAndUncovers) {
  launch(true);
  loads.clear();
  w.engine.time().setTimeScale(0.f);
  FadeControlScript::fcs->SceneChange(2);
  EXPECT_TRUE(fader()->activeSelf());
  // No frame has run since SceneChange(2), so the theme has to stop inside that call and not at
  // the load.
  EXPECT_FALSE(themePlaying()) << "the theme is for the menu only";

  // Covering runs in real time although the game is paused.
  const int covering = w.framesUntil([&] { return !loads.empty(); });
  // More than 3 frames shows that the load waits for the cover; fewer than 45 shows that a time
  // scale of 0 does not stall it.
  EXPECT_GT(covering, 3);
  EXPECT_LT(covering, 45);
  EXPECT_EQ(loads, std::vector<int>{2});
  EXPECT_EQ(w.engine.currentSceneIndex(), 2);
  // The test set the scale to 0 above, so 1 here means the change itself restored it by the time
  // of the load.
  EXPECT_FLOAT_EQ(w.engine.time().timeScale(), 1.f);
  EXPECT_TRUE(fader()->activeSelf());
  EXPECT_NEAR(coverOpacity(), 1.f, 1e-4f) << "the new scene starts hidden";

  const int uncovering = w.framesUntil([&] { return !fader()->activeSelf(); });
  EXPECT_GT(uncovering, 3);
  EXPECT_LT(uncovering, 45);
  EXPECT_EQ(loads, std::vector<int>{2}) << "one load per change";

  // And back to the menu, where the theme starts again.
  FadeControlScript::fcs->SceneChange(1);
  // Again no frame has passed: the theme starts with the request, while the battle scene is still
  // loaded.
  EXPECT_TRUE(themePlaying());
  w.framesUntil([&] { return !fader()->activeSelf(); });
  EXPECT_EQ(w.engine.currentSceneIndex(), 1);
  EXPECT_EQ(loads, (std::vector<int>{2, 1}));
}

TEST_F(SceneChangeTest, TheFaderHoldsItsCoverUntilTheSceneHasLoaded) {
  launch(true);
  w.engine.time().setTimeScale(0.f);
  FadeControlScript::fcs->SceneChange(1);
  // This pointer is used again after the load, which works because the fader is persistent and not
  // rebuilt with the scene.
  const furrow::Animator* anim = fader()->getComponent<furrow::Animator>();
  float last = -1.f;
  bool rising = true;
  // Opacity only grows until the load; the "disappear" clip starts a frame after it.
  while (loads.size() < 3 && w.engine.time().frameCount() < 300) {
    w.frames(1);
    // Asked again because the load may have happened in the frame just run; opacity is compared
    // only for frames before it.
    if (loads.size() < 3) {
      rising = rising && coverOpacity() >= last;
      last = coverOpacity();
    }
  }
  EXPECT_TRUE(rising);
  EXPECT_NE(anim->currentState(), "Disappear");
  w.frames(2);
  EXPECT_EQ(anim->currentState(), "Disappear");
}

TEST_F(SceneChangeTest, TheMenuShowsTheProfileAndItsPlayButtonFadesIntoBattle) {
  w.engine.store().setInt("Crystals", 42);
  // The title shows the stored chapter plus one, so 2 appears as "3." below. Both values are
  // stored before launch() so that the menu finds them when it starts.
  w.engine.store().setInt("ChapterEntered", 2);
  launch(true);
  w.frames(1);
  auto label = [&](const char* path) { return w.engine.find(path)->getComponent<furrow::ui::Text>()->text; };
  EXPECT_EQ(label("Canvas/ResourceBar/Crystals/Count"), "42");
  EXPECT_EQ(label("Canvas/ResourceBar/Level/Number"), "1");
  EXPECT_EQ(label("Canvas/Pages/Panel/MainPage/TitlePlate/ChapterTitle"), "3. Toxic Woods");
  EXPECT_EQ(label("Canvas/Pages/Panel/MainPage/TitlePlate/Progress"), "Highest Stage: 0/40");
  EXPECT_NE(w.engine.find("Canvas/Pages/Panel/MainPage/IslandPicture/MainIsland/Main"), nullptr);

  loads.clear();
  w.engine.find("Canvas/Pages/Panel/MainPage/PlayButton")->getComponent<furrow::ui::Button>()->press();
  EXPECT_TRUE(fader()->activeSelf());
  EXPECT_FALSE(themePlaying());
  w.framesUntil([&] { return !fader()->activeSelf(); });
  EXPECT_EQ(loads, std::vector<int>{2});
  EXPECT_EQ(w.engine.currentSceneIndex(), 2);
}

TEST(DestroySelfScript, TheClipsEventRemovesTheEffect) {
  test::ShellWorld w;
  const auto& puff = w.templ("T/Puff", R"({"name": "Puff", "components": [
      {"type": "DestroySelfScript"},
      {"type": "Animator", "controller": "Menu/Animation/InsufficientWarning"}]})");
  furrow::Entity* e = w.engine.instantiate(puff);
  // The reference yields null once the entity is gone, whereas the plain pointer could not be
  // tested after that.
  const furrow::EntityRef ref = e->ref();
  // Nothing in the test destroys the entity, so the clip's event has to do it, somewhere between
  // frame 45 and frame 90.
  w.frames(45);
  EXPECT_TRUE(ref.get()) << "still playing after one second";
  w.frames(45);
  EXPECT_FALSE(ref.get());
}

}  // namespace
