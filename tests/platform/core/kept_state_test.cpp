// What the engine keeps instead of working it out on every ask: each component's isActiveAndEnabled()
// and each tree's count of tagged entities (which lets finds by tag skip trees) must follow every change
// of what they depend on, at once, hooks included.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/engine.h"
#include "support/platform_world.h"
#include "support/recorder.h"

using furrow::Component;
using furrow::Entity;
using ::testing::ElementsAre;

namespace {

/// isActiveAndEnabled() as it is defined: enabled, on an entity active in the hierarchy, and neither
/// being destroyed.
bool definedActiveAndEnabled(const Component& c) {
  return c.enabled() && !c.isDestroyPending() && c.entity().activeInHierarchy() &&
         !c.entity().isDestroyPending();
}

/// In its on-disable, notes in `seen` what its entity's other components say of themselves.
class SiblingWatcher : public Component {
  FURROW_COMPONENT(SiblingWatcher)
 public:
  std::vector<bool>* seen = nullptr;
  void onDisable() override {
    for (const auto& c : entity().components())
      if (c.get() != this) seen->push_back(c->isActiveAndEnabled());
  }
};

class KeptActiveAndEnabled : public ::testing::Test {
 protected:
  KeptActiveAndEnabled() {
    test::registerTestComponents(e);
    root = e.createEntity("Root");
    child = e.createEntity("Child", root);
    leaf = e.createEntity("Leaf", child);
    for (Entity* x : {root, child, leaf}) {
      x->addComponent<test::Idle>();
      x->addComponent<test::Recorder>();
    }
    leaf->getComponent<test::Idle>()->setEnabled(false);
    w.frames(1);
  }
  /// Every component of every live entity agrees with the definition.
  void expectAllAgree(const std::string& after) {
    std::function<void(const Entity&)> check = [&](const Entity& x) {
      for (const auto& c : x.components())
        EXPECT_EQ(c->isActiveAndEnabled(), definedActiveAndEnabled(*c))
            << after << ": " << c->type().name << " on " << x.path();
      for (const Entity* ch : x.transform().children())
        check(*ch);
    };
    for (const Entity* r : e.roots())
      check(*r);
  }
  test::PlatformWorld w;
  furrow::Engine& e = w.engine;
  Entity *root = nullptr, *child = nullptr, *leaf = nullptr;
};

TEST_F(KeptActiveAndEnabled, FollowsEveryChangeOfWhatItDependsOn) {
  Entity* shelf = e.createEntity("Shelf");
  shelf->setActive(false);
  const struct {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"the root deactivated", [&] { root->setActive(false); }},
      {"a component added below an inactive root", [&] { leaf->addComponent<test::Idle>(); }},
      {"the root activated", [&] { root->setActive(true); }},
      {"a component disabled", [&] { child->getComponent<test::Recorder>()->setEnabled(false); }},
      {"a component enabled", [&] { leaf->getComponent<test::Idle>()->setEnabled(true); }},
      {"moved under an inactive entity", [&] { child->transform().setParent(shelf); }},
      {"moved back", [&] { child->transform().setParent(root); }},
      {"a copy made", [&] { e.instantiate(*root); }},
      {"a copy of an inactive tree made", [&] { e.instantiate(*shelf); }},
      {"one component destroyed", [&] { e.destroy(root->getComponent<test::Idle>()); }},
      {"an entity destroyed", [&] { e.destroy(child); }},
      {"the frame ended", [&] { w.frames(1); }},
  };
  for (const auto& step : steps) {
    step.change();
    expectAllAgree(step.what);
  }
  EXPECT_FALSE(root->getComponent<test::Recorder>() == nullptr);
  EXPECT_EQ(root->transform().childCount(), 0);
}

TEST_F(KeptActiveAndEnabled, HooksOfAnEntityGoingAwaySeeItsOtherComponentsAlreadyOff) {
  const struct {
    const char* what;
    std::function<void(Entity*)> change;
  } cases[] = {
      {"deactivated", [](Entity* x) { x->setActive(false); }},
      {"destroyed", [&](Entity* x) { e.destroy(x); }},
  };
  for (const auto& c : cases) {
    Entity* x = e.createEntity(c.what, root);
    x->addComponent<test::Recorder>();
    std::vector<bool> seen;
    x->addComponent<SiblingWatcher>()->seen = &seen;
    x->addComponent<test::Idle>();
    w.frames(1);
    c.change(x);
    w.frames(1);
    EXPECT_THAT(seen, ElementsAre(false, false)) << c.what;
  }
}

/// Finds by tag as they are defined: every active entity not being destroyed, depth first over the roots.
std::vector<Entity*> walkedWithTag(const furrow::Engine& e, const std::string& tag) {
  std::vector<Entity*> out;
  std::function<void(Entity&)> walk = [&](Entity& x) {
    if (!x.activeInHierarchy()) return;
    if (!x.isDestroyPending() && x.tag() == tag) out.push_back(&x);
    for (Entity* c : x.transform().children())
      walk(*c);
  };
  for (Entity* r : e.roots())
    walk(*r);
  return out;
}

TEST(KeptTagCounts, FindsByTagSeeEveryChangeOfTagsAndTrees) {
  test::PlatformWorld w;
  furrow::Engine& e = w.engine;
  const furrow::Template& pack = w.templ("Pack", R"({"name": "Pack", "children": [
      {"name": "Lead", "tag": "Enemy"}, {"name": "Pup", "children": [{"name": "Tail", "tag": "Enemy"}]}]})");
  Entity* room = e.createEntity("Room");
  Entity* pen = e.createEntity("Pen", room);
  Entity* gate = e.createEntity("Gate", pen);
  Entity* canvas = e.createEntity("Canvas");
  Entity* copy = nullptr;
  const struct {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"a tag set deep in a tree", [&] { gate->setTag("Enemy"); }},
      {"a template copied under a parent", [&] { copy = e.instantiate(pack, pen); }},
      {"a tagged tree moved to another root", [&] { copy->transform().setParent(canvas); }},
      {"a tagged tree made a root", [&] { copy->transform().setParent(nullptr); }},
      {"a tagged tree moved back under a parent", [&] { copy->transform().setParent(gate); }},
      {"a tag taken away", [&] { gate->setTag("Untagged"); }},
      {"a tag changed to another", [&] { copy->transform().find("Lead")->setTag("Player"); }},
      {"a tagged child destroyed", [&] { e.destroy(copy->transform().find("Pup/Tail")); }},
      {"the frame ended", [&] { w.frames(1); }},
      {"a tree holding the tag deactivated", [&] { pen->setActive(false); }},
      {"a tag given to a root", [&] { canvas->setTag("Enemy"); }},
      {"the tree with tags destroyed", [&] { e.destroy(room); }},
      {"the frame ended again", [&] { w.frames(1); }},
  };
  for (const auto& step : steps) {
    step.change();
    for (const char* tag : {"Enemy", "Player", "Untagged", "Nobody"}) {
      const std::vector<Entity*> expected = walkedWithTag(e, tag);
      EXPECT_EQ(e.findAllWithTag(tag), expected) << step.what << ": " << tag;
      EXPECT_EQ(e.findWithTag(tag), expected.empty() ? nullptr : expected.front()) << step.what << ": " << tag;
    }
  }
  EXPECT_EQ(e.findAllWithTag("Enemy"), std::vector<Entity*>{canvas});
}

}  // namespace
