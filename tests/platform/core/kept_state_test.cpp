// What the engine keeps instead of working it out on every ask: each component's isActiveAndEnabled(),
// each tree's count of tagged entities (which lets finds by tag skip trees) and each transform's world
// pose must follow every change of what they depend on, at once, hooks included.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>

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
  // Must not ask isActiveAndEnabled() itself: the tests hold the kept answer against this one, and
  // the two could then no longer disagree.
  return c.enabled() && !c.isDestroyPending() && c.entity().activeInHierarchy() &&
         !c.entity().isDestroyPending();
}

/// In its on-disable, notes in `seen` what its entity's other components say of themselves.
class SiblingWatcher : public Component {
  FURROW_COMPONENT(SiblingWatcher)
 public:
  std::vector<bool>* seen = nullptr;
  void onDisable() override {
    // Skips itself, so one run of the hook adds one entry per other component, in the order the
    // entity holds them.
    for (const auto& c : entity().components())
      if (c.get() != this) seen->push_back(c->isActiveAndEnabled());
  }
};

// Works on a chain three deep, Root over Child over Leaf, so that a change at the top has to reach
// components two levels down. Every entity carries two components, which lets a test disable or
// destroy one and see that the other keeps its own state.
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
    // Starts out disabled, so activating the root must not switch it on, and the later step that
    // enables it has something to change.
    leaf->getComponent<test::Idle>()->setEnabled(false);
    w.frames(1);
  }
  /// Every component of every live entity agrees with the definition.
  void expectAllAgree(const std::string& after) {
    // A std::function rather than a plain lambda, because the walk calls itself by name. It goes
    // down into inactive entities too, since their components must answer false and not merely be
    // left out.
    std::function<void(const Entity&)> check = [&](const Entity& x) {
      for (const auto& c : x.components())
        EXPECT_EQ(c->isActiveAndEnabled(), definedActiveAndEnabled(*c))
            << after << ": " << c->type().name << " on " << x.path();
      for (const Entity* ch : x.transform().children())
        check(*ch);
    };
    // Starts from the engine's roots and not from the fixture's pointers. That takes in the shelf
    // and other trees a test adds, and it never touches `child` or `leaf` once the frame has ended
    // their lives.
    for (const Entity* r : e.roots())
      check(*r);
  }
  // Must stay declared above `e`, which is bound to its engine: members are initialised in the
  // order they are declared.
  test::PlatformWorld w;
  furrow::Engine& e = w.engine;
  Entity *root = nullptr, *child = nullptr, *leaf = nullptr;
};

TEST_F(KeptActiveAndEnabled, FollowsEveryChangeOfWhatItDependsOn) {
  Entity* shelf = e.createEntity("Shelf");
  // Inactive before anything is moved under it, so Child and Leaf later go off through their new
  // parent alone, without a setActive() of their own.
  shelf->setActive(false);
  // The steps share one tree and build on each other, so their order matters. The component added
  // while the root is inactive has to come on with the next step, and Child must be back under
  // Root before it is destroyed.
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
  // Checks right after the change with no frame between, so an answer that only catches up in the
  // next frame fails. For the two destroy steps this checks the time when the destroy is still
  // pending; the last step then checks what the frame leaves behind.
  for (const auto& step : steps) {
    step.change();
    expectAllAgree(step.what);
  }
  // Only the root's Idle was destroyed, so its Recorder must still be there. Child was the root's
  // one child and took Leaf along, which leaves a child count of 0.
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
    // The watcher goes in between the two others, so it has a neighbour on either side. Whichever
    // way the engine walks the components, one of them comes after the watcher and must still read
    // as off already.
    x->addComponent<test::Recorder>();
    std::vector<bool> seen;
    x->addComponent<SiblingWatcher>()->seen = &seen;
    x->addComponent<test::Idle>();
    w.frames(1);
    c.change(x);
    // Gives a destroy the frame it may need to take effect before `seen` is read.
    w.frames(1);
    // Two entries for two siblings, which also holds the hook to a single run: a second one would
    // make it four.
    EXPECT_THAT(seen, ElementsAre(false, false)) << c.what;
  }
}

/// Finds by tag as they are defined: every active entity not being destroyed, depth first over the roots.
std::vector<Entity*> walkedWithTag(const furrow::Engine& e, const std::string& tag) {
  std::vector<Entity*> out;
  std::function<void(Entity&)> walk = [&](Entity& x) {
    // Leaves out the whole subtree, since nothing below an inactive entity is active in the
    // hierarchy.
    if (!x.activeInHierarchy()) return;
    // A pending entity is left out by itself, but the walk still goes on to its children, and each
    // is judged by its own state. Adding before going down puts a parent ahead of its children.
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
  // Each step starts from the tree the one before left. Enemy is first found on Gate, then on
  // Gate, Lead and Tail once the pack is copied in, and the three moves keep that set. Untagging
  // Gate leaves Lead and Tail, retagging Lead leaves Tail, and destroying Tail leaves none, even
  // before the frame ends. Canvas becomes the only Enemy near the end.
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
    // Asks for all four tags after every step, so a retag is checked on both sides: the old tag
    // must lose the entity and the new one gain it. No entity ever carries "Nobody", which covers
    // the empty list and the null result.
    for (const char* tag : {"Enemy", "Player", "Untagged", "Nobody"}) {
      const std::vector<Entity*> expected = walkedWithTag(e, tag);
      EXPECT_EQ(e.findAllWithTag(tag), expected) << step.what << ": " << tag;
      // The single find has to agree with the first entry of the walk, so order counts here and
      // not just membership.
      EXPECT_EQ(e.findWithTag(tag), expected.empty() ? nullptr : expected.front()) << step.what << ": " << tag;
    }
  }
  // A fixed answer beside the comparisons, which would also pass if both sides wrongly came out
  // empty. The pack's copy sat under Gate and went with Room.
  EXPECT_EQ(e.findAllWithTag("Enemy"), std::vector<Entity*>{canvas});
}

/// The world matrix and rotation as they are defined, made from the local poses on every ask.
furrow::Mat4 madeWorldMatrix(const Entity& e) {
  const furrow::Transform& t = e.transform();
  // Scales first, then turns, then moves. The order and grouping of these products must match the
  // engine's, because the results are compared bit by bit and float products round differently
  // when regrouped.
  const furrow::Mat4 local = glm::translate(furrow::Mat4(1.f), t.localPosition()) *
                             glm::mat4_cast(t.localRotation()) * glm::scale(furrow::Mat4(1.f), t.localScale());
  return t.parent() ? madeWorldMatrix(*t.parent()) * local : local;
}
furrow::Quat madeRotation(const Entity& e) {
  const furrow::Transform& t = e.transform();
  // Normalises once per level below the root and hands a root's rotation back untouched. One
  // normalise more or less could change the last bits.
  return t.parent() ? glm::normalize(madeRotation(*t.parent()) * t.localRotation()) : t.localRotation();
}

// Stricter than ==, as it tells 0.0 from -0.0 and allows no rounding at all. T must have no
// padding, whose bytes would be compared as well.
template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST(KeptWorldPoses, EveryAskAfterAnyChangeAboveGivesTheBitsOfAPoseMadeAfresh) {
  test::PlatformWorld w;
  furrow::Engine& e = w.engine;
  const furrow::Template& crate = w.templ("Crate", R"({"name": "Crate", "position": [1, 2, 3],
      "rotation": [0, 30, 0], "children": [{"name": "Lid", "position": [0, 0.5, 0], "scale": [2, 1, 2]}]})");
  Entity* cart = e.createEntity("Cart");
  Entity* wheel = e.createEntity("Wheel", cart);
  Entity* spoke = e.createEntity("Spoke", wheel);
  Entity* barn = e.createEntity("Barn");
  // Gives Barn a pose of its own, so moving Wheel between Cart and Barn really changes what its
  // world pose is made from.
  barn->transform().setLocalPosition({-4, 0, 2});
  barn->transform().setLocalEulerAngles({0, 90, 0});
  Entity* copy = nullptr;
  // Each change is made three times; `k` (1 to 3) makes each time a different pose.
  const struct {
    const char* what;
    // The parent steps alternate on `k` so that every call is a real move. Wheel goes to Barn,
    // Cart, Barn, then Cart, Barn, Cart, then root, Cart, root. It is therefore a root when its
    // tree is copied under Barn. The lid step needs the `copy` that the template step left.
    std::function<void(float k)> change;
  } steps[] = {
      {"nothing yet", [](float) {}},
      {"the root moved", [&](float k) { cart->transform().setLocalPosition({k, 0, 5}); }},
      {"the root turned", [&](float k) { cart->transform().setLocalRotation(glm::angleAxis(0.7f * k, furrow::Vec3(0, 1, 0))); }},
      {"the root scaled", [&](float k) { cart->transform().setLocalScale({2, k, 0.5f}); }},
      {"the middle placed in the world", [&](float k) { wheel->transform().setPosition({3, k, -2}); }},
      {"the middle turned in the world", [&](float k) { wheel->transform().setRotation(furrow::eulerToQuat({10, 20 * k, 30})); }},
      {"the middle turned by Euler angles", [&](float k) { wheel->transform().setLocalEulerAngles({0, 45 * k, 0}); }},
      {"the middle turned about itself", [&](float) { wheel->transform().rotate({0, 15, 0}); }},
      {"the middle turned about the world", [&](float) { wheel->transform().rotate({1, 0, 0}, 30.f, furrow::Space::World); }},
      {"the leaf moved along the world", [&](float) { spoke->transform().translate({0, 1, 0}, furrow::Space::World); }},
      {"the leaf looks somewhere", [&](float k) { spoke->transform().lookAt({5, 5 * k, 5}); }},
      {"the middle moved to another parent", [&](float k) { wheel->transform().setParent(k == 2.f ? cart : barn); }},
      {"the middle moved keeping its local pose", [&](float k) { wheel->transform().setParent(k == 2.f ? barn : cart, false); }},
      {"the middle made a root", [&](float k) { wheel->transform().setParent(k == 2.f ? cart : nullptr); }},
      {"a template copied under the leaf", [&](float) { copy = e.instantiate(crate, spoke); }},
      {"a copy of the leaf's tree made", [&](float) { e.instantiate(*wheel, barn); }},
      {"the copied lid moved", [&](float k) { copy->transform().find("Lid")->transform().setLocalPosition({0, k, 0}); }},
  };
  // Gathers anew on each call, since some steps add entities or move them, and lists a parent
  // before its children.
  const auto everyEntity = [&] {
    std::vector<const Entity*> all;
    std::function<void(const Entity&)> gather = [&](const Entity& x) {
      all.push_back(&x);
      for (const Entity* c : x.transform().children())
        gather(*c);
    };
    for (const Entity* r : e.roots())
      gather(*r);
    return all;
  };
  // Each change follows asks of one kind only (so that one kind of kept pose alone must be let go), and
  // is followed by asks top down and bottom up (either order may be the one that keeps a pose first).
  for (const auto& step : steps) {
    for (int primed = 0; primed < 3; ++primed) {
      for (Entity* r : e.roots())  // lets every kept pose go: setting a pose is a change, if to the same
        r->transform().setLocalPosition(r->transform().localPosition());
      // The answers are thrown away; asking is what makes the engine keep a pose that the change
      // must then let go.
      for (const Entity* x : everyEntity())
        primed == 0 ? (void)x->transform().localToWorldMatrix()
        : primed == 1 ? (void)x->transform().worldToLocalMatrix()
                      : (void)x->transform().rotation();
      step.change(float(primed + 1));
      for (int pass = 0; pass < 2; ++pass) {
        std::vector<const Entity*> all = everyEntity();
        if (pass == 1) std::reverse(all.begin(), all.end());
        for (const Entity* x : all) {
          const furrow::Transform& t = x->transform();
          const furrow::Mat4 m = madeWorldMatrix(*x);
          const std::string where = std::string(step.what) + ", asked " + std::to_string(primed) + ": " + x->path();
          EXPECT_TRUE(sameBits(t.localToWorldMatrix(), m)) << where;
          EXPECT_TRUE(sameBits(t.worldToLocalMatrix(), glm::inverse(m))) << where;
          EXPECT_TRUE(sameBits(t.rotation(), madeRotation(*x))) << where;
          // Takes the parent's matrix times the local position, with a w of 1 so that the parent's
          // own position counts. A root's position is its local one, bit for bit.
          const furrow::Vec3 at =
              t.parent() ? furrow::Vec3(madeWorldMatrix(*t.parent()) * furrow::Vec4(t.localPosition(), 1.f))
                         : t.localPosition();
          EXPECT_TRUE(sameBits(t.position(), at)) << where;
        }
      }
    }
  }
}

}  // namespace
