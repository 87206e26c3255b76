// Templates: loading, copies with remapped references, nesting, load errors, and the state dump.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/state_dump.h"
#include "support/platform_world.h"
#include "support/recorder.h"

using furrow::Entity;
using furrow::EntityRef;
using furrow::Ref;
using ::testing::HasSubstr;

namespace {

/// A component with a field of every kind the visitor supports.
class Gadget : public furrow::Component {
  FURROW_COMPONENT(Gadget)
 public:
  // An element of the entries list with its own visitFields, so the loader can check each key
  // inside it. A misspelt key in the first element is reported as Gadget.entries[0].sise.
  struct Entry {
    std::string tag;
    int size = 0;
    void visitFields(furrow::FieldVisitor& v) {
      v.field("tag", tag);
      v.field("size", size);
    }
  };
  int count = 0;
  float speed = 0;
  bool armed = false;
  std::string label;
  furrow::Vec3 offset{0};
  furrow::Color tint{1};
  // Written in JSON as {"ref": path}. In a copy it points at the copy's own part when the original
  // pointed inside itself, and stays as it is when it pointed elsewhere.
  EntityRef target;
  Ref<test::Idle> idle;
  // Written in JSON as a plain template path, which has to load, or the whole Gadget template
  // fails with an error on this field.
  furrow::TemplateRef spawn;
  std::vector<Entry> entries;
  std::array<bool, 3> flags{};
  int hits = 0;  // run-time state

  // The strings are the keys for both the JSON loader and the state dump, so the templates and
  // expected messages below depend on their exact spelling.
  void visitFields(furrow::FieldVisitor& v) override {
    v.field("count", count);
    v.field("speed", speed);
    v.field("armed", armed);
    v.field("label", label);
    v.field("offset", offset);
    v.field("tint", tint);
    v.field("target", target);
    v.field("idle", idle);
    v.field("spawn", spawn);
    v.field("entries", entries);
    v.field("flags", flags);
    // Registered as state, not as a field: a template that sets "hits" is refused, while the dump
    // still lists it beside the fields.
    v.state("hits", hits);
  }
  // An empty string means valid. Other text becomes a load error after the entity and component
  // names, as in "X: Gadget: count must not be negative".
  std::string validate() const override { return count < 0 ? "count must not be negative" : ""; }
};

// Gives each test a fresh engine that knows the Gadget type and already holds the small template
// T/Spark, which the larger templates nest or refer to.
class TemplateTest : public ::testing::Test {
 protected:
  TemplateTest() {
    test::registerTestComponents(e);
    // Gadget has to be registered before a template names it, or loading stops at "unknown
    // component type".
    e.components().add<Gadget>();
    w.templ("T/Spark", R"({"name": "Spark", "components": [{"type": "Idle", "value": 3}]})");
  }
  // Loads text that must fail and returns its error lines joined, one per line. The path is fixed
  // at T/Bad: the case of a template containing itself works because its JSON names that same
  // path, and the tests look for T/Bad.json in the messages.
  std::string loadErrors(const std::string& json) {
    EXPECT_EQ(e.templates().loadFromText("T/Bad", json), nullptr);
    std::string all;
    for (const auto& line : e.templates().errors("T/Bad"))
      all += line + "\n";
    return all;
  }
  test::PlatformWorld w;
  // Refers into w, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  furrow::Engine& e = w.engine;
};

// Sets the Gadget fields from JSON, with references to a grandchild entity and to a child's
// component. The Trail child is a nested copy of T/Spark whose Idle value is overridden from 3 to
// 9.
constexpr const char* kPlayer = R"({
  "name": "Player", "tag": "Player", "layer": 10, "position": [1, 2, 3],
  "components": [{"type": "Gadget", "count": 4, "speed": 2.5, "armed": true, "label": "hi",
                  "offset": [0, 1, 0], "tint": "#ff8000", "target": {"ref": "Model/ShootPoint"},
                  "idle": {"ref": "Model"}, "spawn": "T/Spark",
                  "entries": [{"tag": "pb", "size": 2}], "flags": [true, false, true]}],
  "children": [{"name": "Model", "components": [{"type": "Idle"}],
                "children": [{"name": "ShootPoint", "position": [0, 0, 1]}]},
               {"template": "T/Spark", "name": "Trail", "override": {"Idle": {"value": 9}}}]
})";

TEST_F(TemplateTest, LoadsEveryKindOfField) {
  const furrow::Template& t = w.templ("T/Player", kPlayer);
  Entity* p = e.instantiate(t);
  auto* g = p->getComponent<Gadget>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(p->tag(), "Player");
  EXPECT_EQ(p->layer(), 10);
  EXPECT_EQ(g->count, 4);
  EXPECT_FLOAT_EQ(g->speed, 2.5f);
  EXPECT_TRUE(g->armed);
  EXPECT_EQ(g->label, "hi");
  // The green byte of #ff8000 is 0x80, or 128 of 255.
  EXPECT_FLOAT_EQ(g->tint.g, 128.f / 255.f);
  ASSERT_EQ(g->entries.size(), 1u);
  EXPECT_EQ(g->entries[0].tag, "pb");
  EXPECT_TRUE(g->flags[2]);
  EXPECT_EQ(g->spawn.path, "T/Spark");
  // The reference holds a template as well as its path, which lets it be passed straight to
  // instantiate below.
  EXPECT_TRUE(g->spawn);
  EXPECT_EQ(p->transform().find("Trail")->getComponent<test::Idle>()->value, 9)
      << "override of a nested copy";
  EXPECT_EQ(e.instantiate(g->spawn)->getComponent<test::Idle>()->value, 3)
      << "the nested original is unchanged";
}

TEST_F(TemplateTest, CopiesPointAtTheirOwnPartsAndKeepOutsideReferences) {
  const furrow::Template& t = w.templ("T/Player", kPlayer);
  Entity* outside = e.createEntity("Outside");
  Entity* a = e.instantiate(t);
  a->getComponent<Gadget>()->hits = 7;
  // The position given here replaces the template's own [1, 2, 3] and is not added to it: x ends
  // at 20, not 21.
  Entity* b = e.instantiate(t, furrow::Vec3(20, 0, 0), furrow::identityRotation());
  auto* ga = a->getComponent<Gadget>();
  auto* gb = b->getComponent<Gadget>();
  // Both copies come from one template, so each pointer is compared with what a lookup inside its
  // own copy finds. A reference left pointing at the template or at the other copy would fail
  // here.
  EXPECT_EQ(ga->target.get(), a->transform().find("Model/ShootPoint"));
  EXPECT_EQ(gb->target.get(), b->transform().find("Model/ShootPoint"));
  EXPECT_EQ(gb->idle.get(), b->transform().find("Model")->getComponent<test::Idle>());
  EXPECT_NEAR(b->transform().position().x, 20.f, 1e-5f);

  // This entity is not below a, so copying a has nothing to replace it with. The idle reference
  // still points inside a and must move to the new copy's Model.
  ga->target = outside;
  Entity* c = e.instantiate(*a);  // a copy of a live entity
  EXPECT_EQ(c->getComponent<Gadget>()->target.get(), outside) << "references leaving the copy stay";
  EXPECT_EQ(c->getComponent<Gadget>()->idle.get(), c->transform().find("Model")->getComponent<test::Idle>());
}

TEST_F(TemplateTest, LoadErrorsNameTheFileTheEntityAndTheField) {
  // A template text and a part of the error it must give. As the match is on a substring, several
  // messages leave out the leading entity name.
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"name": "X", "components": [{"type": "Nope"}]})",
       "X: components[0]: unknown component type 'Nope'"},
      {R"({"name": "X", "components": [{"type": "Gadget", "cuont": 1}]})", "X: Gadget.cuont: unknown field"},
      {R"({"name": "X", "components": [{"type": "Gadget", "count": "four"}]})",
       "Gadget.count: expected a whole number"},
      {R"({"name": "X", "components": [{"type": "Gadget", "speed": true}]})",
       "Gadget.speed: expected a number"},
      {R"({"name": "X", "components": [{"type": "Gadget", "offset": [1, 2]}]})",
       "Gadget.offset: expected [x, y, z]"},
      {R"({"name": "X", "components": [{"type": "Gadget", "target": {"ref": "Missing"}}]})",
       "Gadget.target: no entity at 'Missing'"},
      {R"({"name": "X", "components": [{"type": "Gadget", "idle": {"ref": "."}}]})",
       "Gadget.idle: '.' has no component of the field's type"},
      {R"({"name": "X", "components": [{"type": "Gadget", "spawn": "T/None"}]})",
       "Gadget.spawn: the template 'T/None' could not be loaded"},
      {R"({"name": "X", "components": [{"type": "Gadget", "entries": [{"tag": "a", "sise": 1}]}]})",
       "Gadget.entries[0].sise: unknown field"},
      {R"({"name": "X", "components": [{"type": "Gadget", "flags": [true]}]})",
       "Gadget.flags: expected a list of 3 entries"},
      {R"({"name": "X", "components": [{"type": "Gadget", "hits": 3}]})",
       "Gadget.hits: is run-time state and cannot be set"},
      {R"({"name": "X", "components": [{"type": "Gadget", "count": -1}]})",
       "X: Gadget: count must not be negative"},
      {R"({"name": "X", "layer": 40})", "X: \"layer\": expected a layer number from 0 to 31"},
      {R"({"name": "X", "colour": 1})", "X: unknown entity property \"colour\""},
      {R"({"name": "X", "children": [{"template": "T/Bad"}]})", "the template contains a copy of itself"},
      {R"({"name": "X", "children": [{"template": "../etc/passwd"}]})", "not a resource path"},
      {R"({"name": "X", )", "bad JSON"},
  };
  for (const Case& c : cases) {
    const std::string errors = loadErrors(c.json);
    EXPECT_THAT(errors, HasSubstr(c.message)) << c.json;
    EXPECT_THAT(errors, HasSubstr("T/Bad.json")) << "the file is named: " << c.json;
  }
}

TEST_F(TemplateTest, AComponentCanStartDisabled) {
  // Entries left by earlier Recorder components would upset the counts below.
  test::journal().clear();
  e.instantiate(w.templ("T/Enabled", R"({"name": "X", "components": [
      {"type": "Recorder", "label": "off", "enabled": false}, {"type": "Recorder", "label": "on"}]})"));
  w.frames(1);
  // The label in front of the event name tells the two recorders apart: the one that starts
  // disabled must get no enable event, the other exactly one.
  EXPECT_TRUE(test::entries("off.enable").empty());
  EXPECT_EQ(test::entries("on.enable").size(), 1u);
  // Components are dumped in template order, so index 0 is the recorder labelled "off".
  EXPECT_EQ(furrow::dumpState(e)["entities"][0]["components"][0]["enabled"], false);
  EXPECT_THAT(loadErrors(R"({"name": "X", "components": [{"type": "Idle", "enabled": 0}]})"),
              HasSubstr("Idle.enabled: expected true or false"));
}

TEST_F(TemplateTest, AMissingFileIsAnErrorAndNotRetried) {
  // A failed get returns null and keeps its reason under the path, where errors() finds it.
  EXPECT_EQ(e.templates().get("T/DoesNotExist"), nullptr);
  EXPECT_THAT(e.templates().errors("T/DoesNotExist").at(0), HasSubstr("no such template"));
  // A reference with a path but no loaded template gives a null entity instead of a copy.
  EXPECT_EQ(e.instantiate(furrow::TemplateRef{"T/DoesNotExist", nullptr}), nullptr);
}

TEST_F(TemplateTest, DumpShowsEntitiesDepthFirstWithFieldsAndReferencePaths) {
  // A scene is a template with a list of root entities. It is stored under Scenes/ but loaded by
  // its bare name.
  w.templ("Scenes/dump", R"({"entities": [
      {"name": "Canvas", "children": [{"name": "ExpBar", "active": false}]},
      {"name": "Player", "tag": "Player", "layer": 10, "position": [1, 2, 3],
       "components": [{"type": "Gadget", "target": {"ref": "Canvas/ExpBar"}, "spawn": "T/Spark"}]}]})");
  ASSERT_TRUE(e.loadSceneNow("dump"));
  w.frames(2);
  const auto dump = furrow::dumpState(e);
  EXPECT_EQ(dump["frame"], 2);
  EXPECT_EQ(dump["timeScale"], 1.0);
  EXPECT_EQ(dump["scene"]["name"], "dump");
  EXPECT_EQ(dump["scene"]["index"], -1);
  const auto& ents = dump["entities"];
  // Canvas, its child, then Player: a child comes right after its parent and before the next root,
  // and the inactive ExpBar is listed too.
  ASSERT_EQ(ents.size(), 3u);
  EXPECT_EQ(ents[0]["path"], "Canvas");
  EXPECT_EQ(ents[1]["path"], "Canvas/ExpBar");
  EXPECT_EQ(ents[1]["active"], false);
  const auto& player = ents[2];
  EXPECT_EQ(player["tag"], "Player");
  EXPECT_EQ(player["layer"], 10);
  EXPECT_EQ(player["position"], nlohmann::ordered_json::array({1.0, 2.0, 3.0}));
  const auto& fields = player["components"][0]["fields"];
  EXPECT_EQ(player["components"][0]["type"], "Gadget");
  // An entity reference is dumped as the target's path from the scene's root, an unset one as
  // null, and a template reference as its path.
  EXPECT_EQ(fields["target"], "Canvas/ExpBar");
  EXPECT_TRUE(fields["idle"].is_null());
  EXPECT_EQ(fields["spawn"], "T/Spark");
  EXPECT_EQ(fields["hits"], 0) << "state is dumped too";
  // The scene sets no flags, yet the array has a fixed length and is dumped with all three
  // entries.
  EXPECT_EQ(fields["flags"].size(), 3u);
}

}  // namespace
