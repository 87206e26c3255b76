// What the engine keeps instead of working it out on every ask: each component's isActiveAndEnabled()
// must follow every change of what it depends on, at once, hooks included.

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

}  // namespace
