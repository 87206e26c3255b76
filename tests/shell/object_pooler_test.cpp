// The object pool: ring order, take-over of copies in use, unknown tags and bad definitions.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/services/world_services.h"
#include "shell/object_pooler.h"
#include "shell/shell_world.h"
#include "support/test_world.h"

using furrow::Entity;
using furrow::Vec3;
using ::testing::HasSubstr;

namespace {

/// Records where its entity was when it was enabled (pooled templates reset there).
class Shot : public furrow::Component {
  FURROW_COMPONENT(Shot)
 public:
  // Counts how often the copy was enabled, which is not the same as how often it was handed out: a
  // copy taken over while active adds nothing.
  int uses = 0;
  Vec3 enabledAt{0};
  void onEnable() override {
    ++uses;
    enabledAt = transform().position();
  }
};

// Holds a world with the Shot component and a template that uses it. The tests spawn through the
// pooler's static instance, which is cleared again after each test.
class ObjectPoolerTest : public ::testing::Test {
 protected:
  ObjectPoolerTest() {
    // The type has to be registered before the template below is loaded, since that template names
    // it.
    w.engine.components().add<Shot>();
    w.templ("T/Shot", R"({"name": "Shot", "tag": "Bullet", "components": [{"type": "Shot"}]})");
  }
  ~ObjectPoolerTest() override { ObjectPooler::Instance = nullptr; }
  ObjectPooler& pooler(const std::string& pools) {
    // The pool list is pasted as raw JSON into a small scene, so the pooler is made by a scene
    // load as in the game.
    w.templ("Scenes/pool", R"({"entities": [{"name": "Level", "components": [
        {"type": "ObjectPooler", "pools": )" +
                               pools + "}]}]}");
    EXPECT_TRUE(w.engine.loadSceneNow("pool"));
    // The pools are built during the first frame, so spawning has to wait for it.
    w.frames(1);
    return *ObjectPooler::Instance;
  }
  // Expects the template to be refused and returns its messages joined together. No pooler is
  // created on this path.
  std::string loadErrors(const std::string& pools) {
    const std::string json =
        R"({"name": "P", "components": [{"type": "ObjectPooler", "pools": )" + pools + "}]}";
    EXPECT_EQ(w.engine.templates().loadFromText("T/BadPool", json), nullptr);
    std::string all;
    for (const auto& l : w.engine.templates().errors("T/BadPool"))
      all += l;
    return all;
  }
  Entity* spawn(const char* tag, Vec3 at) {
    return ObjectPooler::Instance->SpawnFromPool(tag, at, furrow::identityRotation());
  }
  test::World w;
};

TEST_F(ObjectPoolerTest, BuildsInactiveCopiesUnderPoolerAndTagEntities) {
  pooler(R"([{"tag": "pb", "prefab": "T/Shot", "size": 3}, {"tag": "Coin", "prefab": "T/Shot", "size": 2}])");
  Entity* holder = w.engine.find("Pooler");
  ASSERT_NE(holder, nullptr);
  // The tree has three levels: the holder, one entity for each tag in the order of the list, and
  // the copies below their tag.
  ASSERT_EQ(holder->transform().childCount(), 2);
  EXPECT_EQ(holder->transform().child(0)->name(), "pb");
  EXPECT_EQ(holder->transform().child(0)->transform().childCount(), 3);
  EXPECT_EQ(holder->transform().child(1)->transform().childCount(), 2);
  for (Entity* copy : holder->transform().child(0)->transform().children())
    EXPECT_FALSE(copy->activeSelf());
  // The copies carry the tag "Bullet", but the search does not find them while they are inactive,
  // so waiting copies cannot be mistaken for shots in flight.
  EXPECT_TRUE(w.engine.findAllWithTag("Bullet").empty());
}

TEST_F(ObjectPoolerTest, TheRingHandsOutTheOldestEvenWhileItIsStillInUse) {
  pooler(R"([{"tag": "pb", "prefab": "T/Shot", "size": 3}])");
  Entity* a = spawn("pb", {1, 0, 0});
  Entity* b = spawn("pb", {2, 0, 0});
  Entity* c = spawn("pb", {3, 0, 0});
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_TRUE(a->activeSelf());
  // With three copies the fourth spawn comes round to the first again, and it is moved from x = 1
  // to x = 4 without being switched off.
  Entity* again = spawn("pb", {4, 0, 0});  // a is still flying
  EXPECT_EQ(again, a);
  EXPECT_NEAR(a->transform().position().x, 4.f, 1e-5f);
  EXPECT_EQ(a->getComponent<Shot>()->uses, 2) << "enabled once when made, once when handed out; "
                                                 "an active copy taken over is not enabled again";
}

TEST_F(ObjectPoolerTest, AReleasedCopyComesBackInItsTurnAndIsEnabledWhereItWas) {
  pooler(R"([{"tag": "pb", "prefab": "T/Shot", "size": 3}])");
  Entity* a = spawn("pb", {1, 0, 0});
  // The release does not move the copy forward in the ring: b and the third copy are still handed
  // out first, and a returns with the fourth spawn.
  a->setActive(false);  // its owner releases it at once
  Entity* b = spawn("pb", {2, 0, 0});
  EXPECT_NE(b, a) << "not earlier than its turn";
  spawn("pb", {3, 0, 0});
  Entity* next = spawn("pb", {9, 0, 0});
  EXPECT_EQ(next, a);
  // Enabled once when made, once at the first spawn and once more now, because this time it was
  // inactive when its turn came.
  EXPECT_EQ(a->getComponent<Shot>()->uses, 3);
  // The copy is switched on at x = 1, where it was released, and only then moved to x = 9. A
  // component that needs its new position cannot read it in its on-enable.
  EXPECT_NEAR(a->getComponent<Shot>()->enabledAt.x, 1.f, 1e-5f) << "on-enable runs before the move";
  EXPECT_NEAR(a->transform().position().x, 9.f, 1e-5f);
}

TEST_F(ObjectPoolerTest, AnUnknownTagLogsHelloPoolAndGivesNone) {
  pooler(R"([{"tag": "pb", "prefab": "T/Shot", "size": 1}])");
  furrow::LogCapture cap(w.engine.log());
  EXPECT_EQ(spawn("Hello", {0, 0, 0}), nullptr);
  // The whole log must be this one line, so a second message would fail the test too.
  EXPECT_THAT(cap.lines(), ::testing::ElementsAre("Hello pool"));
}

TEST_F(ObjectPoolerTest, BadDefinitionsAreLoadErrors) {
  // The later entry is the one refused, and the message names the earlier one that holds the tag.
  EXPECT_THAT(
      loadErrors(
          R"([{"tag": "pb", "prefab": "T/Shot", "size": 2}, {"tag": "pb", "prefab": "T/Shot", "size": 1}])"),
      HasSubstr("pools[1] ('pb'): the tag is already used by pools[0]"));
  EXPECT_THAT(loadErrors(R"([{"tag": "Coin", "prefab": "T/Shot", "size": 0}])"),
              HasSubstr("pools[0] ('Coin'): size must be from 1 to 1000, not 0"));
  EXPECT_THAT(loadErrors(R"([{"tag": "Coin", "size": 4}])"), HasSubstr("pools[0] ('Coin'): has no prefab"));
  EXPECT_THAT(loadErrors(R"([{"tag": "Coin", "prefab": "T/Nothing", "size": 4}])"),
              HasSubstr("the template 'T/Nothing' could not be loaded"));
}

TEST_F(ObjectPoolerTest, PoolsBuiltInCodeSkipBadEntriesWithALogLine) {
  Entity* host = w.engine.createEntity("Host");
  // Adding the component in code goes past the checks made when a template is loaded, so the
  // pooler has to check the list itself.
  auto* p = host->addComponent<ObjectPooler>();
  ObjectPooler::Pool good{"pb", {"T/Shot", w.engine.templates().get("T/Shot")}, 2};
  ObjectPooler::Pool dup = good;
  ObjectPooler::Pool empty{"Coin", good.prefab, 0};
  // The list must be filled before the first frame, which builds the pools. Only the first entry
  // is valid: the second repeats its tag and the third has size 0, which gives the two log lines.
  p->pools = {good, dup, empty};
  furrow::LogCapture cap(w.engine.log());
  w.frames(1);
  EXPECT_EQ(p->poolDictionary.size(), 1u);
  EXPECT_EQ(cap.count("is not built"), 2);
  EXPECT_NE(p->SpawnFromPool("pb", {0, 0, 0}, furrow::identityRotation()), nullptr);
  // A pool that was skipped behaves like an unknown tag and gives null.
  EXPECT_EQ(p->SpawnFromPool("Coin", {0, 0, 0}, furrow::identityRotation()), nullptr);
}

TEST(ObjectPoolerBattle, TheBattleSceneDefinesThePoolsItNeeds) {
  // The battle scene as the game runs it: with physics, navigation and animation.
  test::ShellWorld w;
  // Declared after the world, so these services are destroyed before the engine they were made on.
  furrow::WorldServices world(w.engine);
  ASSERT_TRUE(w.engine.loadSceneNow("battle"));
  w.frames(1);
  ASSERT_NE(ObjectPooler::Instance, nullptr);
  for (const char* tag : {"pb", "Coin"})
    EXPECT_NE(ObjectPooler::Instance->SpawnFromPool(tag, {0, 0, 0}, furrow::identityRotation()), nullptr)
        << tag;
  // The battle scene is left while its physics and navigation still exist, and the pointer to its
  // pooler is cleared after that.
  w.engine.loadSceneNow("bootstrap");
  ObjectPooler::Instance = nullptr;
}

}  // namespace
