/*
 * Turns JSON template and scene files into prototype entity trees and caches each result or
 * failure by path. get reads the file and load parses it; a TemplateLoader then builds the
 * entities and lets a JsonFieldReader fill the components' fields. References to entities and
 * components are only noted during the build and set by resolveFixups once the tree exists, after
 * which validate asks each component for problems. Errors are collected rather than ending the
 * load at the first one, and a single error rejects the template. Nested templates go back through
 * get, with loading_ holding the paths in progress.
 */
#include "platform/core/template_library.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/field_visitor.h"
#include "platform/core/json_values.h"

namespace furrow {

using Json = nlohmann::json;

/// Builds the prototype tree of one template or scene file and collects its errors.
class TemplateLoader {
 public:
  TemplateLoader(TemplateLibrary& library, std::string file)
      : library_(library), engine_(library.engine_), file_(std::move(file)) {}

  void error(const std::string& where, const std::string& message) {
    errors_.push_back(file_ + ": " + (where.empty() ? std::string() : where + ": ") + message);
  }
  std::vector<std::string>& errors() { return errors_; }

  Entity* buildNode(const Json& node, Entity* parent, const std::string& parentPath);
  void resolveFixups(Entity& base);
  void validate(Entity& root);

  // A reference to set once the tree is complete, since its target may come later in the file.
  // Exactly one of entityField and componentField is set, and matcher goes with the latter. Both
  // point straight at the field, which must keep its address until resolveFixups has run.
  struct Fixup {
    EntityRef* entityField = nullptr;
    ComponentRefBase* componentField = nullptr;
    ComponentMatcher matcher = nullptr;
    std::string path;
    std::string where;
  };
  std::vector<Fixup> fixups;
  TemplateLibrary& library() { return library_; }

  /// The template at `path` for use inside this one; nullptr with `why` set when it cannot be had.
  const Template* nested(const std::string& path, std::string& why) {
    // A template enters the cache only when its load is finished, so without this test a cycle
    // would recurse without end. If A contains B and B contains A, loading_ is [A, B] when A is
    // asked for again; B fails with this message and A then fails because of B.
    if (std::find(library_.loading_.begin(), library_.loading_.end(), path) != library_.loading_.end()) {
      why = "the template contains a copy of itself ('" + path + "')";
      return nullptr;
    }
    const Template* t = library_.get(path);
    if (!t) {
      const auto& errs = library_.errors(path);
      why =
          "the template '" + path + "' could not be loaded" + (errs.empty() ? "" : " (" + errs.front() + ")");
    }
    return t;
  }

 private:
  void readComponentFields(Component& c, const Json& fields, const std::string& where, bool skipType);

  TemplateLibrary& library_;
  Engine& engine_;
  std::string file_;
  std::vector<std::string> errors_;
};

namespace {

/// Reads component fields from a JSON object, reporting unknown keys and wrong value types.
class JsonFieldReader final : public FieldVisitor {
 public:
  JsonFieldReader(TemplateLoader& loader, const Json& object, std::string where, bool skipType)
      : loader_(loader), where_(std::move(where)) {
    frames_.emplace_back(&object, where_);
    // buildNode reads these two keys itself; marking them as used keeps checkUnknown from
    // reporting them.
    if (skipType) {
      frames_.back().used.insert("type");
      frames_.back().used.insert("enabled");
    }
  }

  // Checks the outermost object only. Records inside it are checked by endRecord as they close.
  void finish() { checkUnknown(frames_.back()); }

 protected:
  void onInt(const FieldInfo& f, int& v) override {
    if (const Json* j = lookup(f)) {
      if (json::isWholeNumber(*j))
        v = j->get<int>();
      else
        fail(f, "expected a whole number");
    }
  }
  void onFloat(const FieldInfo& f, float& v) override {
    if (const Json* j = lookup(f)) {
      if (j->is_number())
        v = j->get<float>();
      else
        fail(f, "expected a number");
    }
  }
  void onBool(const FieldInfo& f, bool& v) override {
    if (const Json* j = lookup(f)) {
      if (j->is_boolean())
        v = j->get<bool>();
      else
        fail(f, "expected true or false");
    }
  }
  void onString(const FieldInfo& f, std::string& v) override {
    if (const Json* j = lookup(f)) {
      if (j->is_string())
        v = j->get<std::string>();
      else
        fail(f, "expected a string");
    }
  }
  void onVec2(const FieldInfo& f, Vec2& v) override {
    if (const Json* j = lookup(f))
      if (!json::readNumbers(*j, &v.x, 2)) fail(f, "expected [x, y]");
  }
  void onVec3(const FieldInfo& f, Vec3& v) override {
    if (const Json* j = lookup(f))
      if (!json::readNumbers(*j, &v.x, 3)) fail(f, "expected [x, y, z]");
  }
  void onVec4(const FieldInfo& f, Vec4& v) override {
    const Json* j = lookup(f);
    if (!j) return;
    if (j->is_string() && json::readHexColor(j->get<std::string>(), v)) return;
    if (json::readNumbers(*j, &v.x, 4)) return;
    // Three numbers are a colour without opacity, which is then fully opaque.
    if (json::readNumbers(*j, &v.x, 3)) {
      v.w = 1.f;
      return;
    }
    fail(f, "expected [r, g, b], [r, g, b, a] or \"#rrggbb\"");
  }
  void onQuat(const FieldInfo& f, Quat& v) override {
    const Json* j = lookup(f);
    if (!j) return;
    Vec3 e;
    if (json::readNumbers(*j, &e.x, 3))
      v = eulerToQuat(e);
    else
      fail(f, "expected Euler angles [x, y, z] in degrees");
  }
  void onEntity(const FieldInfo& f, EntityRef& v) override {
    const Json* j = lookup(f);
    if (!j) return;
    std::string path;
    if (refPath(f, *j, path)) loader_.fixups.push_back({&v, nullptr, nullptr, path, location(f)});
    // An explicit null clears the reference, for example one that an override finds already set by
    // the nested template. A malformed value leaves the field alone and has been reported by
    // refPath.
    if (j->is_null()) v = nullptr;
  }
  void onComponent(const FieldInfo& f, ComponentRefBase& v, ComponentMatcher m) override {
    const Json* j = lookup(f);
    if (!j) return;
    std::string path;
    if (refPath(f, *j, path)) loader_.fixups.push_back({nullptr, &v, m, path, location(f)});
    if (j->is_null()) v.reset(nullptr);
  }
  void onTemplate(const FieldInfo& f, TemplateRef& v) override {
    const Json* j = lookup(f);
    if (!j) return;
    if (j->is_null()) {
      v = {};
      return;
    }
    if (!j->is_string()) return fail(f, "expected a template path");
    v.path = j->get<std::string>();
    std::string why;
    // A template field loads its target right away and under the same cycle test as a nested copy,
    // so a template cannot name itself in a field either.
    v.resolved = loader_.nested(v.path, why);
    if (!v.resolved) fail(f, why);
  }
  // Pushes a frame only when it returns true, and endList pops one, so endList must not follow a
  // false return. For a fixed-size list, size comes in as the required length: with size 3, a JSON
  // list of 2 entries is an error and the field stays as it is.
  bool beginList(const FieldInfo& f, std::size_t& size, bool fixedSize) override {
    const Json* j = lookup(f);
    if (!j) return false;
    if (!j->is_array()) {
      fail(f, "expected a list");
      return false;
    }
    if (fixedSize && j->size() != size) {
      fail(f, "expected a list of " + std::to_string(size) + " entries");
      return false;
    }
    // Tells the caller how many elements the file has; lookup then finds them by index.
    size = j->size();
    frames_.emplace_back(j, location(f));
    return true;
  }
  void endList() override { frames_.pop_back(); }
  bool beginRecord(const FieldInfo& f) override {
    const Json* j = lookup(f);
    if (!j) return false;
    if (!j->is_object()) {
      fail(f, "expected an object");
      return false;
    }
    frames_.emplace_back(j, location(f));
    return true;
  }
  void endRecord() override {
    checkUnknown(frames_.back());
    frames_.pop_back();
  }

 private:
  // One open JSON object or list. The node is borrowed from the parsed document, which must
  // outlive the reader. used and stateNames collect the keys that checkUnknown compares with the
  // file.
  struct Frame {
    Frame(const Json* n, std::string w) : node(n), where(std::move(w)) {}
    const Json* node;
    std::string where;
    std::set<std::string, std::less<>> used;
    std::set<std::string, std::less<>> stateNames;
  };

  // Finds the JSON value for a field in the innermost open container. Null means that there is
  // nothing to read, and the callers then keep the field's present value: the component's default
  // or, under "override", what the nested template had set.
  const Json* lookup(const FieldInfo& f) {
    Frame& top = frames_.back();
    if (top.node->is_array()) return f.index < top.node->size() ? &(*top.node)[f.index] : nullptr;
    // State fields are not read even when the file has them. The name is remembered so that
    // checkUnknown can tell such a key from a misspelt one.
    if (f.state) {
      top.stateNames.emplace(f.name);
      return nullptr;
    }
    auto it = top.node->find(std::string(f.name));
    if (it == top.node->end()) return nullptr;
    top.used.emplace(f.name);
    return &*it;
  }
  // Extends the place of the open container by one step, so that a message can read like
  // "Farm/Door: Hinge.slots[2].angle".
  std::string location(const FieldInfo& f) const {
    const Frame& top = frames_.back();
    if (top.node->is_array()) return top.where + "[" + std::to_string(f.index) + "]";
    return top.where + "." + std::string(f.name);
  }
  void fail(const FieldInfo& f, const std::string& message) {
    loader_.error({}, location(f) + ": " + message);
  }
  // Returns true only with a usable path. Null also gives false, but without an error, so callers
  // test for null themselves.
  bool refPath(const FieldInfo& f, const Json& j, std::string& path) {
    if (j.is_null()) return false;
    if (j.is_object() && j.size() == 1 && j.contains("ref") && j["ref"].is_string()) {
      path = j["ref"].get<std::string>();
      return true;
    }
    fail(f, "expected {\"ref\": \"path/to/entity\"} or null");
    return false;
  }
  // Must run after all fields of the object were visited, because a key counts as unknown until
  // its field has been looked up.
  void checkUnknown(const Frame& frame) {
    if (!frame.node->is_object()) return;
    for (auto it = frame.node->begin(); it != frame.node->end(); ++it) {
      if (frame.used.count(it.key())) continue;
      if (frame.stateNames.count(it.key()))
        loader_.error({}, frame.where + "." + it.key() + ": is run-time state and cannot be set");
      else
        loader_.error({}, frame.where + "." + it.key() + ": unknown field");
    }
  }

  TemplateLoader& loader_;
  std::string where_;
  std::vector<Frame> frames_;
};

}  // namespace

void TemplateLoader::readComponentFields(Component& c, const Json& fields, const std::string& where,
                                         bool skipType) {
  JsonFieldReader reader(*this, fields, where, skipType);
  c.visitFields(reader);
  reader.finish();
}

// Builds one entity with its components and children, as a copy of a nested template or from
// scratch. Returns null, with the error recorded, when the node is no object or its template
// cannot be had. Other errors leave the entity in place, so that the rest of the file is still
// checked.
Entity* TemplateLoader::buildNode(const Json& node, Entity* parent, const std::string& parentPath) {
  if (!node.is_object()) {
    error(parentPath, "an entity must be a JSON object");
    return nullptr;
  }
  Entity* e = nullptr;
  if (auto t = node.find("template"); t != node.end()) {
    if (!t->is_string()) {
      error(parentPath, "\"template\" must be a resource path");
      return nullptr;
    }
    std::string why;
    // The qualified call is needed because the new variable hides the method of the same name.
    const Template* nested = this->nested(t->get<std::string>(), why);
    if (!nested) {
      error(parentPath, why);
      return nullptr;
    }
    Remap remap;
    // Works on a copy, so the properties and overrides below do not change the cached nested
    // template. The remap table filled here is what remapReferences needs to treat the copy's
    // references.
    e = engine_.cloneTree(nested->root(), nullptr, true, remap);
    engine_.remapReferences(*e, remap);
  } else {
    e = engine_.newEntity(true);
  }
  if (parent) engine_.linkChild(*e, *parent);

  // Read ahead of the other properties because the error messages below contain the path. The loop
  // then only checks the type, and a name that is no string leaves the present one.
  if (auto n = node.find("name"); n != node.end() && n->is_string()) e->name_ = n->get<std::string>();
  const std::string path = parentPath.empty() ? e->name_ : parentPath + "/" + e->name_;
  // Every key an entity may have. "template", "components", "children" and "override" have no
  // branch in the loop because they are handled outside it; they are listed so that they do not
  // count as unknown.
  static const std::set<std::string, std::less<>> kKeys = {"template", "name",       "tag",      "layer",
                                                           "active",   "persistent", "position", "rotation",
                                                           "scale",    "components", "children", "override"};
  for (auto it = node.begin(); it != node.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    auto bad = [&](const char* what) { error(path, "\"" + key + "\": expected " + what); };
    if (!kKeys.count(key)) {
      error(path, "unknown entity property \"" + key + "\"");
    } else if (key == "name") {
      if (!v.is_string()) bad("a string");
    } else if (key == "tag") {
      if (v.is_string())
        engine_.retag(*e, v.get<std::string>());
      else
        bad("a string");
    } else if (key == "layer") {
      if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() < 32)
        e->layer_ = v.get<int>();
      else
        bad("a layer number from 0 to 31");
    } else if (key == "active") {
      if (v.is_boolean())
        e->activeSelf_ = v.get<bool>();
      else
        bad("true or false");
    } else if (key == "persistent") {
      if (v.is_boolean())
        e->persistent_ = v.get<bool>();
      else
        bad("true or false");
    } else if (key == "position") {
      if (!json::readNumbers(v, &e->transform_.localPosition_.x, 3)) bad("[x, y, z]");
    } else if (key == "rotation") {
      Vec3 deg;
      if (json::readNumbers(v, &deg.x, 3))
        e->transform_.localRotation_ = eulerToQuat(deg);
      else
        bad("Euler angles [x, y, z] in degrees");
    } else if (key == "scale") {
      if (!json::readNumbers(v, &e->transform_.localScale_.x, 3)) bad("[x, y, z]");
    }
  }
  e->transform_.poseChanged();  // its pose was read straight into it

  if (auto comps = node.find("components"); comps != node.end()) {
    if (!comps->is_array()) error(path, "\"components\" must be a list");
    for (std::size_t i = 0; comps->is_array() && i < comps->size(); ++i) {
      const Json& cj = (*comps)[i];
      const std::string where = path + ": components[" + std::to_string(i) + "]";
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
        error(where, "a component needs a \"type\"");
        // Goes on with the next component, so one load reports the faults of them all.
        continue;
      }
      const std::string typeName = cj["type"].get<std::string>();
      const ComponentType* type = engine_.components().find(typeName);
      if (!type) {
        error(where, "unknown component type '" + typeName + "'");
        continue;
      }
      std::unique_ptr<Component> c = type->create();
      Component* raw = c.get();
      // Ownership moves to the entity, while raw still refers to the same object for the steps
      // below.
      engine_.attachComponent(*e, std::move(c), *type);
      if (auto en = cj.find("enabled"); en != cj.end()) {
        if (en->is_boolean())
          raw->setEnabled(en->get<bool>());  // a prototype's: no hooks
        else
          error(path, typeName + ".enabled: expected true or false");
      }
      readComponentFields(*raw, cj, path + ": " + typeName, true);
    }
  }
  // Runs after "components", so it reaches components copied from the nested template as well as
  // those added by this node. Only this entity's own components are searched, not those of its
  // children, and of several with the same type the first one is taken.
  if (auto ov = node.find("override"); ov != node.end()) {
    if (!ov->is_object()) error(path, "\"override\" must map component types to fields");
    for (auto it = ov->begin(); ov->is_object() && it != ov->end(); ++it) {
      Component* target = nullptr;
      for (auto& c : e->components_)
        if (c->type_->name == it.key()) {
          target = c.get();
          break;
        }
      if (!target) {
        error(path, "\"override\": there is no " + it.key() + " to override");
        continue;
      }
      if (!it.value().is_object()) {
        error(path, "\"override\": " + it.key() + " must map fields to values");
        continue;
      }
      // With skipType false, "type" and "enabled" get no special treatment here and are reported
      // as unknown unless the component has fields of those names.
      readComponentFields(*target, it.value(), path + ": " + it.key(), false);
    }
  }
  if (auto ch = node.find("children"); ch != node.end()) {
    if (!ch->is_array()) error(path, "\"children\" must be a list");
    // The result can be ignored: a child that fails has recorded its error, and that rejects the
    // whole template.
    for (std::size_t i = 0; ch->is_array() && i < ch->size(); ++i)
      buildNode((*ch)[i], e, path);
  }
  return e;
}

// Looks up each path from the root of this template, not from the entity that holds the field; an
// empty path or "." is the root itself. References inside a nested template were resolved against
// its own root when it was loaded, so they are not in this list.
void TemplateLoader::resolveFixups(Entity& base) {
  for (Fixup& f : fixups) {
    Entity* target = (f.path.empty() || f.path == ".") ? &base : base.transform().find(f.path);
    if (!target) {
      error({}, f.where + ": no entity at '" + f.path + "'");
      continue;
    }
    if (f.entityField) {
      *f.entityField = EntityRef(target);
      continue;
    }
    // With several matching components on the target, the first one wins.
    Component* found = nullptr;
    for (auto& c : target->components())
      if (f.matcher(c.get())) {
        found = c.get();
        break;
      }
    if (!found)
      error({}, f.where + ": '" + f.path + "' has no component of the field's type");
    else
      f.componentField->reset(found);
  }
}

// Visits the tree with an explicit stack instead of recursion. It needs the references resolved,
// because a component may check them, and it covers nested copies again, since overrides may have
// changed them.
void TemplateLoader::validate(Entity& root) {
  std::vector<Entity*> stack{&root};
  while (!stack.empty()) {
    Entity* e = stack.back();
    stack.pop_back();
    for (auto& c : e->components()) {
      const std::string problem = c->validate();
      if (!problem.empty()) error(e->path(), std::string(c->type().name) + ": " + problem);
    }
    for (Entity* child : e->transform().children())
      stack.push_back(child);
  }
}

// ---------------------------------------------------------------------------------------------------

TemplateLibrary::TemplateLibrary(Engine& engine, std::filesystem::path assetDir)
    : engine_(engine), assetDir_(std::move(assetDir)) {}

// The prototypes are handed back to the engine, so the engine must still be working when the
// library goes.
TemplateLibrary::~TemplateLibrary() {
  for (auto& [path, t] : loaded_)
    engine_.destroyPrototype(t->root_);
}

// Returns the cached template or loads it from the asset directory. The library keeps ownership,
// and null means failure, with the reasons available from errors.
const Template* TemplateLibrary::get(std::string_view path) {
  if (auto it = loaded_.find(path); it != loaded_.end()) return it->second.get();
  // A failure is remembered too, so repeated requests neither read the file nor log the errors
  // again until loadFromText clears the entry.
  if (failed_.count(path)) return nullptr;
  const std::string p(path);
  if (!json::isResourcePath(p)) {
    failed_[p] = {"'" + p + "' is not a resource path"};
    engine_.log().error(failed_[p].front());
    return nullptr;
  }
  const std::filesystem::path file = assetDir_ / (p + ".json");
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    failed_[p] = {file.string() + ": no such template"};
    engine_.log().error(failed_[p].front());
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  // The path alone decides the format: under "Scenes/" the file holds a list of entities,
  // elsewhere a single one.
  return load(p, text.str(), p.starts_with("Scenes/"));
}

const Template* TemplateLibrary::getScene(std::string_view name) {
  return get("Scenes/" + std::string(name));
}

const Template* TemplateLibrary::loadFromText(std::string_view path, std::string_view jsonText) {
  const std::string p(path);
  loaded_.erase(p);
  failed_.erase(p);
  return load(p, jsonText, p.starts_with("Scenes/"));
}

// Gives an empty list both for a template that loaded and for one that was not requested yet.
const std::vector<std::string>& TemplateLibrary::errors(std::string_view path) const {
  static const std::vector<std::string> kNone;
  auto it = failed_.find(path);
  return it == failed_.end() ? kNone : it->second;
}

const Template* TemplateLibrary::load(const std::string& path, std::string_view text, bool scene) {
  const std::string file = (assetDir_ / (path + ".json")).string();
  TemplateLoader loader(*this, file);
  {
    Json j;
    try {
      j = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {  // syntax, and numbers beyond a double (1e400)
      loader.error({}, std::string("bad JSON: ") + e.what());
    }
    // After a syntax error there is nothing to build, so control goes straight to the reporting
    // below.
    if (loader.errors().empty()) {
      loading_.push_back(path);
      Entity* root = nullptr;
      if (scene) {
        // A scene can have several top-level entities, so an extra root holds them. Their parent
        // path is passed as empty, which keeps that root out of the paths in messages.
        root = engine_.newEntity(true);
        const Json* list = j.is_object() && j.contains("entities") ? &j["entities"] : nullptr;
        if (!list || !list->is_array()) loader.error({}, "a scene needs \"entities\": [ ... ]");
        for (std::size_t i = 0; list && list->is_array() && i < list->size(); ++i)
          loader.buildNode((*list)[i], root, {});
      } else {
        root = loader.buildNode(j, nullptr, {});
      }
      loading_.pop_back();
      // Also done when the build has recorded errors, so that bad references and validation
      // problems show up in the same run. References come first because validate may look at them.
      if (root) {
        loader.resolveFixups(*root);
        loader.validate(*root);
      }
      if (loader.errors().empty() && root) {
        auto t = std::make_unique<Template>();
        t->path_ = path;
        t->root_ = root;
        t->scene_ = scene;
        // The map now owns the template, and the tree goes with it.
        return (loaded_[path] = std::move(t)).get();
      }
      // No Template took over the rejected tree, so it is destroyed here.
      if (root) engine_.destroyPrototype(root);
    }
  }
  // Logged before the next step moves the strings away.
  for (const std::string& e : loader.errors())
    engine_.log().error(e);
  // Kept for errors, from which nested quotes the first message when an enclosing template fails
  // because of this one.
  failed_[path] = std::move(loader.errors());
  return nullptr;
}

}  // namespace furrow
