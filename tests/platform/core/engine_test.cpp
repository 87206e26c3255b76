// The runtime's contracts: hook order, starts, deferred destroy, handles, hierarchy and scenes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "support/platform_world.h"
#include "support/recorder.h"

using furrow::Entity;
using furrow::EntityRef;
using furrow::Ref;
using test::entries;
using test::journal;
using test::Recorder;
using ::testing::ElementsAre;

namespace {

// Runs an engine frame by frame and checks which hooks ran, and in what order, from the journal
// that the Recorder components write as "label.hook". The fixture registers the test components so
// that scene texts can name them by type. Destroys and loadScene take effect at the end of a
// frame, so many tests act, check what already holds, call w.frames() and check again. The tests
// further down build their own PlatformWorld and define small components for calls by name,
// services and look-ups by class.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() { test::registerTestComponents(w.engine); }
  Recorder* recorder(Entity* e, const std::string& label) {
    // On an active entity the first hooks run inside addComponent and are journalled under the
    // default label "r". On an inactive one they wait, so the label set here is in time for them.
    auto* r = e->addComponent<Recorder>();
    r->label = label;
    return r;
  }
  test::PlatformWorld w;
  // Refers into w, so w must stay declared before it.
  furrow::Engine& e = w.engine;
};

TEST_F(EngineTest, SceneLoadRunsEveryCreateBeforeAnyStartAndStartsByOrder) {
  w.templ("Scenes/hooks", R"({"entities": [
      {"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
      {"name": "B", "components": [{"type": "EarlyStarter", "label": "b"}],
       "children": [{"name": "C", "components": [{"type": "Recorder", "label": "c"}]}]}]})");
  bool listenerSawNoStart = false;
  e.addSceneLoadedListener([&](int, const std::string& name) {
    // Three components with a create and an enable each make six entries. With c.enable as the
    // last, the listener ran after all of them and before any start.
    listenerSawNoStart = name == "hooks" && entries("").size() == 6 && journal().back() == "c.enable";
  });
  ASSERT_TRUE(e.loadSceneNow("hooks"));
  EXPECT_TRUE(listenerSawNoStart);
  w.frames(1);
  // Creation follows the scene text, a parent before its child. The start order moves only b.start
  // to the front; in the other hooks b keeps its place between a and c.
  EXPECT_THAT(journal(), ElementsAre("a.create", "a.enable", "b.create", "b.enable", "c.create", "c.enable",
                                     // a 45 fps frame holds one 0.02 s physics step: starts come first
                                     "b.start", "a.start", "c.start", "a.fixed", "b.fixed", "c.fixed",
                                     "a.update", "b.update", "c.update", "a.late", "b.late", "c.late"));
}

TEST_F(EngineTest, StartRunsOnceBeforeTheFirstFrameHookEvenWithoutPhysicsSteps) {
  Entity* a = e.createEntity("A");
  recorder(a, "a");
  // A time scale of 0 stops the fixed steps but not the update and late hooks, so the start cannot
  // depend on a physics step to set it off.
  e.time().setTimeScale(0.f);  // no physics steps at all
  w.frames(2);
  // The label is set after addComponent returns, so on-create and on-enable still carry the default one.
  EXPECT_THAT(journal(),
              ElementsAre("r.create", "r.enable", "a.start", "a.update", "a.late", "a.update", "a.late"));
}

TEST_F(EngineTest, InactiveEntityIsCreatedOnlyWhenFirstActivated) {
  Entity* parent = e.createEntity("P");
  // Done before the component is added. The child's own flag stays on; it is inactive only through
  // its parent, and that is enough to hold back its create.
  parent->setActive(false);
  Entity* child = e.createEntity("C", parent);
  recorder(child, "c");
  w.frames(1);
  EXPECT_TRUE(journal().empty());
  parent->setActive(true);
  // The hooks run inside setActive, before any further frame.
  EXPECT_THAT(journal(), ElementsAre("c.create", "c.enable"));
  // Switching off and on again before the first active frame adds a disable and a second enable,
  // while create and start still happen once each.
  parent->setActive(false);
  parent->setActive(true);
  w.frames(1);
  EXPECT_EQ(entries("c.create").size(), 1u);
  EXPECT_EQ(entries("c.start").size(), 1u);
  EXPECT_EQ(entries("c.enable").size(), 2u);
  EXPECT_EQ(entries("c.disable").size(), 1u);
}

TEST_F(EngineTest, DisabledComponentGetsNoHooksButIsCreated) {
  Entity* a = e.createEntity("A");
  auto* r = recorder(a, "a");
  r->setEnabled(false);
  // Drops the create, enable and disable entries made so far, so the next check sees only what the
  // disabled frames add.
  journal().clear();
  w.frames(2);
  EXPECT_TRUE(journal().empty());
  r->setEnabled(true);
  w.frames(1);
  // The start was held back through the two disabled frames and is made up after the enable, ahead
  // of the first frame hooks.
  EXPECT_THAT(entries(), ElementsAre("a.enable", "a.start", "a.fixed", "a.update", "a.late"));
}

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrameAndStopsHooksAtOnce) {
  Entity* a = e.createEntity("A");
  recorder(a, "a");
  Entity* child = e.createEntity("Child", a);
  recorder(child, "c");
  w.frames(1);
  journal().clear();
  // Handles are kept because the plain pointers must not be used once the frame has ended and the
  // entities are gone.
  const EntityRef ra = a, rc = child;
  e.destroy(a);
  EXPECT_TRUE(ra) << "still there until the end of the frame";
  EXPECT_TRUE(a->isDestroyPending());
  EXPECT_EQ(e.find("A"), nullptr) << "a dying entity is no longer found";
  w.frames(1);
  // Destroying the parent takes the child along. Disables come for both before either destroy,
  // parent first, and no start, update or late entry appears between them.
  EXPECT_THAT(journal(), ElementsAre("a.disable", "c.disable", "a.destroy", "c.destroy"));
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rc);
}

TEST_F(EngineTest, StaleHandlesReadAsNoneAfterTheSlotIsReused) {
  Entity* a = e.createEntity("A");
  auto* r = a->addComponent<test::Idle>();
  const EntityRef ref = a;
  const Ref<test::Idle> cref = r;
  e.destroy(a);
  w.frames(1);
  Entity* b = e.createEntity("B");  // reuses the freed slot
  b->addComponent<test::Idle>();
  // The shared index is what gives the test its meaning: the old handles must read as none even
  // though a live entity now occupies their slot.
  EXPECT_EQ(ref.id().index, b->id().index);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(cref);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(EntityRef(b));
}

TEST_F(EngineTest, DestroyingOneComponentKeepsTheEntity) {
  Entity* a = e.createEntity("A");
  auto* r = recorder(a, "a");
  auto* idle = a->addComponent<test::Idle>();
  w.frames(1);
  journal().clear();
  e.destroy(r);
  // Checked before any frame has run: a component waiting to be destroyed is already hidden from
  // look-ups, while its entity stays.
  EXPECT_EQ(a->getComponent<Recorder>(), nullptr);
  w.frames(1);
  EXPECT_THAT(journal(), ElementsAre("a.disable", "a.destroy"));
  EXPECT_EQ(a->components().size(), 1u);
  EXPECT_EQ(a->getComponent<test::Idle>(), idle);
}

TEST_F(EngineTest, FindsByNamePathAndTagOnlyAmongActiveEntities) {
  Entity* canvas = e.createEntity("Canvas");
  Entity* bar = e.createEntity("ExpBar", canvas);
  Entity* exp = e.createEntity("Exp", bar);
  Entity* enemy1 = e.createEntity("Chaser");
  Entity* enemy2 = e.createEntity("Chaser");
  enemy1->setTag("Enemy");
  enemy2->setTag("Enemy");
  EXPECT_EQ(e.find("Canvas/ExpBar/Exp"), exp);
  // A bare name finds an entity at any depth, and the whole name must match: "Exp" does not stop
  // at its parent "ExpBar".
  EXPECT_EQ(e.find("Exp"), exp);
  EXPECT_EQ(canvas->transform().find("ExpBar/Exp"), exp);
  EXPECT_EQ(e.findWithTag("Enemy"), enemy1);
  EXPECT_EQ(e.findAllWithTag("Enemy").size(), 2u);
  EXPECT_EQ(exp->path(), "Canvas/ExpBar/Exp");
  bar->setActive(false);
  enemy1->setActive(false);
  // Only the parent was switched off, so the search goes by the state in the hierarchy and not by
  // the entity's own flag.
  EXPECT_EQ(e.find("Canvas/ExpBar/Exp"), nullptr);
  EXPECT_EQ(canvas->transform().find("ExpBar/Exp"), exp) << "children are found even when inactive";
  // An inactive match is passed over and the search goes on to the next entity with the tag.
  EXPECT_EQ(e.findWithTag("Enemy"), enemy2);
  EXPECT_EQ(e.find("Nobody"), nullptr);
}

TEST_F(EngineTest, ReparentingKeepsTheWorldPoseAndRefusesCycles) {
  Entity* a = e.createEntity("A");
  Entity* b = e.createEntity("B");
  a->transform().setPosition({20, 0, 0});
  a->transform().setEulerAngles({0, 90, 0});
  b->transform().setPosition({21, 1, 0});
  ASSERT_TRUE(b->transform().setParent(a));
  EXPECT_NEAR(b->transform().position().x, 21.f, 1e-4f);
  EXPECT_NEAR(b->transform().position().y, 1.f, 1e-4f);
  // Seen from a, b lies at (1, 1, 0) in the world. The 90 degree turn about Y carries a's local Z
  // axis onto world X, so that 1 along X is read as local z = 1.
  EXPECT_NEAR(b->transform().localPosition().z, 1.f, 1e-4f) << "+X of the world is -Z of a 90° turned parent";
  // b is already below a, so this would close a loop. The refused call changes nothing, and a
  // remains the only root.
  EXPECT_FALSE(a->transform().setParent(b));
  EXPECT_EQ(e.roots().size(), 1u);
  a->setActive(false);
  EXPECT_FALSE(b->activeInHierarchy());
  // The parent's inactivity never touched b's own flag, so b is active again as soon as it is
  // detached.
  b->transform().setParent(nullptr);
  EXPECT_TRUE(b->activeInHierarchy());
}

TEST_F(EngineTest, LoadingASceneReplacesItButKeepsPersistentEntities) {
  w.templ("Scenes/one", R"({"entities": [{"name": "Keep", "persistent": true,
      "components": [{"type": "Recorder", "label": "keep"}]},
      {"name": "Gone", "components": [{"type": "Recorder", "label": "gone"}]}]})");
  w.templ("Scenes/two",
          R"({"entities": [{"name": "New", "components": [{"type": "Recorder", "label": "new"}]}]})");
  ASSERT_TRUE(e.loadSceneNow("one"));
  w.frames(1);
  journal().clear();
  // Unlike loadSceneNow, this only records the request; the old scene lives on until the frame
  // ends.
  e.loadScene("two");
  EXPECT_NE(e.find("Gone"), nullptr) << "the change waits for the end of the frame";
  w.frames(1);
  EXPECT_EQ(e.currentSceneName(), "two");
  EXPECT_NE(e.find("Keep"), nullptr);
  EXPECT_EQ(e.find("Gone"), nullptr);
  EXPECT_NE(e.find("New"), nullptr);
  // "gone.d" selects both the disable and the destroy entry, so leaving a scene runs the same pair
  // of hooks as an ordinary destroy.
  EXPECT_THAT(entries("gone.d"), ElementsAre("gone.disable", "gone.destroy"));
  EXPECT_TRUE(entries("keep.destroy").empty());
}

TEST_F(EngineTest, BuildScenesAreLoadedByIndexOrNameAtTheEndOfTheFrame) {
  EXPECT_THAT(e.buildScenes(), ElementsAre("start", "lobby", "arena"));
  EXPECT_EQ(e.sceneIndex("lobby"), 1);
  EXPECT_EQ(e.sceneIndex("nowhere"), -1);
  ASSERT_TRUE(e.loadSceneNow("start"));
  EXPECT_EQ(e.currentSceneIndex(), 0);
  e.loadScene(1);
  EXPECT_EQ(e.currentSceneName(), "start") << "the change waits for the end of the frame";
  w.frames(1);
  EXPECT_EQ(e.currentSceneIndex(), 1);
  EXPECT_EQ(e.currentSceneName(), "lobby");
  EXPECT_EQ(e.find("Boot"), nullptr);
  ASSERT_NE(e.find("Door/Handle"), nullptr);
  EXPECT_EQ(e.find("Door/Handle")->getComponent<test::Idle>()->value, 2);
  e.loadScene(3);  // past the end of the list: logged, and the scene stays
  // -1 is what sceneIndex gives for an unknown name, so passing its answer straight on leaves the
  // scene as it is.
  e.loadScene(-1);
  w.frames(1);
  EXPECT_EQ(e.currentSceneName(), "lobby");
  // The name has to be resolved before anything is torn down, or a failed load would leave no
  // scene at all.
  EXPECT_FALSE(e.loadSceneNow("nowhere"));
  EXPECT_EQ(e.currentSceneName(), "lobby");
  EXPECT_NE(e.find("Door"), nullptr) << "a scene that cannot be loaded leaves the current one";
}

TEST_F(EngineTest, HooksMayCreateAndDestroyDuringIteration) {
  struct Spawner : furrow::Component {
    FURROW_COMPONENT(Spawner)
    int frames = 0;
    void onUpdate() override {
      ++frames;
      Entity* n = engine().createEntity("spawned");
      n->addComponent<Recorder>()->label = "n" + std::to_string(frames);
      // The entity remains valid until the end of the frame, so the rest of the hook may still use
      // it.
      engine().destroy(&entity());
    }
  };
  e.createEntity("S")->addComponent<Spawner>();
  w.frames(3);
  // The spawner ran once; what it made started the next frame.
  EXPECT_EQ(entries("r.create").size(), 1u);
  // n1 is made in the first frame and updated in the second and third, hence two entries. Had the
  // spawner survived, a second r.create would have appeared.
  EXPECT_THAT(entries("n1.update"), ::testing::SizeIs(2));
}

}  // namespace

namespace {

// Notes each call with the argument as it arrived, after any conversion, so the test can read both
// the order and the values.
class Door : public furrow::Component {
  FURROW_COMPONENT(Door)
 public:
  std::vector<std::string> calls;
  void Open() { calls.push_back("Open"); }
  void JumpTo(int page) { calls.push_back("JumpTo " + std::to_string(page)); }
  // Written as tenths in an int, so 1.5 reads "15" and the check does not depend on how a float is
  // printed.
  void Speed(float s) { calls.push_back("Speed " + std::to_string(int(s * 10))); }
  void Say(const std::string& s) { calls.push_back("Say " + s); }
  void Pick(Entity* e) { calls.push_back("Pick " + (e ? e->name() : std::string("none"))); }
  // Ties the names to the methods. The strings given here are what invoke looks for, so renaming a
  // method alone does not change the name callers use.
  static void declareOperations(furrow::OperationList<Door>& ops) {
    ops.add("Open", &Door::Open);
    ops.add("JumpTo", &Door::JumpTo);
    ops.add("Speed", &Door::Speed);
    ops.add("Say", &Door::Say);
    ops.add("Pick", &Door::Pick);
  }
};

TEST(Operations, AreCalledByNameWithTheirArgumentOnActiveComponentsOnly) {
  test::PlatformWorld w;
  Entity* e = w.engine.createEntity("Gate");
  Entity* other = w.engine.createEntity("Other");
  auto* d1 = e->addComponent<Door>();
  auto* d2 = e->addComponent<Door>();
  // The result counts the components that were called: both doors here, one after d2 is disabled,
  // and 0 for an unknown name or an inactive entity.
  EXPECT_EQ(e->invoke("Open"), 2);
  EXPECT_EQ(e->invoke("JumpTo", 3), 2);
  d2->setEnabled(false);
  EXPECT_EQ(e->invoke("Speed", 1.5f), 1);
  e->invoke("Say", std::string("hi"));
  e->invoke("Pick", EntityRef(other));
  e->invoke("JumpTo", 2.f);               // a float where an int is taken is rounded
  e->invoke("JumpTo", std::string("x"));  // no sensible value: the empty one
  EXPECT_EQ(e->invoke("Nope"), 0);
  EXPECT_THAT(d1->calls,
              ElementsAre("Open", "JumpTo 3", "Speed 15", "Say hi", "Pick Other", "JumpTo 2", "JumpTo 0"));
  EXPECT_THAT(d2->calls, ElementsAre("Open", "JumpTo 3"));
  e->setActive(false);
  EXPECT_EQ(e->invoke("Open"), 0);
}

TEST(Services, AreFoundByTypeUntilRemoved) {
  struct Renderer {
    int frames = 0;
  };
  test::PlatformWorld w;
  EXPECT_EQ(w.engine.service<Renderer>(), nullptr);
  Renderer r;
  // The engine hands back this very address, so the object belongs to the caller and must live for
  // as long as it is registered.
  w.engine.setService(&r);
  EXPECT_EQ(w.engine.service<Renderer>(), &r);
  // The type is written out because nullptr gives the compiler nothing to deduce it from.
  w.engine.setService<Renderer>(nullptr);
  EXPECT_EQ(w.engine.service<Renderer>(), nullptr);
}

}  // namespace

namespace {

/// Destroys its own entity in on-create, as a second copy of a singleton does.
class SelfRemover : public furrow::Component {
  FURROW_COMPONENT(SelfRemover)
 public:
  void onCreate() override { engine().destroy(&entity()); }
};

TEST(Engine, NoHooksRunOnAnEntityDestroyedByAnEarlierComponentsCreate) {
  test::PlatformWorld w;
  Entity* e = w.engine.createEntity("Second");
  // Kept inactive while the components are added; otherwise SelfRemover's create would run inside
  // addComponent, before the Recorder existed.
  e->setActive(false);
  e->addComponent<SelfRemover>();
  e->addComponent<Recorder>();
  e->setActive(true);
  w.frames(1);
  // The Recorder was never created, so it gets no disable or destroy entry either.
  EXPECT_TRUE(journal().empty()) << ::testing::PrintToString(journal());
}

}  // namespace

namespace {

/// A class hierarchy for look-ups by class: a base with two kinds below it, one of them with a second
/// base before Component (so that its Component part does not start the object).
class Opener : public furrow::Component {
  FURROW_COMPONENT(Opener)
};
struct Labelled {
  // Under the common Itanium C++ ABI, having a virtual function lets this base take the start of a
  // Plate. Without one, Opener would be placed first and the case of a shifted Component part
  // would be lost.
  virtual ~Labelled() = default;
  std::string label = "plate";
};
class Lever : public Opener {
  FURROW_COMPONENT(Lever)
};
class Plate : public Labelled, public Opener {
  FURROW_COMPONENT(Plate)
};

TEST(ComponentLookup, FindsEachComponentByItsClassAndByItsBasesWhateverWasAskedFirst) {
  test::PlatformWorld w;
  Entity* a = w.engine.createEntity("A");
  Entity* b = w.engine.createEntity("B");
  auto* idle = a->addComponent<test::Idle>();
  auto* plate = a->addComponent<Plate>();
  auto* lever = b->addComponent<Lever>();
  // The first answers for a type are kept: ask the base first, then the kinds, then across.
  EXPECT_EQ(a->getComponent<Opener>(), static_cast<Opener*>(plate));
  EXPECT_EQ(b->getComponent<Opener>(), static_cast<Opener*>(lever));
  EXPECT_EQ(a->getComponent<Plate>(), plate);
  // Reads a field through the returned pointer, which works only if the look-up adjusted it to the
  // start of the Plate.
  EXPECT_EQ(a->getComponent<Plate>()->label, "plate");
  // Sharing the base Opener is not enough: a Plate is no answer to a request for a Lever.
  EXPECT_EQ(a->getComponent<Lever>(), nullptr);
  EXPECT_EQ(b->getComponent<Plate>(), nullptr);
  EXPECT_EQ(b->getComponent<Lever>(), lever);
  EXPECT_EQ(a->getComponent<test::Idle>(), idle);
  EXPECT_EQ(dynamic_cast<Labelled*>(a->getComponent<Opener>()), static_cast<Labelled*>(plate));
  std::vector<Opener*> all;
  a->getComponents(all);
  // getComponents adds to the vector without clearing it, so the plate from the first call is
  // still ahead of the lever.
  b->getComponents(all);
  EXPECT_THAT(all, ElementsAre(static_cast<Opener*>(plate), static_cast<Opener*>(lever)));
  std::vector<furrow::Component*> every;
  a->getComponents(every);
  // Asking for the common base matches both components of a, the Idle one and the plate.
  EXPECT_EQ(every.size(), 2u);
}

}  // namespace
