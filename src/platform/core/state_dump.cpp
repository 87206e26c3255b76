/*
 * Walks the live entity trees and turns them into JSON. dumpState goes through the engine's roots;
 * dumpEntity appends one object per entity to a single flat array and then recurses into the
 * children, so the hierarchy shows only in the paths. For each component, dumpFields sends a
 * visitor through the fields, which builds nested arrays and objects on a stack. The visitor gets
 * the fields by reference but only reads them.
 */
#include "platform/core/state_dump.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/field_visitor.h"

namespace furrow {

using Json = nlohmann::ordered_json;

namespace {

/// A float as the shortest decimal that reads back as the same float (0.2f is 0.2, not 0.2000000029).
Json number(float v) {
  // JSON has no notation for infinity or NaN, so they become null.
  if (!std::isfinite(v)) return Json(nullptr);
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return Json(std::strtod(std::string(buf, r.ptr).c_str(), nullptr));
}

// Builds the JSON bottom up. stack_ holds the open containers with the component's object at the
// bottom; names_ holds the field each container above it will be stored under, so it is one entry
// shorter.
class JsonFieldWriter final : public FieldVisitor {
 public:
  JsonFieldWriter() { stack_.push_back(Json::object()); }
  // Leaves the writer empty, so it is called once, after every list and record has been closed.
  Json take() { return std::move(stack_.front()); }

 protected:
  void onInt(const FieldInfo& f, int& v) override { put(f, v); }
  void onFloat(const FieldInfo& f, float& v) override { put(f, number(v)); }
  void onBool(const FieldInfo& f, bool& v) override { put(f, v); }
  void onString(const FieldInfo& f, std::string& v) override { put(f, v); }
  void onVec2(const FieldInfo& f, Vec2& v) override { put(f, Json::array({number(v.x), number(v.y)})); }
  void onVec3(const FieldInfo& f, Vec3& v) override {
    put(f, Json::array({number(v.x), number(v.y), number(v.z)}));
  }
  void onVec4(const FieldInfo& f, Vec4& v) override {
    put(f, Json::array({number(v.x), number(v.y), number(v.z), number(v.w)}));
  }
  // Written as Euler degrees, the form in which template files give rotations.
  void onQuat(const FieldInfo& f, Quat& v) override {
    const Vec3 e = quatToEuler(v);
    put(f, Json::array({number(e.x), number(e.y), number(e.z)}));
  }
  void onEntity(const FieldInfo& f, EntityRef& v) override { put(f, v ? Json(v->path()) : Json(nullptr)); }
  void onComponent(const FieldInfo& f, ComponentRefBase& v, ComponentMatcher) override {
    Component* c = v.getComponent();
    put(f, c ? Json(c->entity().path()) : Json(nullptr));
  }
  void onTemplate(const FieldInfo& f, TemplateRef& v) override {
    put(f, v.path.empty() ? Json(nullptr) : Json(v.path));
  }
  bool beginList(const FieldInfo& f, std::size_t&, bool) override {
    names_.push_back(f);
    stack_.push_back(Json::array());
    return true;
  }
  void endList() override { close(); }
  bool beginRecord(const FieldInfo& f) override {
    names_.push_back(f);
    stack_.push_back(Json::object());
    return true;
  }
  void endRecord() override { close(); }

 private:
  // List elements are appended in visiting order and lose their names; record members are stored
  // by name.
  void put(const FieldInfo& f, Json v) {
    Json& top = stack_.back();
    if (top.is_array())
      top.push_back(std::move(v));
    else
      top[std::string(f.name)] = std::move(v);
  }
  // Takes the finished container off the stack first, so that put stores it in its parent.
  void close() {
    Json v = std::move(stack_.back());
    stack_.pop_back();
    const FieldInfo f = names_.back();
    names_.pop_back();
    put(f, std::move(v));
  }

  std::vector<Json> stack_;
  std::vector<FieldInfo> names_;
};

void dumpEntity(Entity& e, Json& out) {
  const Vec3 p = e.transform().position();
  Json comps = Json::array();
  for (auto& c : e.components()) {
    if (c->isDestroyPending()) continue;
    comps.push_back(
        {{"type", std::string(c->type().name)}, {"enabled", c->enabled()}, {"fields", dumpFields(*c)}});
  }
  // The entity goes in before its children, which gives the depth-first order.
  out.push_back({{"path", e.path()},
                 {"name", e.name()},
                 {"tag", e.tag()},
                 {"layer", e.layer()},
                 {"active", e.activeInHierarchy()},
                 {"activeSelf", e.activeSelf()},
                 {"position", Json::array({number(p.x), number(p.y), number(p.z)})},
                 {"components", std::move(comps)}});
  // Skipping a child that awaits destruction skips its whole subtree.
  for (Entity* child : e.transform().children())
    if (!child->isDestroyPending()) dumpEntity(*child, out);
}

}  // namespace

Json dumpFields(Component& component) {
  JsonFieldWriter w;
  component.visitFields(w);
  return w.take();
}

Json dumpState(Engine& engine) {
  Json entities = Json::array();
  for (Entity* r : engine.roots())
    if (!r->isDestroyPending()) dumpEntity(*r, entities);
  return {{"frame", engine.time().frameCount()},
          {"timeScale", engine.time().timeScale()},
          {"scene", {{"index", engine.currentSceneIndex()}, {"name", engine.currentSceneName()}}},
          {"entities", std::move(entities)}};
}

bool writeStateDump(Engine& engine, const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << dumpState(engine).dump(2) << "\n";
  return bool(out);
}

}  // namespace furrow
